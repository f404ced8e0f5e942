#include "engine/core/SourcePaths.h"

#include <filesystem>
#include <system_error>


namespace ll {
namespace {
namespace fs = std::filesystem;

// A folder holds the game's content when its data tables are there.
bool IsContentDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "data" / "levels.json", ec);
}

std::string ResolveDefault() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (std::string dir = InstalledContentDirFor(exe.string()); !dir.empty()) return dir;
    }
#ifdef LL_INSTALL_CONTENT_DIR
    if (IsContentDir(LL_INSTALL_CONTENT_DIR)) return LL_INSTALL_CONTENT_DIR;
#endif
    return SourceContentDir();
}

}  // namespace

const std::string& SourceContentDir() {
    static const std::string dir = LL_SOURCE_CONTENT_DIR;
    return dir;
}

std::string InstalledContentDirFor(const std::string& exePath) {
    const fs::path dir = fs::path(exePath).parent_path().parent_path() / "share" / "lastlane";
    return IsContentDir(dir) ? dir.lexically_normal().string() : std::string();
}

const std::string& DefaultContentDir() {
    static const std::string dir = ResolveDefault();
    return dir;
}

}  // namespace ll
