#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Options.h"
#include "engine/render/App.h"
#include "game/framework/Master.h"
#include "game/load/GameScene.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/Views.h"
#include "support/AfterBoot.h"

namespace ll {
namespace {

using test::AfterBoot;

void Capture(const std::string& file, std::function<void(UIManager&)> step) {
    const char* dir = std::getenv("LL_SETTINGS_CAPTURE_DIR");
    std::filesystem::path data = std::filesystem::temp_directory_path() / "ll_settings_capture";
    std::filesystem::remove_all(data);
    Options options;
    options.headless = true;
    options.frames = 150;
    options.width = 1280;
    options.height = 720;
    options.dataDir = data.string();
    options.capture = std::string(dir) + "/" + file;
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

// Pictures of the settings popup over the home screen (music switched off)
// and over the pause panel, for a look by eye. Set LL_SETTINGS_CAPTURE_DIR to
// a folder to write them.
TEST(SettingsCapture, WritesThePopupOverHomeAndPause) {
    if (!std::getenv("LL_SETTINGS_CAPTURE_DIR")) GTEST_SKIP() << "set LL_SETTINGS_CAPTURE_DIR";
    Capture("settings_home.png", [](UIManager& ui) {
        if (auto* p = ui.ShowPopup<PopupSetting>()) p->OnBtnMusicClick();
    });
    Capture("settings_paused.png", [](UIManager& ui) {
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) hud->OnBtnPauseClick();
    });
    Capture("settings_over_pause.png", [](UIManager& ui) {
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) {
            hud->OnBtnPauseClick();
            hud->OnBtnSettingClick();
        }
    });
}

}  // namespace
}  // namespace ll
