/*
 * Decides when ads load and show, and keeps the caller's action while an ad is up. Init connects
 * the network's callbacks, the show methods choose between showing, skipping and the fallback
 * manager, and Tick turns stored deadlines into loads, rewards and the end of the interstitial
 * interval. Deadlines are in unscaled time, with -1 for none, because Tick itself sets the time
 * scale to 0 under a full-screen ad. Tick has to keep running: without it no retry is made, no
 * earned reward is paid and the interval never ends.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GoogleMobileAdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/SaveKey.h"

namespace ll {

namespace {

// Real seconds before the next ad of a format is loaded after one closes.
constexpr float RELOAD_DELAY = 0.5f;
// Real seconds after the rectangle hides before returns to the window may show app-open ads.
constexpr float MREC_RESUME_DELAY = 2;

// Empties the slot before the call, so the action runs once and may itself request another ad: the
// action stored by that request is not wiped afterwards. The explicit null is needed because a
// moved-from std::function is left in an unspecified state.
void Run(AdsManager::Action& action) {
    if (!action) return;
    AdsManager::Action a = std::move(action);
    action = nullptr;
    a();
}

}  // namespace

AdsManager& AdsManager::instance() {
    static AdsManager m;
    return m;
}

// Doubles with the attempt and stops at 64 seconds: attempt 1 waits 2, attempt 3 waits 8, and 6 or
// more wait 64.
float AdsManager::RetryDelay(int attempt) {
    return std::ldexp(1.0f, std::clamp(attempt, 0, 6));
}

AdFormat AdsManager::ToAd(Format f) {
    switch (f) {
        case INTER:
            return AdFormat::Interstitial;
        case REWARDED:
            return AdFormat::Rewarded;
        case BANNER:
            return AdFormat::Banner;
        default:
            return AdFormat::Rectangle;
    }
}

// Returns a reference so that LoadFailed can count up in place; the loaded callback sets the same
// counters back to 0.
int& AdsManager::RetryCounter(Format f) {
    switch (f) {
        case INTER:
            return interstitialRetryAttempt;
        case REWARDED:
            return rewardedRetryAttempt;
        case BANNER:
            return bannerRetryAttempt;
        default:
            return mrecsRetryAttempt;
    }
}

void AdsManager::Reset() {
    // The callbacks capture this manager, so they are taken off the network before it is let go.
    if (network_) network_->callbacks = {};
    network_ = nullptr;
    doneAdsInterval = true;
    waitRewarded = 0.2f;
    actionRewarded = nullptr;
    actionFullAds = nullptr;
    forceAdsPosition.clear();
    rewardAdsPosition.clear();
    isDebug = false;
    isBannerShowing = isMRecShowing = isAdsShowing = false;
    interstitialRetryAttempt = bannerRetryAttempt = mrecsRetryAttempt = rewardedRetryAttempt = 0;
    rewardedInterstitialRetryAttempt = 0;
    tracking_timeLoadAds = tracking_timeLoadAds2 = 0;
    loadAt_.fill(-1);
    intervalEnds_ = rewardAt_ = resumeClearAt_ = -1;
    frozen_ = false;
    scaleBeforeAd_ = 1;
    lastDecision.clear();
}

void AdsManager::Init(HouseAdNetwork& network) {
    network_ = &network;
    // Drops loads planned for an earlier network.
    loadAt_.fill(-1);
    Log::Info("Ads: initialising {} (key {})", network.settings().name, SDK_KEY);
    network.Initialize([this] {
        Log::Info("Ads: {} initialised", network_ ? network_->settings().name : std::string());
        // Connected before the first load, so that its result is not missed. The loads are spread
        // out: the interstitial at once, rewarded and banner after 0.5 seconds, the rectangle
        // after 2.
        RegisterCallbacks();
        LoadFormat(INTER);
        ScheduleLoad(REWARDED, 0.5f);
        ScheduleLoad(BANNER, 0.5f);
        ScheduleLoad(MREC, 2.0f);
    });
}

void AdsManager::RegisterCallbacks() {
    if (!network_) return;
    AdCallbacks& cb = network_->callbacks;
    cb.loaded = [this](AdFormat f) {
        switch (f) {
            case AdFormat::Interstitial:
                interstitialRetryAttempt = 0;
                Log::Info("Interstitial loaded in {} s", static_cast<int>(Time::time) - tracking_timeLoadAds);
                break;
            case AdFormat::Rewarded:
                rewardedRetryAttempt = 0;
                break;
            case AdFormat::Banner:
                bannerRetryAttempt = 0;
                // Completes a ShowBanner that came before the banner had loaded. The rectangle has
                // precedence: while it is wanted, the banner stays down.
                if (isBannerShowing && !isMRecShowing) ShowBannerNow();
                break;
            case AdFormat::Rectangle:
                mrecsRetryAttempt = 0;
                // Likewise for a rectangle asked for before it was ready.
                if (isMRecShowing && network_) network_->Show(AdFormat::Rectangle, "mrec");
                break;
            default:
                break;
        }
    };
    cb.loadFailed = [this](AdFormat f, const std::string& error) {
        Log::Info("Ads: {} failed to load: {}", AdFormatName(f), error);
        switch (f) {
            case AdFormat::Interstitial:
                LoadFailed(INTER);
                break;
            case AdFormat::Rewarded:
                LoadFailed(REWARDED);
                break;
            case AdFormat::Banner:
                LoadFailed(BANNER);
                break;
            case AdFormat::Rectangle:
                LoadFailed(MREC);
                break;
            default:
                break;
        }
    };
    cb.displayed = [](AdFormat f) {
        if (f == AdFormat::Interstitial) AnalyticsService::Instance().LogAttribution("af_inters_displayed");
        if (f == AdFormat::Rewarded) AnalyticsService::Instance().LogAttribution("af_rewarded_displayed");
    };
    cb.displayFailed = [this](AdFormat f, const std::string& error) {
        if (f == AdFormat::Interstitial) OnInterstitialEnded(true, error);
        if (f == AdFormat::Rewarded) {
            Log::Info("Rewarded ad failed to display with error code: {}", error);
            ScheduleLoad(REWARDED, RELOAD_DELAY);
        }
    };
    cb.hidden = [this](AdFormat f) {
        if (f == AdFormat::Interstitial) OnInterstitialEnded(false, {});
        if (f == AdFormat::Rewarded) {
            // Closing does not pay the reward; that hangs on rewardEarned alone, so a video left
            // early reloads and gives nothing.
            ScheduleLoad(REWARDED, RELOAD_DELAY);
            AppOpenAdManager::ResumeFromAds = false;
        }
    };
    // Sets a deadline instead of running the action here. With waitRewarded at 0.2, a reward
    // earned at 30.0 is paid by the first Tick from 30.2 on.
    cb.rewardEarned = [this] { rewardAt_ = Time::unscaledTime + waitRewarded; };
    cb.revenuePaid = [this](const AdImpression& impression) { OnRevenue(impression); };
}

void AdsManager::LoadFormat(Format f) {
    // Cleared first, because LoadFailed below may set a new deadline that clearing later would
    // erase.
    loadAt_[f] = -1;
    if (!network_ || !network_->IsInitialized()) {
        // Not up yet: asked again with the same back-off as a failed load.
        LoadFailed(f);
        return;
    }
    const AdFormat ad = ToAd(f);
    // Makes a repeated request harmless: an ad already loaded or on its way is not asked for
    // again.
    if (network_->IsReady(ad) || network_->IsLoading(ad)) return;
    if (f == INTER) tracking_timeLoadAds = static_cast<int>(Time::time);
    network_->Load(ad);
}

// There is one slot per format, so a later call replaces the deadline of an earlier one.
void AdsManager::ScheduleLoad(Format f, float delay) {
    loadAt_[f] = Time::unscaledTime + delay;
}

void AdsManager::LoadFailed(Format f) {
    int& n = RetryCounter(f);
    // Counted before the delay is worked out, so the first failure waits 2 seconds and not 1.
    ++n;
    ScheduleLoad(f, RetryDelay(n));
}

// Shuts interstitials out until Tick passes the deadline. Calling it again while an interval runs
// starts the full length over.
void AdsManager::StartInterval() {
    doneAdsInterval = false;
    intervalEnds_ = Time::unscaledTime + RemoteConfigControl::instance().ads_interval_android;
}

// Shared by the hidden and display-failed callbacks, so the game flow waiting on the ad goes on in
// both cases. The interval counts from here, so the time spent under the ad does not use it up.
void AdsManager::OnInterstitialEnded(bool displayFailed, const std::string& error) {
    if (displayFailed) Log::Info("Interstitial failed to display with error code: {}", error);
    Run(actionFullAds);
    StartInterval();
    Run(actionRewarded);
    if (!displayFailed) AppOpenAdManager::ResumeFromAds = false;
    ScheduleLoad(INTER, RELOAD_DELAY);
}

void AdsManager::OnRevenue(const AdImpression& impression) {
    // The placement goes into the attribution event only; the two analytics events share params,
    // which carry the unit name instead.
    std::string placement;
    const char* unit = MREC_UNIT;
    switch (impression.format) {
        case AdFormat::Interstitial:
            placement = forceAdsPosition;
            unit = INTER_UNIT;
            break;
        case AdFormat::Rewarded:
            placement = rewardAdsPosition;
            unit = REWARDED_UNIT;
            break;
        case AdFormat::Banner:
            placement = "banner";
            unit = BANNER_UNIT;
            break;
        default:
            placement = "mrec";
            break;
    }
    const AnalyticsParams params{{"ad_platform", std::string("AppLovin")},
                                 {"ad_source", impression.network},
                                 {"ad_unit_name", std::string(unit)},
                                 {"ad_format", std::string(AdFormatName(impression.format))},
                                 {"value", impression.value},
                                 {"currency", std::string("USD")}};
    auto& analytics = AnalyticsService::Instance();
    analytics.LogEvent("ad_impression", params);
    analytics.LogEvent("ad_impression_abi", params);
    analytics.LogAttribution("ad_revenue", {{"ad_source", impression.network},
                                            {"ad_format", std::string(AdFormatName(impression.format))},
                                            {"placement", placement},
                                            {"value", impression.value},
                                            {"currency", std::string("USD")}});
}

// Deadlines are cleared before their work is done, so work that sets a new one, such as a failed
// load or a reward action, keeps it.
void AdsManager::Tick() {
    const TimePoint now = Time::unscaledTime;
    for (int f = 0; f < FORMAT_COUNT; ++f)
        if (loadAt_[static_cast<size_t>(f)] >= 0 && now >= loadAt_[static_cast<size_t>(f)])
            LoadFormat(static_cast<Format>(f));
    if (intervalEnds_ >= 0 && now >= intervalEnds_) {
        intervalEnds_ = -1;
        doneAdsInterval = true;
    }
    if (rewardAt_ >= 0 && now >= rewardAt_) {
        rewardAt_ = -1;
        Run(actionRewarded);
        // A reward also pushes back the next interstitial, so one does not follow straight on a
        // video the player chose to watch.
        StartInterval();
    }
    if (resumeClearAt_ >= 0 && now >= resumeClearAt_) {
        resumeClearAt_ = -1;
        AppOpenAdManager::ResumeFromAds = false;
    }
    // The game stands still under a full-screen ad, as it would behind another
    // app; the scale is given back unless something set its own meanwhile.
    const bool covered = IsCoveringScreen();
    // frozen_ limits the saving to the first covered tick; a second one would save the 0 set here.
    // A game at 0.5 goes to 0 and back to 0.5, and one that was already paused saves 0 and stays
    // paused.
    if (covered && !frozen_) {
        frozen_ = true;
        scaleBeforeAd_ = Time::timeScale;
        Time::timeScale = 0;
    } else if (!covered && frozen_) {
        frozen_ = false;
        if (Time::timeScale == 0) Time::timeScale = scaleBeforeAd_;
    }
}

// Both networks count, so the show methods do not put a card over one from the other network.
bool AdsManager::IsCoveringScreen() const {
    if (network_ && network_->FullScreenShowing()) return true;
    if (const HouseAdNetwork* fallback = GoogleMobileAdsManager::instance().network())
        return fallback->FullScreenShowing();
    return false;
}

// Stays true through the frame in which a card closes, when IsCoveringScreen may already say no.
bool AdsManager::CoveredThisFrame() const {
    if (IsCoveringScreen()) return true;
    if (network_ && network_->ClosedThisFrame()) return true;
    const HouseAdNetwork* fallback = GoogleMobileAdsManager::instance().network();
    return fallback && fallback->ClosedThisFrame();
}

// The checks run in order, and lastDecision records which one settled the call. When the ad is
// skipped for debug, IsDone or the interval, actionDone runs before this returns; otherwise it is
// kept until the ad ends or handed to the fallback. Callers should put what follows the ad into
// actionDone, not after the call.
void AdsManager::ShowAdUnit(Action actionDone, const std::string& position, Action hasAd,
                            bool ignore_ads_interval) {
    forceAdsPosition = position;
    if (isDebug) {
        lastDecision = "debug";
        if (actionDone) actionDone();
        return;
    }
    if (!IsDone()) {
        lastDecision = "not_done";
        if (actionDone) actionDone();
        return;
    }
    // ignore_ads_interval lifts this check alone; the debug and IsDone checks above still apply.
    if (!doneAdsInterval && !ignore_ads_interval) {
        Log::Info("miss time");
        lastDecision = "miss time";
        if (actionDone) actionDone();
        return;
    }
    auto& analytics = AnalyticsService::Instance();
    analytics.LogAttribution("af_inters_logicgame");
    if (network_ && network_->IsReady(AdFormat::Interstitial) && !IsCoveringScreen()) {
        AppOpenAdManager::ResumeFromAds = true;
        Log::Info("ad ready, show ad");
        analytics.LogAttribution("af_inters_successfullyloaded");
        // Closed for as long as the ad is up; the deadline that opens it again is set when the ad
        // ends.
        doneAdsInterval = false;
        // Has to be stored before Show, since the callbacks that end the ad take it from there.
        actionFullAds = std::move(actionDone);
        isAdsShowing = true;
        lastDecision = "shown";
        // Called for the primary network's ad only; a fallback ad does not report through it.
        if (hasAd) hasAd();
        AnalyticsManager::instance().LogEventAdsShow(AnalyticsEvent::ADS_INTER_SHOWS, position);
        network_->Show(AdFormat::Interstitial, position);
        return;
    }
    auto& fallback = GoogleMobileAdsManager::instance();
    // Worked out before the call below, which may change the fallback's state. It feeds
    // lastDecision and does not decide whether the fallback is asked.
    const bool fallbackReady = fallback.doneAdsInterval && fallback.network() &&
                               fallback.network()->IsReady(AdFormat::Interstitial) && !IsCoveringScreen();
    lastDecision = fallbackReady ? "fallback" : "not_ready";
    fallback.ShowAdInter(std::move(actionDone));
}

// In debug mode and before the tutorial is passed the reward is granted without an ad. If no ad is
// ready, actionDone is dropped without being called and the player sees a toast, so a caller must
// not wait for it.
void AdsManager::ShowRewardVideo(Action actionDone, const std::string& position) {
    if (isDebug) {
        lastDecision = "debug";
        if (actionDone) actionDone();
        return;
    }
    // A missing key reads as 0, so a new player counts as still in the tutorial.
    if (Prefs::Instance().GetInt(SaveKey::passTutorialKey, 0) == 0) {
        lastDecision = "tutorial";
        if (actionDone) actionDone();
        return;
    }
    rewardAdsPosition = position;
    auto& analytics = AnalyticsService::Instance();
    analytics.LogAttribution("af_rewarded_logicgame");
    if (network_ && network_->IsReady(AdFormat::Rewarded) && !IsCoveringScreen()) {
        AppOpenAdManager::ResumeFromAds = true;
        analytics.LogAttribution("af_rewarded_successfullyloaded");
        // Kept until Tick finds the reward deadline passed, which is set when the network reports
        // the reward as earned.
        actionRewarded = std::move(actionDone);
        isAdsShowing = true;
        lastDecision = "shown";
        AnalyticsManager::instance().LogEventAdsShow(AnalyticsEvent::ADS_REWARD_SHOWS, position);
        network_->Show(AdFormat::Rewarded, position);
        return;
    }
    lastDecision = "not_ready";
    Log::Info("Ads not ready yet!");
    Toast::Show("Ads not ready yet!");
    // One line at a time: the more useful one replaces it.
    if (!Network::Get().IsReachable()) Toast::Show("No internet connection!");
}

void AdsManager::SetDone() {
    // The key's presence is the flag, so once it exists there is nothing to write or save again.
    if (Prefs::Instance().HasKey(PrefKey::doneAds)) return;
    Prefs::Instance().SetInt(PrefKey::doneAds, 1);
    Prefs::Instance().Save();
}

bool AdsManager::IsDone() const {
    return Prefs::Instance().HasKey(PrefKey::doneAds);
}

bool AdsManager::IsNoAds() const {
    // Read by value, unlike doneAds: a stored 0 means the same as no key.
    return Prefs::Instance().GetInt(PrefKey::noAdsFacade, 0) != 0;
}

void AdsManager::ShowBannerNow() {
    if (network_ && network_->IsReady(AdFormat::Banner)) network_->Show(AdFormat::Banner, "banner");
}

void AdsManager::ShowBanner() {
    if (isDebug) return;
    // Records the wish even if no banner is loaded yet; the loaded callback then shows it.
    isBannerShowing = true;
    if (network_ && !network_->IsShowing(AdFormat::Banner)) ShowBannerNow();
}

void AdsManager::HideBanner() {
    // Cleared whether or not a banner is up, so one that finishes loading later does not appear.
    isBannerShowing = false;
    if (network_ && network_->IsShowing(AdFormat::Banner)) {
        network_->Hide(AdFormat::Banner);
        // A banner that went away is replaced by a fresh one for its next showing.
        ScheduleLoad(BANNER, RELOAD_DELAY);
    }
}

void AdsManager::ShowMRECs() {
    if (isDebug) return;
    if (RemoteConfigControl::instance().android_mrec_on == 0 || isMRecShowing) return;
    // Set before Show, so a rectangle that is still loading is shown by the loaded callback when
    // it arrives.
    isMRecShowing = true;
    // The two do not share the screen; HideMRECs asks for the banner again.
    HideBanner();
    AppOpenAdManager::ResumeFromAds = true;
    if (network_) network_->Show(AdFormat::Rectangle, "mrec");
}

void AdsManager::HideMRECs() {
    if (!isMRecShowing) return;
    isMRecShowing = false;
    if (network_ && network_->IsShowing(AdFormat::Rectangle)) {
        network_->Hide(AdFormat::Rectangle);
        ScheduleLoad(MREC, RELOAD_DELAY);
    }
    ShowBanner();
    // Tick clears ResumeFromAds after this delay, so app-open ads stay held back for 2 more
    // seconds.
    resumeClearAt_ = Time::unscaledTime + MREC_RESUME_DELAY;
}

void AdsManager::CheckResetAdsInterval() {
    isAdsShowing = false;
    StartInterval();
}

}  // namespace ll
