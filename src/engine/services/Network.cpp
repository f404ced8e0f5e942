#include "engine/services/Network.h"

#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

namespace ll {
namespace {

Network* g_installed = nullptr;

const char* NameOf(Reachability r) {
    switch (r) {
        case Reachability::None:
            return "not reachable";
        case Reachability::MobileData:
            return "reachable by mobile data";
        case Reachability::LocalNetwork:
            return "reachable by local network";
    }
    return "unknown";
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Polling fallback: the interfaces are read again after this long.
constexpr double POLL_SECONDS = 0.5;

}  // namespace

Network& Network::Get() {
    static FixedNetwork reachable;
    return g_installed ? *g_installed : reachable;
}

void Network::Install(Network* service) {
    g_installed = service;
}

Reachability ReachabilityOf(std::span<const NetInterface> interfaces) {
    for (const NetInterface& i : interfaces)
        if (!i.loopback && i.up && i.running && i.hasAddress) return Reachability::LocalNetwork;
    return Reachability::None;
}

const std::vector<SettingsProgram>& NetworkSettingsPrograms() {
    static const std::vector<SettingsProgram> programs = {
        {"gnome-control-center", {"wifi"}},
        {"systemsettings", {"kcm_networkmanagement"}},
        {"nm-connection-editor", {}},
    };
    return programs;
}

bool IsOnPath(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const char* env = std::getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    std::string file;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry is the current folder.
        file.assign(end > start ? std::string_view(path).substr(start, end - start) : std::string_view("."));
        file.push_back('/');
        file.append(program);
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it, so the read below sees the end of the pipe.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // Its own session, and a second fork so the program is nobody's child
        // here: it outlives the game and leaves no zombie behind.
        ::close(report[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        ::execvp(args[0], args.data());
        int err = errno;
        ssize_t ignored = ::write(report[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (got == static_cast<ssize_t>(sizeof err)) {
        Log::Warning("Could not start {}: {}", argv[0], std::strerror(err));
        return false;
    }
    return true;
}

bool OpenNetworkSettings(const ProgramLookup& lookup, const ProgramSpawn& spawn) {
    for (const SettingsProgram& p : NetworkSettingsPrograms()) {
        if (!lookup || !lookup(p.program)) continue;
        std::vector<std::string> argv{p.program};
        argv.insert(argv.end(), p.args.begin(), p.args.end());
        if (spawn && spawn(argv)) {
            Log::Info("Network settings opened with {}", p.program);
            return true;
        }
    }
    return false;
}

LinuxNetwork::LinuxNetwork() {
    socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    int err = socket_ < 0 ? errno : 0;
    if (socket_ >= 0) {
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            err = errno;
            ::close(socket_);
            socket_ = -1;
        }
    }
    if (socket_ < 0)
        Log::Warning("Network changes cannot be watched ({}); the interfaces are read twice a second",
                     std::strerror(err));
}

LinuxNetwork::~LinuxNetwork() {
    if (socket_ >= 0) ::close(socket_);
}

bool LinuxNetwork::DrainChanges() {
    bool changed = false;
    for (;;) {
        ssize_t n = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Messages were dropped while nobody read: something changed.
        if (n < 0 && errno == ENOBUFS) {
            changed = true;
            continue;
        }
        return changed;
    }
}

void LinuxNetwork::ReadInterfaces() {
    ++reads_;
    Reachability before = cached_;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        cached_ = Reachability::None;
    } else {
        interfaces_.clear();
        names_.clear();
        // getifaddrs gives one entry per interface and address family; the
        // flags are the interface's on each of them.
        for (const ifaddrs* a = list; a; a = a->ifa_next) {
            if (!a->ifa_name) continue;
            size_t i = 0;
            while (i < names_.size() && std::strncmp(names_[i].data(), a->ifa_name, names_[i].size()) != 0)
                ++i;
            if (i == names_.size()) {
                names_.emplace_back();
                std::strncpy(names_.back().data(), a->ifa_name, names_.back().size() - 1);
                interfaces_.emplace_back();
            }
            NetInterface& n = interfaces_[i];
            n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
            n.up = (a->ifa_flags & IFF_UP) != 0;
            n.running = (a->ifa_flags & IFF_RUNNING) != 0;
            if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
                n.hasAddress = true;
        }
        ::freeifaddrs(list);
        cached_ = ReachabilityOf(interfaces_);
    }
    if (reads_ == 1 || cached_ != before) Log::Info("Network: {}", NameOf(cached_));
}

Reachability LinuxNetwork::GetReachability() {
    if (socket_ >= 0) {
        if (DrainChanges()) dirty_ = true;
    } else {
        double now = SteadySeconds();
        if (lastRead_ < 0 || now - lastRead_ >= POLL_SECONDS) dirty_ = true;
        if (dirty_) lastRead_ = now;
    }
    if (dirty_) {
        dirty_ = false;
        ReadInterfaces();
    }
    return cached_;
}

bool LinuxNetwork::OpenSettings() {
    return OpenNetworkSettings(lookup, spawn);
}

}  // namespace ll
