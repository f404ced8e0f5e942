#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Options.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/framework/Master.h"
#include "game/load/GameScene.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/Views.h"
#include "support/AfterBoot.h"

namespace ll {
namespace {

using test::AfterBoot;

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
    for (const auto& [name, step] : shots) {
        std::filesystem::path data = std::filesystem::temp_directory_path() / "ll_lesson_capture";
        std::filesystem::remove_all(data);
        Options options;
        options.headless = true;
        // Time for the boot, and for the gun's button to light up after the slot.
        options.frames = 260;
        options.width = 1280;
        options.height = 720;
        options.dataDir = data.string();
        options.capture = std::string(dir) + "/lesson_" + name + ".png";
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
}

}  // namespace
}  // namespace ll
