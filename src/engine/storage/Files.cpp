#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace ll {
namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Folder entries (the rename) are durable only once the folder itself is synced.
bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string ResolveDataDir(const std::string& override) {
    std::string dir;
    if (!override.empty()) {
        dir = override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        // Relative values are invalid by the XDG rules and are ignored.
        dir = std::string(xdg) + "/lastlane";
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        dir = std::string(home) + "/.local/share/lastlane";
    } else {
        dir = "lastlane-data";
        Log::Warning("Neither XDG_DATA_HOME nor HOME is set; using the folder {}", dir);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        Log::Error("Cannot create the data folder {}: {}", dir, ec ? ec.message() : "not a folder");
    return dir;
}

std::string AtomicTempPath(const std::string& path) {
    fs::path p(path);
    std::string name = "." + p.filename().string();
    // Another thread (the quit watchdog's last-chance save) never shares the main thread's temp file,
    // so two writers of one record cannot interleave their bytes before the rename.
    if (const pid_t tid = ::gettid(); tid != ::getpid()) name += "." + std::to_string(tid);
    return (p.parent_path() / (name + ".tmp")).string();
}

bool AtomicWriteFile(const std::string& path, std::string_view bytes) {
    const std::string tmp = AtomicTempPath(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write {}: cannot create {}: {}", path, tmp, std::strerror(errno));
        return false;
    }
    bool written = WriteAll(fd, bytes);
    int err = errno;
    if (written && ::fsync(fd) != 0) {
        written = false;
        err = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        Log::Error("Cannot write {}: {}", path, std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (AtomicWriteFaults::crashBeforeRename) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot write {}: rename from {} failed: {}", path, tmp, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The new contents are in place; only their durability across a power cut is in doubt.
    if (!SyncFolder(FolderOf(path))) Log::Warning("Wrote {} but could not sync its folder", path);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, bool* missing, size_t maxBytes,
                   bool* tooLarge) {
    out.clear();
    if (missing) *missing = false;
    if (tooLarge) *tooLarge = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        return false;
    }
    auto refuseTooLarge = [&] {
        ::close(fd);
        out.clear();
        out.shrink_to_fit();
        if (tooLarge) *tooLarge = true;
        errno = EFBIG;
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_size) > maxBytes)
        return refuseTooLarge();
    char buf[8192];
    for (;;) {
        // The size can change while reading (and a pipe has none), so the limit holds here too.
        if (out.size() > maxBytes) return refuseTooLarge();
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;  // the caller reports the read error, not close's
            ::close(fd);
            out.clear();
            errno = err;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string MoveAsideCorrupt(const std::string& path, std::string_view reason) {
    std::string aside = path + ".corrupt";
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Log::Error("Cannot read {} ({}); moving it aside as {} failed: {}", path, reason, aside,
                   std::strerror(errno));
        return aside;
    }
    SyncFolder(FolderOf(path));
    Log::Error("Cannot read {} ({}); moved it aside as {}", path, reason, aside);
    return aside;
}

std::string CheckWritableFolder(const std::string& dir, std::string_view what) {
    const std::string name = "the " + std::string(what) + " " + dir;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return name + " is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + name + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return name + " is not a folder";
    // Permissions alone do not tell (read-only mounts, /proc, root), so try a
    // real write the way the saves will do it.
    const std::string probe = (fs::path(dir) / (".write-check-" + std::to_string(::getpid()))).string();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write in " + name + ": " + std::strerror(errno);
    const bool wrote = ::write(fd, "ok", 2) == 2 && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return "cannot write in " + name + ": " + std::strerror(writeErrno);
    return {};
}

}  // namespace ll
