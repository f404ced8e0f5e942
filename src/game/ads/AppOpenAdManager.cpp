#include "game/ads/AppOpenAdManager.h"

namespace ll {

AppOpenAdManager& AppOpenAdManager::instance() {
    static AppOpenAdManager m;
    return m;
}

void AppOpenAdManager::ShowAdIfAvailable(AdsManager::Action actionDone) {
    // No app-open ad is loaded yet in this build.
    if (actionDone) actionDone();
}

}  // namespace ll
