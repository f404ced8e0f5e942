// Boot to the first frame, headless, from a fresh data folder: the sprites, the
// content (sounds among it), the data folder, the game scene and its first frame,
// each timed, as the median of several runs in fresh processes (a process loads
// its content once). Also the whole program, `lastlane --headless --frames 1`,
// timed from outside when it sits beside this bench.
//
//   boot_bench [--runs N]     (default 9)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/App.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"

using namespace ll;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::array<const char*, 5> PHASES = {"sprites", "content", "data folder", "scene", "first frame"};

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::filesystem::path FreshDataDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("ll_boot_bench_") + tag + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// One boot in this process; prints the phase times on one line.
int BootOnce() {
    Log::SetMinLevel(LogLevel::Error);
    const std::filesystem::path dataDir = FreshDataDir("once");
    LaunchSettings options;
    options.headless = true;
    options.dataDir = dataDir.string();
    const std::string content = SourceContentDir();
    std::array<double, PHASES.size()> ms{};
    const auto t0 = Clock::now();
    App::LoadSprites(content);
    const auto t1 = Clock::now();
    GameBootstrap boot;
    if (!boot.PrepareContent(options, content)) {
        std::fprintf(stderr, "boot_bench: broken content\n%s", FormatContentErrors(boot.errors).c_str());
        return 1;
    }
    const auto t2 = Clock::now();
    boot.OpenData(options);
    const auto t3 = Clock::now();
    Time::Reset();
    {
        Scene scene;
        BuildGameScene(scene, boot, options);
        const auto t4 = Clock::now();
        scene.Frame(1.0f / 60);
        const auto t5 = Clock::now();
        ms = {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), Ms(t4, t5)};
        scene.ApplicationQuit();
    }
    for (double m : ms) std::printf("%.3f ", m);
    std::printf("\n");
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}

// Runs a command line and returns its wall time in ms, or a negative number when it failed;
// its standard output is captured into out.
double TimeCommand(const std::string& command, std::string& out) {
    const auto t0 = Clock::now();
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    out.clear();
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    const double ms = Ms(t0, Clock::now());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) return BootOnce();
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: boot_bench [--runs N]\n");
            return 2;
        }
    }
    const std::filesystem::path self = std::filesystem::absolute(argv[0]);
    std::vector<std::vector<double>> phases(PHASES.size());
    std::vector<double> totals;
    for (int r = 0; r < runs; ++r) {
        std::string out;
        if (TimeCommand("'" + self.string() + "' --once", out) < 0) {
            std::fprintf(stderr, "boot_bench: a boot failed\n%s", out.c_str());
            return 1;
        }
        double total = 0;
        const char* at = out.c_str();
        for (auto& list : phases) {
            char* end = nullptr;
            const double v = std::strtod(at, &end);
            list.push_back(v);
            total += v;
            at = end;
        }
        totals.push_back(total);
    }
    std::printf("boot to first frame, headless, median of %d fresh processes:\n", runs);
    for (size_t i = 0; i < PHASES.size(); ++i)
        std::printf("  %-12s %8.2f ms\n", PHASES[i], Median(phases[i]));
    std::printf("  %-12s %8.2f ms\n", "total", Median(totals));

    const std::filesystem::path game = self.parent_path() / "lastlane";
    if (std::filesystem::exists(game)) {
        std::vector<double> walls;
        for (int r = 0; r < runs; ++r) {
            const std::filesystem::path dataDir = FreshDataDir("game");
            std::string out;
            const double ms = TimeCommand("'" + game.string() + "' --headless --frames 1 --data-dir '" +
                                              dataDir.string() + "' >/dev/null 2>&1",
                                          out);
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
            if (ms < 0) {
                std::fprintf(stderr, "boot_bench: %s failed\n", game.c_str());
                return 1;
            }
            walls.push_back(ms);
        }
        std::printf("lastlane --headless --frames 1, whole process: %.2f ms (median of %d)\n", Median(walls),
                    runs);
    }
    return 0;
}
