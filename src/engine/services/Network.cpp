/*
 * Tells whether the machine has a usable network interface and opens the desktop's network
 * settings. LinuxNetwork keeps the last answer in cached_ and re-reads the interfaces only when
 * dirty_ is set, either by a message on a netlink socket or, when that socket could not be set up,
 * by a timer. Nothing runs in the background: changes are noticed when GetReachability is called.
 * The answer rests on interface flags and addresses; no remote host is contacted.
 */
#include "engine/services/Network.h"

#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

namespace ll {
namespace {

Network* g_network = nullptr;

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

// A steady clock, so setting the system time cannot stretch or cut the polling interval.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Polling fallback: the interfaces are read again after this long.
constexpr double POLL_SECONDS = 0.5;

}  // namespace

Network& Network::Get() {
    static FixedNetwork reachable;
    return g_network ? *g_network : reachable;
}

// Only the pointer is kept, so the service must outlive its installation; nullptr brings back the
// fixed default.
void Network::Install(Network* service) {
    g_network = service;
}

// One interface must pass all four tests itself; an address on one and a running link on another
// do not add up. Mobile data is never reported from here.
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

// Tries programs in list order and moves on when one is absent or fails to start. With either
// function empty nothing is opened and the result is false.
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
            // Saved before close, which may overwrite errno.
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

// Messages are discarded unread, since any of them leads to a full re-read. Emptying the socket in
// one go makes a burst of changes cost one read.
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
            // names_ and interfaces_ share this index. An interface listed once for IPv4 and once
            // for IPv6 lands in one entry; hasAddress is only ever set here, so a later entry
            // without an IP address cannot undo it.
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
        // A negative lastRead_ forces a read. After a read at 10.0 s, calls before 10.5 s return
        // the cached answer.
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
