/*
 * Loads one app-open ad at a time, shows it on request and runs the caller's continuation when it
 * ends. Load results set adLoaded or schedule a retry through loadAt_, which Tick watches; a
 * negative loadAt_ means nothing is scheduled. adLoaded stays true while the ad is up, which keeps
 * LoadAd from starting another load until the close.
 */
#include "game/ads/AppOpenAdManager.h"

#include "engine/core/Log.h"
#include "game/ads/RemoteConfigControl.h"

namespace ll {

AppOpenAdManager& AppOpenAdManager::instance() {
    static AppOpenAdManager m;
    return m;
}

void AppOpenAdManager::Reset() {
    network_ = nullptr;
    actionFullAds = nullptr;
    ConfigResumeApp = true;
    ResumeFromAds = false;
    adLoaded = secondAdLoaded = isShowingAd = false;
    tierIndex = 0;
    isStart = true;
    retryAttempt = 0;
    loadAt_ = -1;
}

void AppOpenAdManager::Attach(HouseAdNetwork& network) {
    network_ = &network;
}

void AppOpenAdManager::LoadAd() {
    loadAt_ = -1;
    if (!network_ || adLoaded || network_->IsLoading(AdFormat::AppOpen)) return;
    // A refused load counts as a failure, so it schedules a retry too.
    if (!network_->Load(AdFormat::AppOpen)) OnLoadFailed();
}

void AppOpenAdManager::OnLoaded() {
    adLoaded = true;
    retryAttempt = 0;
}

void AppOpenAdManager::OnLoadFailed() {
    adLoaded = false;
    ++retryAttempt;
    loadAt_ = Time::unscaledTime + AdsManager::RetryDelay(retryAttempt);
}

// The flags and the stored action are cleared before the continuation runs, so it may ask for
// another ad without its own action being wiped. A close at 10.0 s sets the next load for 10.5 s
// with the default wait.
void AppOpenAdManager::OnClosedOrFailed() {
    isShowingAd = false;
    adLoaded = false;
    if (actionFullAds) {
        AdsManager::Action a = std::move(actionFullAds);
        actionFullAds = nullptr;
        a();
    }
    loadAt_ = Time::unscaledTime + waitSeconds;
}

void AppOpenAdManager::Tick() {
    if (loadAt_ >= 0 && Time::unscaledTime >= loadAt_) LoadAd();
}

void AppOpenAdManager::OnApplicationResumed() {
    if (ConfigResumeApp && !ResumeFromAds && !isStart) ShowAdIfAvailable(nullptr);
}

void AppOpenAdManager::ShowAdIfAvailable(AdsManager::Action actionDone) {
    AdsManager& ads = AdsManager::instance();
    auto now = [&] {
        if (actionDone) actionDone();
    };
    if (ads.isDebug || ads.IsNoAds()) return now();
    if (RemoteConfigControl::instance().appOpenAds == 0) {
        RemoteConfigControl::instance().isStart = false;
        return now();
    }
    if (!adLoaded || isShowingAd || !network_ || !network_->IsReady(AdFormat::AppOpen) ||
        ads.IsCoveringScreen())
        return now();
    actionFullAds = std::move(actionDone);
    isShowingAd = true;
    Log::Info("Showing app open ad");
    network_->Show(AdFormat::AppOpen, "app_open");
}

}  // namespace ll
