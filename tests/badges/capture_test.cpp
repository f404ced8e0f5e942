#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Options.h"
#include "engine/render/App.h"
#include "engine/ui/Button.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/load/GameScene.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "support/AfterBoot.h"

namespace ll {
namespace {

using test::AfterBoot;

// Writes a picture of the paused HUD with both kinds of badge lit, in the real
// game scene, for a look by eye. Set LL_BADGES_CAPTURE_DIR to a folder to run it.
TEST(BadgesCapture, WritesThePausedHud) {
    const char* dir = std::getenv("LL_BADGES_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_BADGES_CAPTURE_DIR to write the picture";
    std::filesystem::path data = std::filesystem::temp_directory_path() / "ll_badges_capture";
    std::filesystem::remove_all(data);
    Options options;
    options.headless = true;
    options.frames = 150;
    options.width = 1280;
    options.height = 720;
    options.dataDir = data.string();
    options.capture = std::string(dir) + "/badges_paused.png";
    App app;
    ASSERT_TRUE(app.Init(options));
    GameBootstrap boot;
    ASSERT_TRUE(boot.Prepare(options, app.ContentDir()));
    int code = app.Run([&](Scene& scene, App&) {
        BuildGameScene(scene, boot, options);
        scene.CreateNode("AfterBoot")->AddComponent<AfterBoot>()->step = [](UIManager& ui) {
            if (auto* gm = GameManager::Instance(); gm && gm->uiNotification) {
                gm->uiNotification->ShowNotiGun(true);
                gm->uiNotification->ShowNotiMelee(true);
            }
            ui.HideScreen<ScreenHome>();
            if (auto* hud = ui.ShowScreen<ScreenInGame>()) hud->OnBtnPauseClick();
        };
    });
    EXPECT_EQ(code, 0);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace ll
