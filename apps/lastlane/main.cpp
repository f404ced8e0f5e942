// lastlane: the game's one executable.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ll::Options options;
    ll::ParseResult parsed = ll::ParseOptions(args, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "lastlane: %s\n%s", parsed.error.c_str(), ll::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ll::UsageText().c_str(), stdout);
        return 0;
    }
    ll::Log::SetMinLevel(options.logLevel);
    if (options.seed) ll::Random::Seed(*options.seed);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!options.headless) {
        std::fprintf(stderr, "lastlane: the window is not built yet; run with --headless\n");
        return 1;
    }

    ll::Time::Reset();
    ll::Scene scene;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; !g_quit && (options.frames < 0 || frame < options.frames); ++frame) scene.Frame(dt);
    scene.ApplicationQuit();
    return 0;
}
