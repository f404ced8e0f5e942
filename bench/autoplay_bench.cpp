// The bot plays a range of levels in the real game scene, headless and
// without drawing, from a fresh data folder: the game's frames per second,
// the peak resident memory, and heap allocations per frame once the first
// level is over (every pool it needs has been filled by then), split by the
// kind of level fought (plain waves, each boss) and the frames between
// fights (the win and lose popups, the next level's or the replay's start).
//
//   autoplay_bench [--levels A-B] [--seed N] [--skill NAME] [--log] [--sites [fight|between]]
//   (default 1-10, seed 1, expert; a weaker --skill such as novice takes
//   hits, runs long and may lose, for the lose popup and the replay; --log:
//   the bot's log lines; --sites: where warm frames still allocate, only in
//   frames that start fighting or only in the others when named. The bot's
//   own report lines are formatted between levels and count there.)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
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
#include "game/bot/BotSkill.h"
#include "game/data/GameLevelAsset.h"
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

// A level's kind: the boss templates it brings in, or plain waves.
std::string LevelKind(const GameLevelAsset& levels, int level) {
    std::string kind;
    if (const GameLevelConfig* config = levels.GetConfig(level))
        for (const WaveConfig& wave : config->WaveList)
            for (const BossWaveConfig& boss : wave.bossConfigList)
                if (kind.find(boss.pf) == std::string::npos) kind += (kind.empty() ? "" : " + ") + boss.pf;
    return kind.empty() ? "waves" : kind;
}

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
    enum class SitesOf { All, Fight, Between } sitesOf = SitesOf::All;
    std::string skill;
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
        } else if (std::strcmp(argv[i], "--skill") == 0 && i + 1 < argc) {
            skill = argv[++i];
        } else if (std::strcmp(argv[i], "--sites") == 0) {
            sites = true;
            if (i + 1 < argc && std::strcmp(argv[i + 1], "fight") == 0)
                sitesOf = SitesOf::Fight, ++i;
            else if (i + 1 < argc && std::strcmp(argv[i + 1], "between") == 0)
                sitesOf = SitesOf::Between, ++i;
        } else {
            std::fprintf(stderr,
                         "usage: autoplay_bench [--levels A-B] [--seed N] [--skill NAME] [--log] "
                         "[--sites [fight|between]]\n");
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
    const BotSkill* botSkill = skill.empty() ? nullptr : boot.content.botSkills.Find(skill);
    if (!skill.empty() && !botSkill) {
        std::fprintf(stderr, "autoplay_bench: no bot skill named %s in bot.json\n", skill.c_str());
        return 2;
    }
    bench::AllocationCounter::TraceSites(sites);
    // Per kind of level, in the order first met; reserved so that no tally
    // is added inside a counted frame.
    std::vector<std::pair<std::string, Tally>> kinds;
    kinds.reserve(static_cast<size_t>(last - first + 2));
    for (int level = first; level <= last; ++level) {
        std::string kind = LevelKind(*boot.content.levels, level);
        bool seen = false;
        for (auto& [name, tally] : kinds) seen |= name == kind;
        if (!seen) kinds.emplace_back(std::move(kind), Tally{});
    }
    std::vector<Tally*> kindOf(static_cast<size_t>(last + 1), nullptr);
    for (int level = first; level <= last; ++level)
        for (auto& [name, tally] : kinds)
            if (name == LevelKind(*boot.content.levels, level)) kindOf[static_cast<size_t>(level)] = &tally;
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
        if (botSkill) bot->SetSkill(*botSkill);
        lines.reserve(static_cast<size_t>(last - first + 1));
        bot->onLine = [&](const std::string& line) {
            lines.push_back(line);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        bot->onFinished = [&] { finished = true; };
        const Clock::time_point t0 = Clock::now();
        while (!finished && frames < static_cast<uint64_t>(GAME_SECONDS_MAX / DT)) {
            const bool warm = !lines.empty();
            bool fighting = Fighting();
            // The bot decides its levels in order, each with one line.
            const int level = first + static_cast<int>(lines.size());
            if (sites && sitesOf != SitesOf::All)
                bench::AllocationCounter::TraceSites(fighting == (sitesOf == SitesOf::Fight));
            if (warm) bench::AllocationCounter::Start();
            scene.Frame(DT);
            if (warm) {
                bench::AllocationCounter::Stop();
                const uint64_t n = bench::AllocationCounter::Count(), b = bench::AllocationCounter::Bytes();
                // The frame that ends a fight (the win's or the loss's saves
                // and events) belongs to the way between levels.
                fighting = fighting && Fighting();
                (fighting ? fight : between).Add(n, b);
                if (fighting && level >= first && level <= last)
                    kindOf[static_cast<size_t>(level)]->Add(n, b);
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
    for (const auto& [name, tally] : kinds)
        if (tally.frames)
            std::printf("    %-28s %8llu frames, %.3f allocations a frame, %llu frames with any\n",
                        name.c_str(), static_cast<unsigned long long>(tally.frames), tally.PerFrame(),
                        static_cast<unsigned long long>(tally.framesWithAllocs));
    std::printf("  between levels: %llu frames, %.3f allocations a frame, %llu frames with any\n",
                static_cast<unsigned long long>(between.frames), between.PerFrame(),
                static_cast<unsigned long long>(between.framesWithAllocs));
    if (sites) {
        std::printf("\nwhere warm frames allocate:\n");
        bench::AllocationCounter::PrintSites(stdout, 400);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return finished ? 0 : 1;
}
