#pragma once
#include <string>

namespace ll {

// What the game reads of how it was started. The program fills it from its
// command line; tests and benchmarks fill it directly.
struct LaunchSettings {
    bool headless = false;          // no audio device, no browser, no desktop timers, the network reachable
    std::string dataDir;            // empty: the per-user data folder
    std::string contentDir;         // empty: the installed or source content folder
    int level = 0;                  // 0: stay on the home screen; N: start level N once the boot is done
    bool offline = false;           // the network reports itself unreachable
    bool cheat = false;             // every weapon unlocked, new level records open to 100
    bool statsOverlay = false;      // the debug statistics block starts shown
    bool fpsOverlay = false;        // the debug frame-rate line starts shown
    std::string now;                // "YYYY-MM-DD HH:MM": the local clock, fixed for this run
    bool fromNotification = false;  // started by tapping a notification
    bool noAds = false;             // the ad facade's debug mode: no ad shows, every reward is free
    std::string remoteConfig;       // remote settings source; empty: the one services.json names
};

}  // namespace ll
