// The ad facade's share of a frame once its ads are loaded: the driver, both
// house networks, the facades' waits and the overlay. While no full-screen ad
// shows (with or without the banner up) a frame must not allocate at all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSetup.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/data/SaveKey.h"

using namespace ll;

namespace {

constexpr float FRAME = 1 / 60.0f;

// The shipped inventory on a scene of its own, every format loaded.
struct AdsScene {
    Scene scene;
    std::string dataDir;

    explicit AdsScene(bool banner) {
        Log::SetEnabled(false);
        Time::Reset();
        dataDir = (std::filesystem::temp_directory_path() / "ll_ads_bench").string();
        std::filesystem::create_directories(dataDir);
        Prefs::Instance().Open(dataDir);
        Prefs::Instance().DeleteAll();
        Prefs::Instance().SetInt(PrefKey::doneAds, 1);
        AnalyticsService::Instance().Open("");
        AdsContent content;
        std::vector<std::string> errors;
        ReadAdsContent(SourceContentDir(), content, errors);
        SetupAds(scene, content, LaunchSettings{});
        if (banner) AdsManager::instance().ShowBanner();
        // Loads, the remote fetch and the first impressions are done well within this.
        for (int i = 0; i < 60 * 30; ++i) scene.Frame(FRAME);
        // The fetch answers on the world's clock: its one-off work is not a frame's.
        for (int i = 0; i < 5000 && RemoteConfigControl::instance().FetchPending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scene.Frame(FRAME);
        }
        scene.Frame(FRAME);
    }
    ~AdsScene() {
        RemoteConfigControl::instance().Stop();
        Prefs::Instance().Open("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Log::SetEnabled(true);
    }
};

void RunFrames(benchmark::State& state, bool banner) {
    AdsScene s(banner);
    uint64_t frames = 0;
    ll::bench::AllocationCounter::TraceSites(true);
    ll::bench::AllocationCounter::Start();
    for (auto _ : state) {
        s.scene.Frame(FRAME);
        ++frames;
    }
    ll::bench::AllocationCounter::Stop();
    const uint64_t allocations = ll::bench::AllocationCounter::Count();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["banner_up"] = benchmark::Counter(AdsManager::instance().isBannerShowing ? 1 : 0);
    if (allocations != 0) {
        ll::bench::AllocationCounter::PrintSites(stderr, 5);
        state.SkipWithError("the ads allocated while no full-screen ad showed");
    }
    ll::bench::AllocationCounter::TraceSites(false);
    ll::bench::AllocationCounter::ClearSites();
}

void BM_AdsFramesNothingShown(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_AdsFramesNothingShown);

void BM_AdsFramesBannerUp(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_AdsFramesBannerUp);

}  // namespace
BENCHMARK_MAIN();
