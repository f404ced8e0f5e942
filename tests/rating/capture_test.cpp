#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Options.h"
#include "engine/render/App.h"
#include "game/framework/Master.h"
#include "game/load/GameScene.h"
#include "game/ui/RateUs.h"
#include "game/ui/Views.h"
#include "support/AfterBoot.h"

namespace ll {
namespace {

using test::AfterBoot;

struct Shot {
    const char* name;
    std::function<void(UIManager&)> step;
};

// Writes pictures of the rating popup in the real game scene for a look by
// eye. Set LL_RATING_CAPTURE_DIR to a folder to run it.
TEST(RatingCapture, WritesThePopup) {
    const char* dir = std::getenv("LL_RATING_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_RATING_CAPTURE_DIR to write the pictures";
    const Shot shots[] = {
        {"fresh", [](UIManager& ui) { ui.ShowPopup<RateUs>(); }},
        {"four_stars",
         [](UIManager& ui) {
             if (auto* rate = ui.ShowPopup<RateUs>()) rate->btnArray[3]->Press();
         }},
    };
    for (const Shot& shot : shots) {
        std::filesystem::path data = std::filesystem::temp_directory_path() / "ll_rating_capture";
        std::filesystem::remove_all(data);
        Options options;
        options.headless = true;
        options.frames = 150;
        options.dataDir = data.string();
        options.capture = std::string(dir) + "/rating_" + shot.name + ".png";
        App app;
        ASSERT_TRUE(app.Init(options));
        GameBootstrap boot;
        ASSERT_TRUE(boot.Prepare(options, app.ContentDir()));
        int code = app.Run([&](Scene& scene, App&) {
            BuildGameScene(scene, boot, options);
            scene.CreateNode("AfterBoot")->AddComponent<AfterBoot>()->step = shot.step;
        });
        EXPECT_EQ(code, 0);
        std::filesystem::remove_all(data);
    }
}

}  // namespace
}  // namespace ll
