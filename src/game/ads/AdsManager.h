#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/services/HouseAds.h"

namespace ll {

// The game's ad facade. Interstitials: the continuation always runs exactly
// once (at once when no ad is shown, else when the ad closes or fails to
// display). Rewarded videos: the reward runs only when earned (or at once in
// debug mode and during the tutorial). Timers run on real time; Tick advances
// them once a frame.
class AdsManager {
  public:
    using Action = std::function<void()>;
    static AdsManager& instance();

    // Settings the platform supplies: the house network needs no key, but the
    // names travel with every impression.
    static constexpr const char* SDK_KEY = "house-local";
    static constexpr const char* INTER_UNIT = "ll_interstitial";
    static constexpr const char* REWARDED_UNIT = "ll_rewarded";
    static constexpr const char* BANNER_UNIT = "ll_banner";
    static constexpr const char* MREC_UNIT = "ll_mrec";
    // The banner's frame on the 1920 x 1080 canvas, top centre.
    static constexpr float BANNER_WIDTH = 320;
    static constexpr float BANNER_HEIGHT = 50;

    bool doneAdsInterval = true;
    float waitRewarded = 0.2f;
    static inline Action actionRewarded;
    static inline Action actionFullAds;
    static inline std::string forceAdsPosition;
    static inline std::string rewardAdsPosition;
    bool isDebug = false;
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    bool isAdsShowing = false;  // set when an ad is shown; only CheckResetAdsInterval clears it
    int interstitialRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int mrecsRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    int tracking_timeLoadAds = 0;
    int tracking_timeLoadAds2 = 0;
    int ads_interval = 0;  // declared; the interval comes from the remote settings

    // Back to a fresh start (a new scene): every timer, pending action and
    // counter cleared, no network attached.
    void Reset();
    // Attaches the primary network and initialises it; the callbacks are
    // registered and the loads start once it reports it is up.
    void Init(HouseAdNetwork& network);
    // Once a frame: real-time waits, load retries and the freeze of the game
    // under a full-screen ad.
    void Tick();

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
    // Clears isAdsShowing and restarts the interval (nothing calls it).
    void CheckResetAdsInterval();

    // Whether any full-screen ad (either network, app-open included) covers
    // the game now: nothing under it takes input.
    bool IsCoveringScreen() const;
    // The same, or one was closed during this frame (its closing key or tap is spent).
    bool CoveredThisFrame() const;
    // Seconds before the next load of a format after `attempt` failures in a row.
    static float RetryDelay(int attempt);

    // Test support: the last branch ShowAdUnit or ShowRewardVideo took
    // ("debug", "not_done", "tutorial", "miss time", "shown", "fallback", "not_ready").
    std::string lastDecision;

  private:
    enum Format { INTER, REWARDED, BANNER, MREC, FORMAT_COUNT };
    static AdFormat ToAd(Format f);
    int& RetryCounter(Format f);
    void RegisterCallbacks();
    void LoadFormat(Format f);
    void ScheduleLoad(Format f, float delay);
    void LoadFailed(Format f);
    void StartInterval();
    void OnInterstitialEnded(bool displayFailed, const std::string& error);
    void OnRevenue(const AdImpression& impression);
    void ShowBannerNow();

    HouseAdNetwork* network_ = nullptr;
    std::array<TimePoint, FORMAT_COUNT> loadAt_{};  // < 0: no load scheduled
    TimePoint intervalEnds_ = -1;
    TimePoint rewardAt_ = -1;
    TimePoint resumeClearAt_ = -1;
    // The game's time scale while a full-screen ad froze it.
    bool frozen_ = false;
    float scaleBeforeAd_ = 1;
};

}  // namespace ll
