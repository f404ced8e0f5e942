/*
 * Reads the ad settings from the content folder, starts the ad managers with them and keeps them
 * running frame by frame. StartAdServices wipes the shared managers before it configures and
 * initialises the two networks. AttachAds then puts a driver into a scene, and its Update drains
 * the main-thread queue before it ticks the networks and managers. SetupAds does both steps,
 * unless the scene already holds a driver.
 */
#include "game/ads/AdsSetup.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GoogleMobileAdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/data/SaveKey.h"
#include "game/framework/Master.h"

namespace ll {

// A fault in ads.json does not stop the read of services.json, so one call can report faults from
// both. If the second file fails, out.remoteConfig keeps the value it came in with.
void ReadAdsContent(const std::string& contentDir, AdsContent& out, std::vector<std::string>& errors,
                    const std::function<bool(const std::string&)>& spriteExists) {
    ReadAdInventory(contentDir + "/data/ads.json", out.inventory, errors, spriteExists);
    const std::string services = contentDir + "/data/services.json";
    ContentSink sink(errors);
    ContentReader r(services, sink);
    nlohmann::json j;
    if (!r.ReadFile(j)) return;
    std::string name;
    if (!r.String(j, "remoteConfig", name, "", true)) return;
    if (name.empty()) {
        r.FieldFault("", "remoteConfig", "must name a settings file");
        return;
    }
    // Relative to the folder of services.json.
    std::filesystem::path p(name);
    // With the content folder "game" and the name "remote.json" this gives
    // "game/data/remote.json".
    out.remoteConfig = p.is_absolute() ? name : (std::filesystem::path(services).parent_path() / p).string();
}

void AdsDriver::Update() {
    // Drained before the networks tick, so an app-open event posted during their ticks waits for a
    // later drain.
    MainThreadQueue::Instance().Drain();
    AdsManager& ads = AdsManager::instance();
    if (!ads.isDebug) {
        HouseAdNetwork::Primary().Tick();
        HouseAdNetwork::Fallback().Tick();
    }
    ads.Tick();
    GoogleMobileAdsManager::instance().Tick();
    AppOpenAdManager::instance().Tick();
    RemoteConfigControl::instance().Tick();
    // Without a loading screen to show it, the banner comes up with the game.
    if (bannerAtBoot && !bannerAsked_ && Master::HasInstance() && Master::Instance()->isMasterReady) {
        // Limits the request to one per driver; the condition stays true on later frames.
        bannerAsked_ = true;
        ads.ShowBanner();
    }
}

void AdsDriver::OnApplicationPause(bool paused) {
    if (!paused) AppOpenAdManager::instance().OnApplicationResumed();
}

void AdsDriver::OnDestroy() {
    RemoteConfigControl::instance().Stop();
}

void StartAdServices(const AdsContent& content, const LaunchSettings& options) {
    // Events still queued from an earlier start must not reach the managers once they are reset.
    MainThreadQueue::Instance().Clear();
    AdsManager& ads = AdsManager::instance();
    ads.Reset();
    GoogleMobileAdsManager::instance().Reset();
    AppOpenAdManager::instance().Reset();
    RemoteConfigControl& remote = RemoteConfigControl::instance();
    remote.Reset();
    ads.isDebug = options.noAds;
    if (ads.isDebug) Log::Info("Ads: off (--no-ads); every reward is granted at once");
    if (Prefs::Instance().HasKey(PrefKey::showRate)) ads.SetDone();
    remote.Start(options.remoteConfig.empty() ? content.remoteConfig : options.remoteConfig);

    HouseAdNetwork& primary = HouseAdNetwork::Primary();
    HouseAdNetwork& fallback = HouseAdNetwork::Fallback();
    primary.Configure(content.inventory.primary, content.inventory.cards);
    fallback.Configure(content.inventory.fallback, content.inventory.cards);
    // In debug mode the fallback manager keeps the null network that Reset left, so its
    // ShowAdInter runs the action at once.
    if (!ads.isDebug) {
        ads.Init(primary);
        GoogleMobileAdsManager::instance().Init(fallback);
    }
}

void AttachAds(Scene& scene, bool bannerAtBoot) {
    scene.CreateNode("AdsManager")->AddComponent<AdsDriver>()->bannerAtBoot = bannerAtBoot;
    BuildAdOverlay(scene);
}

void SetupAds(Scene& scene, const AdsContent& content, const LaunchSettings& options) {
    // A loading screen in the same scene may have brought them up already.
    if (scene.FindObjectOfType<AdsDriver>(true)) return;
    StartAdServices(content, options);
    AttachAds(scene, true);
}

}  // namespace ll
