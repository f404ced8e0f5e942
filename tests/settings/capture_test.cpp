#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/ui/PopupSetting.h"
#include "game/ui/Views.h"
#include "support/GameCapture.h"

namespace ll {
namespace {

using test::CaptureGame;

void Capture(const std::string& file, std::function<void(UIManager&)> step) {
    CaptureGame(std::string(std::getenv("LL_SETTINGS_CAPTURE_DIR")) + "/" + file, std::move(step));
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
