#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include "engine/services/Process.h"

namespace ll {

// How the device reaches the network, if at all.
enum class Reachability { None, MobileData, LocalNetwork };

// The device's network: whether it is reachable, and its network settings
// screen. Asked every frame, so an answer must be cheap and allocate nothing.
class Network {
  public:
    virtual ~Network() = default;
    virtual Reachability GetReachability() = 0;
    bool IsReachable() { return GetReachability() != Reachability::None; }
    // Opens the system's network settings; false when there are none to open.
    virtual bool OpenSettings() = 0;

    // The installed service. Never null. Until one is installed it is a
    // reachable stand-in, so scenes built without the app's set-up (tests,
    // benchmarks) are never covered by the no-connection prompt.
    static Network& Get();
    // Installs a service for the lifetime of the program or a test; nullptr
    // returns to the default.
    static void Install(Network* service);
};

// A network whose answer is set from outside: headless runs, --offline, tests.
// It opens no settings program.
class FixedNetwork : public Network {
  public:
    explicit FixedNetwork(Reachability r = Reachability::LocalNetwork) : reachability(r) {}
    Reachability GetReachability() override { return reachability; }
    bool OpenSettings() override {
        ++settingsRequests;
        return false;
    }
    Reachability reachability;
    int settingsRequests = 0;
};

// What the reachability decision needs to know of one network interface.
struct NetInterface {
    bool loopback = false;
    bool up = false;
    bool running = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};

// Reachable by local network when some interface other than loopback is up,
// running and has an address; not reachable otherwise. A desktop cannot tell
// mobile data from any other link, so it never answers MobileData.
Reachability ReachabilityOf(std::span<const NetInterface> interfaces);

// The known network settings programs, in the order they are tried, each
// with its fixed arguments.
struct SettingsProgram {
    const char* program;
    std::vector<std::string> args;  // after the program name
};
const std::vector<SettingsProgram>& NetworkSettingsPrograms();

// Whether a program of this name is on PATH, and a detached start of a
// program (argv[0] is the program, looked up on PATH; no shell).
using ProgramLookup = std::function<bool(const std::string& program)>;
using ProgramSpawn = std::function<bool(const std::vector<std::string>& argv)>;
// Starts the first known settings program that `lookup` finds; false when
// none is found or it could not be started.
bool OpenNetworkSettings(const ProgramLookup& lookup, const ProgramSpawn& spawn);

// The desktop service on Linux: the interfaces as getifaddrs reports them,
// read at start and again only when the kernel announces a change of a link
// or an address on a routing socket, which is drained without blocking each
// time the reachability is asked. Where that socket cannot be opened it reads
// the interfaces at most twice a second instead.
class LinuxNetwork : public Network {
  public:
    LinuxNetwork();
    ~LinuxNetwork() override;
    LinuxNetwork(const LinuxNetwork&) = delete;
    LinuxNetwork& operator=(const LinuxNetwork&) = delete;

    Reachability GetReachability() override;
    bool OpenSettings() override;

    // The settings opener's lookup and start; tests replace them.
    ProgramLookup lookup = IsOnPath;
    ProgramSpawn spawn = StartDetached;

    // How many times the interfaces were read (for tests of the change watch).
    int reads() const { return reads_; }

  private:
    bool DrainChanges();
    void ReadInterfaces();

    int socket_ = -1;
    bool dirty_ = true;
    Reachability cached_ = Reachability::None;
    double lastRead_ = -1;  // seconds on the steady clock; the polling fallback
    int reads_ = 0;
    std::vector<NetInterface> interfaces_;
    std::vector<std::array<char, 16>> names_;
    std::array<char, 8192> buffer_{};
};

}  // namespace ll
