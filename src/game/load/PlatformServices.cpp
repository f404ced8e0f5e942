#include "game/load/PlatformServices.h"

namespace ll {

void InstallPlatformServices(const LaunchSettings& options) {
    InstallReviewService(options);
    InstallNetworkService(options);
    InstallNotificationService(options);
}

}  // namespace ll
