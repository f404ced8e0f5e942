#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Time.h"

namespace ll {

// Remote settings that steer the ads and the loading screen. Each value is
// cached in the preferences under its own name and read from there at start;
// a fetch from the settings source (a JSON file) runs on a worker thread and
// hands its result to the main thread, which activates and caches it.
class RemoteConfigControl {
  public:
    static RemoteConfigControl& instance();
    RemoteConfigControl();
    ~RemoteConfigControl() { Stop(); }

    int appOpenAds = 1;             // 0 disables app-open ads
    int time_load_startapp = 6;     // seconds added to the loading screen's base of 3 s
    int ads_interval_android = 25;  // minimum real-time seconds between two interstitials
    int android_mrec_on = 1;        // 0 disables the rectangle ad

    std::function<void()> OnFetchDone;
    bool isDataFetched = false;
    // True until the loading screen is past (or app-open ads are disabled).
    bool isStart = true;
    // The analytics service's start-up: ours is a local log, up at once.
    bool isAnalyticsReady = false;
    std::string analyticsStatus = "not started";

    // Wall-clock seconds a fetch may take before it is given up: a source is
    // slow in the world's time, whatever pace a headless run simulates.
    float fetchTimeout = 10;
    // A second fetch sooner than this after a successful one is throttled.
    float minimumFetchInterval = 3600;

    // Back to the defaults with nothing fetched (a new scene); waits for a
    // fetch in flight.
    void Reset();
    // Reads the cached values (defaults where none), then fetches from `source`.
    void Start(const std::string& source);
    void FetchAsync();
    // Main thread, once a frame: the fetch timeout.
    void Tick();
    // Waits for the worker (scene teardown, exit).
    void Stop();
    const std::string& source() const { return source_; }
    // A fetch is out and its answer not yet taken.
    bool FetchPending() const { return pending_; }
    // Test support: the thread the last fetch read its source on.
    std::thread::id lastFetchThread() const { return fetchThread_; }

  private:
    struct Fetched;
    void ReadCached();
    void Apply(const Fetched& result, int generation);

    std::string source_;
    std::thread worker_;
    int generation_ = 0;
    bool pending_ = false;
    std::chrono::steady_clock::time_point fetchStarted_{};
    TimePoint lastSuccess_ = -1;
    std::thread::id fetchThread_{};
};

}  // namespace ll
