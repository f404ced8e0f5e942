#pragma once
// For tests that run the real game scene headless: a data folder of their own
// and the start-up a run makes before it builds the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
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

namespace ll::test {

// An empty folder under the system's temp folder, one per test process and tag.
inline std::filesystem::path FreshDataDir(const std::string& tag) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ll_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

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

// Quits the scene as the app would, then leaves nothing behind for the next test:
// the log level, the preference store, the input queue and the data folder.
inline void EndGame(std::unique_ptr<Scene>& scene, const std::filesystem::path& dir) {
    if (scene) scene->ApplicationQuit();
    scene.reset();
    Log::SetMinLevel(LogLevel::Info);
    Prefs::Instance().Open("");
    Input::Reset();
    std::filesystem::remove_all(dir);
}

// A fixture that drives the real game scene a frame at a time; the test's SetUp
// fills `dir`, `boot` and `scene`.
class GameSceneTest : public ::testing::Test {
  protected:
    void TearDown() override { EndGame(scene, dir); }
    void Frame() { scene->Frame(1 / 60.0f); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // A key pressed and let go as a player would, two frames each way.
    void TapKey(Key k) {
        Input::InjectKey(k, true);
        Run(2);
        Input::InjectKey(k, false);
        Run(2);
    }

    std::filesystem::path dir;
    GameBootstrap boot;
    std::unique_ptr<Scene> scene;
};

}  // namespace ll::test
