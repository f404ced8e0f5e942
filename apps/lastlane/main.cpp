// lastlane: the game's one executable.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/core/Random.h"
#include "engine/render/App.h"
#include "engine/render/RenderLab.h"

namespace {
void OnSignal(int) {
    ll::App::RequestQuitFromSignal();
}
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

    ll::App::SetupFn setup;
    if (!options.lab.empty()) {
        if (options.lab != "render") {
            std::fprintf(stderr, "lastlane: unknown lab '%s' (known: render)\n", options.lab.c_str());
            return 2;
        }
        setup = ll::SetupRenderLab;
    }

    ll::App app;
    if (!app.Init(options)) return 1;
    return app.Run(setup);
}
