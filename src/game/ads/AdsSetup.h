#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/HouseAds.h"
#include "game/load/LaunchSettings.h"

namespace ll {

class Scene;

// What the ads read of the content: the house networks and their cards
// (data/ads.json) and the remote settings' source named by data/services.json.
struct AdsContent {
    AdInventory inventory;
    std::string remoteConfig;  // a file; empty when none is named
};

// Reads both files; faults go to `errors` as "file: entry: field: what".
void ReadAdsContent(const std::string& contentDir, AdsContent& out, std::vector<std::string>& errors,
                    const std::function<bool(const std::string&)>& spriteExists = {});

// Runs the ad facade once a frame: main-thread work, the networks, the
// facades' waits, and app-open ads when the window comes back.
class AdsDriver : public Component {
  public:
    bool bannerAtBoot = false;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    bool bannerAsked_ = false;
};

// A fresh facade: --no-ads puts it in debug mode, the remote settings are read
// from the cache and fetched, and the networks start (unless in debug mode).
void StartAdServices(const AdsContent& content, const LaunchSettings& options);
// The driver that ticks the facade and the overlay that draws the ads, in
// `scene`. With `bannerAtBoot` the banner is asked for once the game's boot is
// done (a start without a loading screen, which would show it otherwise).
void AttachAds(Scene& scene, bool bannerAtBoot);
// Both, for a new game scene; nothing when `scene` has them already.
void SetupAds(Scene& scene, const AdsContent& content, const LaunchSettings& options);

}  // namespace ll
