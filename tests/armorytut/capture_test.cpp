#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/Views.h"
#include "support/GameCapture.h"

namespace ll {
namespace {

// As the first visit after the first-run tutorial: its loadout, the armory from home.
void OpenArmory(UIManager& ui) {
    Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
    if (auto* data = DataManager::Instance()->GetData<DataPlayer>()) data->OnPassTutorial();
    ui.HideScreen<ScreenHome>();
    auto* armory = ui.GetPopup<PopupArmory>();
    armory->backScreen = ui.GetScreen<ScreenHome>();
    ui.ShowPopup<PopupArmory>();
}

// Writes pictures of the armory's second-gun lesson (the slot lit, then the
// gun) in the real game scene for a look by eye. Set LL_LESSON_CAPTURE_DIR to
// a folder to run it.
TEST(LessonCapture, WritesBothSteps) {
    const char* dir = std::getenv("LL_LESSON_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_LESSON_CAPTURE_DIR to write the pictures";
    const std::pair<const char*, std::function<void(UIManager&)>> shots[] = {
        {"slot", OpenArmory},
        {"gun",
         [](UIManager& ui) {
             OpenArmory(ui);
             ui.GetPopup<PopupArmory>()->secondaryItem->btnClick->Press();
         }},
    };
    Options options = test::CaptureOptions();
    // Time for the boot, and for the gun's button to light up after the slot.
    options.frames = 260;
    for (const auto& [name, step] : shots)
        test::CaptureGame(std::string(dir) + "/lesson_" + name + ".png", step, options);
}

}  // namespace
}  // namespace ll
