#pragma once
#include "engine/core/Time.h"
#include "engine/services/HouseAds.h"
#include "game/ads/AdsManager.h"

namespace ll {

// App-open ads: one may cover the end of the loading screen and each return
// to the window. Its network's callbacks may come from another thread, so
// they reach it through the main-thread queue.
class AppOpenAdManager {
  public:
    static AppOpenAdManager& instance();

    // Continuation of the app-open ad on screen.
    static inline AdsManager::Action actionFullAds;
    // Show an app-open ad when the window comes back to the foreground.
    static inline bool ConfigResumeApp = true;
    // True while leaving for, or coming back from, another full-screen ad.
    static inline bool ResumeFromAds = false;

    // The loaded ad (its network's app-open slot) and a second slot kept for
    // a higher tier; the house network serves one tier.
    bool adLoaded = false;
    bool secondAdLoaded = false;
    bool isShowingAd = false;
    int tierIndex = 0;
    bool isStart = true;
    float waitSeconds = 0.5f;  // real seconds before the next load after a close
    int retryAttempt = 0;

    void Reset();
    void Attach(HouseAdNetwork& network);
    void Tick();
    // The network's events, already on the main thread.
    void OnLoaded();
    void OnLoadFailed();
    void OnClosedOrFailed();
    // The window came back to the foreground.
    void OnApplicationResumed();

    // Runs actionDone at once when no app-open ad can show; otherwise when the
    // shown ad closes or fails.
    void ShowAdIfAvailable(AdsManager::Action actionDone);
    void LoadAd();

  private:
    HouseAdNetwork* network_ = nullptr;
    TimePoint loadAt_ = -1;
};

}  // namespace ll
