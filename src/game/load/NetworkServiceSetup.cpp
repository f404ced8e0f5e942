#include <memory>

#include "engine/services/Network.h"
#include "game/load/PlatformServices.h"

namespace ll {

void InstallNetworkService(const LaunchSettings& options) {
    // --offline plays a device without network, in a window or headless.
    if (options.offline) {
        static FixedNetwork offline{Reachability::None};
        Network::Install(&offline);
        return;
    }
    // Headless runs may have no network at all, and a bot must never find the
    // no-connection prompt over the screen.
    if (options.headless) {
        static FixedNetwork reachable{Reachability::LocalNetwork};
        Network::Install(&reachable);
        return;
    }
    static std::unique_ptr<LinuxNetwork> desktop;
    if (!desktop) desktop = std::make_unique<LinuxNetwork>();
    Network::Install(desktop.get());
}

}  // namespace ll
