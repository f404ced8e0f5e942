#pragma once
#include <functional>

namespace ll {

// Remote settings that steer the ads and the loading screen. Each value is
// cached in the preferences under its own name and read from there at start.
class RemoteConfigControl {
  public:
    static RemoteConfigControl& instance();

    int appOpenAds = 1;             // 0 disables app-open ads
    int time_load_startapp = 6;     // seconds added to the loading screen's base of 3 s
    int ads_interval_android = 25;  // minimum real-time seconds between two interstitials
    int android_mrec_on = 1;        // 0 disables the rectangle ad

    std::function<void()> OnFetchDone;
    bool isDataFetched = false;
    // True until the loading screen is past (or app-open ads are disabled).
    bool isStart = true;
};

}  // namespace ll
