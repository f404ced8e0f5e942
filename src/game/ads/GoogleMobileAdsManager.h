#pragma once
#include "engine/core/Time.h"
#include "engine/services/HouseAds.h"
#include "game/ads/AdsManager.h"

namespace ll {

// The second ad network: interstitials when the primary one has none ready,
// and the app-open ads, whose callbacks it hands to AppOpenAdManager.
class GoogleMobileAdsManager {
  public:
    static GoogleMobileAdsManager& instance();

    // Its own interval flag, under the same rule as the primary network's.
    bool doneAdsInterval = true;
    AdsManager::Action actionFullAds;
    int interstitialRetryAttempt = 0;

    void Reset();
    void Init(HouseAdNetwork& network);
    void Tick();
    HouseAdNetwork* network() const { return network_; }

    // Shows its interstitial and keeps `action` for its close; runs `action`
    // at once when the interval has not elapsed or nothing is ready.
    void ShowAdInter(AdsManager::Action action);

  private:
    void LoadInterstitial();
    void OnInterstitialEnded();

    HouseAdNetwork* network_ = nullptr;
    TimePoint loadAt_ = -1;
    TimePoint intervalEnds_ = -1;
};

}  // namespace ll
