// The bot plays a range of levels in the real game scene, headless and
// without drawing, from a fresh data folder: the game's frames per second,
// the peak resident memory, and heap allocations per frame once the first
// level is over (every pool it needs has been filled by then), split into
// frames of fighting and frames between levels.
//
//   autoplay_bench [--levels A-B] [--seed N] [--log] [--sites]
//   (default 1-10, seed 1; --log: the bot's log lines; --sites: where warm frames still allocate)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/App.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BotReport.h"
#include "game/framework/GameManager.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"
#include "game/player/Player.h"

using namespace ll;

namespace {

constexpr float DT = 1.0f / 60;  // the headless program's frame
constexpr int GAME_SECONDS_MAX = 60 * 60 * 3;

using Clock = std::chrono::steady_clock;

struct Tally {
    uint64_t frames = 0, allocs = 0, bytes = 0, framesWithAllocs = 0;
    void Add(uint64_t n, uint64_t b) {
        ++frames;
        allocs += n;
        bytes += b;
        framesWithAllocs += n > 0;
    }
    double PerFrame() const { return frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0; }
};

bool Fighting() {
    if (!GameManager::HasInstance()) return false;
    GameManager* gm = GameManager::Instance();
    Player* p = gm->GetPlayer();
    return p && p->isActive && !p->isDead && !gm->isEndGame && Time::timeScale > 0;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1, last = 10;
    uint64_t seed = 1;
    bool log = false;
    bool sites = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
            if (!ParseLevelRange(argv[++i], first, last)) {
                std::fprintf(stderr, "autoplay_bench: --levels needs a range such as 1-10\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--log") == 0) {
            log = true;
        } else if (std::strcmp(argv[i], "--sites") == 0) {
            sites = true;
        } else {
            std::fprintf(stderr, "usage: autoplay_bench [--levels A-B] [--seed N] [--log] [--sites]\n");
            return 2;
        }
    }
    Log::SetMinLevel(log ? LogLevel::Info : LogLevel::Error);
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("ll_autoplay_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);

    LaunchSettings options;
    options.headless = true;
    options.level = first;
    options.dataDir = dataDir.string();
    const std::string content = ll::SourceContentDir();
    App::LoadSprites(content);
    GameBootstrap boot;
    if (!boot.Prepare(options, content)) {
        std::fprintf(stderr, "autoplay_bench: broken content\n%s", FormatContentErrors(boot.errors).c_str());
        return 1;
    }

    Time::Reset();
    Random::Seed(seed);
    bench::AllocationCounter::TraceSites(sites);
    Tally fight, between;
    uint64_t frames = 0;
    double seconds = 0;
    bool finished = false;
    std::vector<std::string> lines;
    {
        Scene scene;
        BuildGameScene(scene, boot, options);
        auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
        bot->settings.firstLevel = first;
        bot->settings.lastLevel = last;
        bot->onLine = [&](const std::string& line) {
            lines.push_back(line);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        bot->onFinished = [&] { finished = true; };
        const Clock::time_point t0 = Clock::now();
        while (!finished && frames < static_cast<uint64_t>(GAME_SECONDS_MAX / DT)) {
            const bool warm = !lines.empty();
            const bool fighting = Fighting();
            if (warm) bench::AllocationCounter::Start();
            scene.Frame(DT);
            if (warm) {
                bench::AllocationCounter::Stop();
                (fighting ? fight : between)
                    .Add(bench::AllocationCounter::Count(), bench::AllocationCounter::Bytes());
            }
            ++frames;
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        scene.ApplicationQuit();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("\nlevels %d-%d, seed %llu: %s after %llu frames (%.0f game s)\n", first, last,
                static_cast<unsigned long long>(seed), finished ? "done" : "NOT done",
                static_cast<unsigned long long>(frames), static_cast<double>(frames) * DT);
    std::printf("frames per second, no drawing: %.0f (%.3f ms a frame)\n",
                static_cast<double>(frames) / seconds, 1000 * seconds / static_cast<double>(frames));
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    std::printf("after the first level:\n");
    std::printf(
        "  fighting: %llu frames, %.3f allocations a frame, %llu frames with any (%.0f bytes a frame)\n",
        static_cast<unsigned long long>(fight.frames), fight.PerFrame(),
        static_cast<unsigned long long>(fight.framesWithAllocs),
        fight.frames ? static_cast<double>(fight.bytes) / static_cast<double>(fight.frames) : 0.0);
    std::printf("  between levels: %llu frames, %.3f allocations a frame, %llu frames with any\n",
                static_cast<unsigned long long>(between.frames), between.PerFrame(),
                static_cast<unsigned long long>(between.framesWithAllocs));
    if (sites) {
        std::printf("\nwhere warm frames allocate:\n");
        bench::AllocationCounter::PrintSites(stdout, 12);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return finished ? 0 : 1;
}
