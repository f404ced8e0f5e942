/*
 * Renders the armory and its details popups in the game scene and writes one PNG for each entry in
 * a table of shots. A shot gives a size and a step that brings the UI into the wanted state, and
 * CaptureGame takes that step along with the options. Nothing is compared, and without the
 * environment variable the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/ui/Views.h"
#include "support/GameCapture.h"

namespace ll {
namespace {

// Shared start of the shots. The unlocks come before the popup is shown, so that the lists sort
// with the won weapons on top.
void OpenArmory(UIManager& ui) {
    if (auto* data = DataManager::Instance()->GetData<DataPlayer>()) {
        data->UnlockWp(WeaponType::MiniGun);
        data->UnlockWp(WeaponType::AXE);
    }
    ui.HideScreen<ScreenHome>();
    auto* armory = ui.GetPopup<PopupArmory>();
    armory->backScreen = ui.GetScreen<ScreenHome>();
    ui.ShowPopup<PopupArmory>();
}

struct Shot {
    // Goes into the file name: "guns" is written as armory_guns.png.
    const char* name;
    int width, height;
    std::function<void(UIManager&)> step;
};

// Writes pictures of the armory and its details popups in the real game scene
// for a look by eye. Set LL_ARMORY_CAPTURE_DIR to a folder to run it.
TEST(ArmoryCapture, WritesThePopups) {
    const char* dir = std::getenv("LL_ARMORY_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_ARMORY_CAPTURE_DIR to write the pictures";
    auto melee = [](UIManager& ui) {
        OpenArmory(ui);
        ui.GetPopup<PopupArmory>()->meleeItem->btnClick->Press();
    };
    const Shot shots[] = {
        {"guns", 1280, 720, OpenArmory},
        {"guns_wide", 1560, 720, OpenArmory},
        {"melee", 1280, 720, melee},
        {"gun_info", 1280, 720,
         [](UIManager& ui) {
             OpenArmory(ui);
             auto* list = ui.GetPopup<PopupArmory>()->selectGun;
             for (ItemSelectGun* cell : list->Cells())
                 if (cell->config.type == WeaponType::AKM) cell->btnInfo->Press();
         }},
        {"melee_info", 1280, 720,
         [](UIManager& ui) {
             // Fills the popup straight from the asset, so no melee cell has to be found or
             // pressed.
             OpenArmory(ui);
             if (auto* info = ui.ShowPopup<PopupMeleeInfo>())
                 if (auto* assets = DataManager::Instance()->GetAsset<MeleeInfoAsset>())
                     info->SetInfo(*assets->GetConfig(WeaponType::MURAMASA));
         }},
    };
    for (const Shot& shot : shots) {
        // Taken anew for each shot, so one shot's size cannot carry over to the next.
        Options options = test::CaptureOptions();
        options.width = shot.width;
        options.height = shot.height;
        test::CaptureGame(std::string(dir) + "/armory_" + shot.name + ".png", shot.step, options);
    }
}

}  // namespace
}  // namespace ll
