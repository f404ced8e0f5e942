#pragma once
#include <functional>
#include <string>

namespace ll {

// The game's ad facade. Interstitials: the continuation always runs exactly
// once (at once when no ad is shown). Rewarded videos: the reward runs only
// when earned (or at once in debug mode and during the tutorial).
// The desktop build has no ad network yet, so it behaves as the debug mode.
class AdsManager {
  public:
    using Action = std::function<void()>;
    static AdsManager& instance();

    bool doneAdsInterval = true;
    float waitRewarded = 0.2f;
    bool isDebug = true;
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    bool isAdsShowing = false;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;

    void ShowAdUnit(Action actionDone, const std::string& position, Action hasAd = nullptr,
                    bool ignore_ads_interval = false);
    void ShowRewardVideo(Action actionDone, const std::string& position);
    // Opens the interstitial gate for good: the player has won a level.
    void SetDone();
    bool IsDone() const;
    bool IsNoAds() const;
    void ShowBanner();
    void HideBanner();
    void ShowMRECs();
    void HideMRECs();

    // Test support: the lines "miss time" etc. are logged; the last action taken.
    std::string lastDecision;
};

}  // namespace ll
