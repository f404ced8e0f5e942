#pragma once
#include "game/ads/AdsManager.h"

namespace ll {

// App-open ads: one may cover the end of the loading screen and each return
// to the window.
class AppOpenAdManager {
  public:
    static AppOpenAdManager& instance();

    // Continuation of the app-open ad on screen.
    static inline AdsManager::Action actionFullAds;
    // Show an app-open ad when the window comes back to the foreground.
    static inline bool ConfigResumeApp = true;
    // True while leaving for, or coming back from, another full-screen ad.
    static inline bool ResumeFromAds = false;

    bool isShowingAd = false;
    bool isStart = true;

    // Runs actionDone at once when no app-open ad can show; otherwise when the
    // shown ad closes or fails.
    void ShowAdIfAvailable(AdsManager::Action actionDone);
};

}  // namespace ll
