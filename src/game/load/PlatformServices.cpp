#include "game/load/PlatformServices.h"

namespace ll {

void InstallPlatformServices(const Options& options) {
    InstallReviewService(options);
    InstallNetworkService(options);
    InstallNotificationService(options);
}

}  // namespace ll
