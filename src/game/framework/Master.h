#pragma once
#include <functional>
#include <string>

#include "game/data/SaveKey.h"
#include "game/framework/MonoSingleton.h"

namespace ll {

// The boot object: brings the managers up in a fixed order and opens the home screen.
class Master : public MonoSingleton<Master> {
  public:
    static constexpr const char* AUDIO_SAVE = "AUDIO_SAVE";
    bool isMasterLoaded = false;
    bool isMasterReady = false;
    // While on, every weapon counts as unlocked and a new level record opens
    // levels up to 100. Mirrors Cheat::isOn.
    bool IsCheat = false;

    void Initiate() override;

  private:
    Routine Boot();
};

// The small ad facade the game keeps beside the real one and never calls.
class ServiceManager : public MonoSingleton<ServiceManager> {
  public:
    static constexpr const char* NoAdsKey = PrefKey::noAdsService;
    void OnInit() {}
    bool IsNoAds() const;
    void ShowAdUnit(const std::function<void()>& actionDone, const std::string& /*position*/,
                    bool /*ignore_ads_interval*/ = false) {
        if (actionDone) actionDone();
    }
    void ShowRewardVideo(const std::function<void()>& actionDone, const std::string& /*position*/) {
        if (actionDone) actionDone();
    }
    void ShowBanner() {}
    void HideBanner() {}
    void LogEvent(const std::string& /*nameEv*/) {}
    void TryInitAndRequestAd() {}
};

}  // namespace ll
