#pragma once
// For the opt-in picture tests: the real game scene run headless into a PNG,
// with a step (open a popup, pause, unlock a weapon) once the boot is done.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Options.h"
#include "engine/core/Scene.h"
#include "engine/render/App.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/load/GameScene.h"

namespace ll::test {

class AfterBoot : public Component {
  public:
    std::function<void(UIManager&)> step;
    void Update() override {
        if (!step || !Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        auto run = std::move(step);
        step = nullptr;
        run(*UIManager::Instance());
    }
};

// What a picture run starts from: headless, 150 frames (the boot and a fade
// or two), 1280x720.
inline Options CaptureOptions() {
    Options options;
    options.headless = true;
    options.frames = 150;
    options.width = 1280;
    options.height = 720;
    return options;
}

// Runs the game from a fresh data folder and writes its last frame to `file`.
inline void CaptureGame(const std::string& file, std::function<void(UIManager&)> step,
                        Options options = CaptureOptions()) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("ll_capture_" + std::filesystem::path(file).stem().string());
    std::filesystem::remove_all(data);
    options.dataDir = data.string();
    options.capture = file;
    App app;
    ASSERT_TRUE(app.Init(options));
    GameBootstrap boot;
    ASSERT_TRUE(boot.Prepare(options, app.ContentDir()));
    int code = app.Run([&](Scene& scene, App&) {
        BuildGameScene(scene, boot, options);
        scene.CreateNode("AfterBoot")->AddComponent<AfterBoot>()->step = step;
    });
    EXPECT_EQ(code, 0);
    std::filesystem::remove_all(data);
}

}  // namespace ll::test
