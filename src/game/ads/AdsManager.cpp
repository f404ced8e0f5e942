#include "game/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

AdsManager& AdsManager::instance() {
    static AdsManager m;
    return m;
}

void AdsManager::ShowAdUnit(Action actionDone, const std::string& position, Action /*hasAd*/,
                            bool ignore_ads_interval) {
    forceAdsPosition = position;
    auto done = [&] {
        if (actionDone) actionDone();
    };
    if (isDebug) {
        lastDecision = "debug";
        done();
        return;
    }
    if (!IsDone()) {
        lastDecision = "not_done";
        done();
        return;
    }
    if (!doneAdsInterval && !ignore_ads_interval) {
        Log::Info("miss time");
        lastDecision = "miss time";
        done();
        return;
    }
    AnalyticsService::Instance().LogAttribution("af_inters_logicgame");
    // No ad network is linked in this build: the fallback network has nothing
    // ready either, so the flow goes on at once.
    Log::Info("Interstitial ad is not ready yet.");
    lastDecision = "not_ready";
    done();
}

void AdsManager::ShowRewardVideo(Action actionDone, const std::string& position) {
    if (isDebug || Prefs::Instance().GetInt(SaveKey::passTutorialKey, 0) == 0) {
        lastDecision = isDebug ? "debug" : "tutorial";
        if (actionDone) actionDone();
        return;
    }
    rewardAdsPosition = position;
    AnalyticsService::Instance().LogAttribution("af_rewarded_logicgame");
    lastDecision = "not_ready";
    Log::Info("Ads not ready yet!");
    Toast::Show("Ads not ready yet!");
    // One line at a time: the more useful one replaces it.
    if (!Network::Get().IsReachable()) Toast::Show("No internet connection!");
}

void AdsManager::SetDone() {
    if (Prefs::Instance().HasKey(PrefKey::doneAds)) return;
    Prefs::Instance().SetInt(PrefKey::doneAds, 1);
    Prefs::Instance().Save();
}

bool AdsManager::IsDone() const {
    return Prefs::Instance().HasKey(PrefKey::doneAds);
}
bool AdsManager::IsNoAds() const {
    return Prefs::Instance().GetInt(PrefKey::noAdsFacade, 0) != 0;
}

void AdsManager::ShowBanner() {
    isBannerShowing = true;
}
void AdsManager::HideBanner() {
    isBannerShowing = false;
}

void AdsManager::ShowMRECs() {
    if (Prefs::Instance().GetInt(PrefKey::androidMrecOn, 1) == 0 || isMRecShowing) return;
    isMRecShowing = true;
    HideBanner();
}

void AdsManager::HideMRECs() {
    if (!isMRecShowing) return;
    isMRecShowing = false;
    ShowBanner();
}

}  // namespace ll
