#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "game/framework/GameManager.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "support/GameCapture.h"

namespace ll {
namespace {

// Writes a picture of the paused HUD with both kinds of badge lit, in the real
// game scene, for a look by eye. Set LL_BADGES_CAPTURE_DIR to a folder to run it.
TEST(BadgesCapture, WritesThePausedHud) {
    const char* dir = std::getenv("LL_BADGES_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_BADGES_CAPTURE_DIR to write the picture";
    test::CaptureGame(std::string(dir) + "/badges_paused.png", [](UIManager& ui) {
        if (auto* gm = GameManager::Instance(); gm && gm->uiNotification) {
            gm->uiNotification->ShowNotiGun(true);
            gm->uiNotification->ShowNotiMelee(true);
        }
        ui.HideScreen<ScreenHome>();
        if (auto* hud = ui.ShowScreen<ScreenInGame>()) hud->OnBtnPauseClick();
    });
}

}  // namespace
}  // namespace ll
