/*
 * Runs the fallback network: its interstitials are handled here, while its app-open events are
 * passed on to AppOpenAdManager through the main-thread queue. An interstitial goes from load to
 * show to end, and the end starts both the interval before the next one and a reload. Tick acts on
 * the two deadlines, loadAt_ and intervalEnds_, where a negative value means not set.
 */
#include "game/ads/GoogleMobileAdsManager.h"

#include "engine/core/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/RemoteConfigControl.h"

namespace ll {

namespace {
constexpr float FALLBACK_RELOAD_DELAY = 0.5f;
}

GoogleMobileAdsManager& GoogleMobileAdsManager::instance() {
    static GoogleMobileAdsManager m;
    return m;
}

void GoogleMobileAdsManager::Reset() {
    // The handlers hold this manager's pointer, so they are detached while the network is still
    // known.
    if (network_) network_->callbacks = {};
    network_ = nullptr;
    doneAdsInterval = true;
    actionFullAds = nullptr;
    interstitialRetryAttempt = 0;
    loadAt_ = intervalEnds_ = -1;
}

void GoogleMobileAdsManager::Init(HouseAdNetwork& network) {
    network_ = &network;
    AdCallbacks& cb = network.callbacks;
    cb.loaded = [this](AdFormat f) {
        if (f == AdFormat::Interstitial) interstitialRetryAttempt = 0;
        // App-open events may come from the SDK's own thread: queued for the main one.
        if (f == AdFormat::AppOpen)
            MainThreadQueue::Instance().Post([] { AppOpenAdManager::instance().OnLoaded(); });
    };
    cb.loadFailed = [this](AdFormat f, const std::string& error) {
        if (f == AdFormat::Interstitial) {
            Log::Info("Fallback interstitial failed to load: {}", error);
            ++interstitialRetryAttempt;
            // The counter is raised first, so the first failure asks for the delay of attempt 1; a
            // successful load sets it back to 0.
            loadAt_ = Time::unscaledTime + AdsManager::RetryDelay(interstitialRetryAttempt);
        }
        if (f == AdFormat::AppOpen)
            MainThreadQueue::Instance().Post([] { AppOpenAdManager::instance().OnLoadFailed(); });
    };
    cb.displayFailed = [this](AdFormat f, const std::string& error) {
        if (f == AdFormat::Interstitial) {
            Log::Info("Interstitial failed to display with error code: {}", error);
            OnInterstitialEnded();
        }
        if (f == AdFormat::AppOpen)
            MainThreadQueue::Instance().Post([] { AppOpenAdManager::instance().OnClosedOrFailed(); });
    };
    cb.hidden = [this](AdFormat f) {
        if (f == AdFormat::Interstitial) OnInterstitialEnded();
        if (f == AdFormat::AppOpen)
            MainThreadQueue::Instance().Post([] { AppOpenAdManager::instance().OnClosedOrFailed(); });
    };
    // Must come before Initialize: its completion handler calls LoadAd, which does nothing without
    // an attached network.
    AppOpenAdManager::instance().Attach(network);
    network.Initialize([this] {
        LoadInterstitial();
        AppOpenAdManager::instance().LoadAd();
    });
}

void GoogleMobileAdsManager::LoadInterstitial() {
    loadAt_ = -1;
    if (!network_) return;
    if (network_->IsReady(AdFormat::Interstitial) || network_->IsLoading(AdFormat::Interstitial)) return;
    network_->Load(AdFormat::Interstitial);
}

void GoogleMobileAdsManager::Tick() {
    const TimePoint now = Time::unscaledTime;
    if (loadAt_ >= 0 && now >= loadAt_) LoadInterstitial();
    if (intervalEnds_ >= 0 && now >= intervalEnds_) {
        // Disarms the deadline, so the gate opens once per interval.
        intervalEnds_ = -1;
        doneAdsInterval = true;
    }
}

// The action runs exactly once on either path: stored until the ad ends, or called here when the
// interval is still running or no ad can show. ResumeFromAds is raised before Show, so a return to
// the window while the ad is up brings no app-open ad.
void GoogleMobileAdsManager::ShowAdInter(AdsManager::Action action) {
    // One full-screen ad at a time, whichever network has it up.
    const bool ready =
        network_ && network_->IsReady(AdFormat::Interstitial) && !AdsManager::instance().IsCoveringScreen();
    if (doneAdsInterval && ready) {
        AppOpenAdManager::ResumeFromAds = true;
        doneAdsInterval = false;
        actionFullAds = std::move(action);
        network_->Show(AdFormat::Interstitial, AdsManager::forceAdsPosition);
        return;
    }
    if (!ready) Log::Info("Interstitial ad is not ready yet.");
    if (action) action();
}

// Shared by a normal close and a failed display, so both start the interval. The continuation runs
// while doneAdsInterval is still false from the show, so an interstitial it requests is skipped
// and that request's action runs at once. With an interval of 30, an ad that ends at 100 s lets
// the next one show from 130 s, while its reload is due at 100.5 s.
void GoogleMobileAdsManager::OnInterstitialEnded() {
    if (actionFullAds) {
        AdsManager::Action a = std::move(actionFullAds);
        actionFullAds = nullptr;
        a();
    }
    doneAdsInterval = false;
    intervalEnds_ = Time::unscaledTime + RemoteConfigControl::instance().ads_interval_android;
    AppOpenAdManager::ResumeFromAds = false;
    loadAt_ = Time::unscaledTime + FALLBACK_RELOAD_DELAY;
}

}  // namespace ll
