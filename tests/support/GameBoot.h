#pragma once
// For tests that run the real game scene headless: a data folder of their own
// and the start-up a run makes before it builds the scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"
#include "support/SceneDriver.h"
#include "support/TempDir.h"

namespace ll::test {

// Clocks, input and the random generator start afresh, the sprites are read and
// the shipped content is prepared with `options`, which become headless.
inline ::testing::AssertionResult PrepareGame(GameBootstrap& boot, LaunchSettings& options, uint64_t seed) {
    Time::Reset();
    Input::Reset();
    Random::Seed(seed);
    const std::string content = ll::SourceContentDir();
    App::LoadSprites(content);
    options.headless = true;
    if (!boot.Prepare(options, content))
        return ::testing::AssertionFailure() << FormatContentErrors(boot.errors);
    return ::testing::AssertionSuccess();
}

// Leaves nothing behind for the next test: the log level, the preference
// store and the input queue (the scene has quit by then).
inline void ResetAfterGame() {
    Log::SetMinLevel(LogLevel::Info);
    Prefs::Instance().Open("");
    Input::Reset();
}

// A fixture that drives the real game scene a frame at a time from a data
// folder of its own: Prepare, then anything the first launch should find, then
// Launch.
class GameSceneTest : public SceneTest {
  protected:
    // Quits the scene as the app would.
    void TearDown() override {
        if (scene) scene->ApplicationQuit();
        scene.reset();
        ResetAfterGame();
        dir.reset();
    }

    // A fresh data folder for `options` and the content prepared, as a run starts.
    ::testing::AssertionResult Prepare(LaunchSettings& options, uint64_t seed) {
        dir = std::make_unique<TempDir>();
        options.dataDir = dir->str();
        return PrepareGame(boot, options, seed);
    }
    // The game scene built and run until `ready` holds, for at most ten seconds.
    ::testing::AssertionResult Launch(const LaunchSettings& options, const std::function<bool()>& ready) {
        scene = std::make_unique<Scene>();
        BuildGameScene(*scene, boot, options);
        if (!RunUntil(ready, 600)) return ::testing::AssertionFailure() << "not ready after 600 frames";
        return ::testing::AssertionSuccess();
    }

    // Level `level` started from a fresh save on seed 1, as --level does, with only errors
    // logged, and run until `ready` holds.
    ::testing::AssertionResult StartLevel(int level, const std::function<bool()>& ready, bool cheat = false) {
        LaunchSettings options;
        options.level = level;
        options.cheat = cheat;
        Log::SetMinLevel(LogLevel::Error);
        if (auto prepared = Prepare(options, 1); !prepared) return prepared;
        return Launch(options, ready);
    }

    std::unique_ptr<TempDir> dir;
    GameBootstrap boot;
};

}  // namespace ll::test
