#pragma once
// The real ad facade on a small scene of its own: the driver, the overlay and
// the two house networks with settings a test can make fill or fail.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/Analytics.h"
#include "engine/services/HouseAds.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Toast.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSetup.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GoogleMobileAdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/data/SaveKey.h"
#include "support/SceneDriver.h"
#include "support/TempDir.h"

namespace ll::test {

inline AdCard TestCard(const char* id, std::vector<AdFormat> formats) {
    AdCard c;
    c.id = id;
    c.title = std::string("Card ") + id;
    c.art = "Icon_AKM";
    c.formats = std::move(formats);
    c.closeAfter = 3;
    c.rewardSeconds = 5;
    c.revenue = 0.25;
    return c;
}

class AdsTestBase : public SceneTest {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Toast::Clear();
        dir = std::make_unique<TempDir>();
        Prefs::Instance().Open(dir->str());
        Prefs::Instance().DeleteAll();
        AnalyticsService::Instance().Open(dir->str());
        AdNetworkSettings primary;
        primary.name = "house";
        primary.initSeconds = 0.5f;
        primary.loadSeconds = 1;
        primary.fillRate = 1;
        AdNetworkSettings fallback = primary;
        fallback.name = "backup";
        fallback.fillRate = 0;  // tests that go through the fallback make it fill
        content.inventory.primary = primary;
        content.inventory.fallback = fallback;
        content.inventory.cards = {
            TestCard("all", {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                             AdFormat::Rectangle, AdFormat::AppOpen})};
        content.remoteConfig = WriteFile("remote.json", R"({"ads_interval_android": 25})");
    }
    void TearDown() override {
        scene.reset();
        RemoteConfigControl::instance().Stop();
        MainThreadQueue::Instance().Clear();
        AdsManager::instance().Reset();
        GoogleMobileAdsManager::instance().Reset();
        AppOpenAdManager::instance().Reset();
        RemoteConfigControl::instance().Reset();
        HouseAdNetwork::Primary().Configure({}, {});
        HouseAdNetwork::Fallback().Configure({}, {});
        Time::Reset();
        Input::Reset();
        Toast::Clear();
        AnalyticsService::Instance().Open("");
        Prefs::Instance().Open("");
        dir.reset();
    }

    // The scene with the facade set up as a game scene sets it up.
    void Launch(LaunchSettings options = {}) {
        scene = std::make_unique<Scene>();
        SetupAds(*scene, content, options);
        overlay = scene->FindObjectOfType<AdOverlay>(true);
    }
    // Launched, past the first win and the tutorial, with every primary format loaded.
    void LaunchReady() {
        PastTheGates();
        Launch();
        ASSERT_TRUE(RunUntil([] { return Primary().IsReady(AdFormat::Rectangle); }, 600));
    }
    static void PastTheGates() {
        Prefs::Instance().SetInt(PrefKey::doneAds, 1);
        Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
    }

    static HouseAdNetwork& Primary() { return HouseAdNetwork::Primary(); }
    static HouseAdNetwork& Fallback() { return HouseAdNetwork::Fallback(); }
    static AdsManager& Ads() { return AdsManager::instance(); }

    // The overlay's close button pressed as a finger would, once it is offered.
    bool PressClose() {
        if (!overlay || !overlay->btnClose->node().activeInHierarchy()) return false;
        Tap(overlay->btnClose->GetNode());
        return true;
    }
    // Frames until the close button is offered, then pressed.
    void WaitAndClose() {
        ASSERT_TRUE(RunUntil([this] { return overlay->btnClose->node().activeInHierarchy(); }, 1200));
        ASSERT_TRUE(PressClose());
    }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        std::string path = dir->str() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // The analytics log's lines whose name is `name`.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir->str() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["name"] == name) out.push_back(j);
        }
        return out;
    }

    std::unique_ptr<TempDir> dir;
    AdsContent content;
    AdOverlay* overlay = nullptr;
};

}  // namespace ll::test
