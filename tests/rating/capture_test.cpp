#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/ui/RateUs.h"
#include "game/ui/Views.h"
#include "support/GameCapture.h"

namespace ll {
namespace {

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
    for (const Shot& shot : shots)
        test::CaptureGame(std::string(dir) + "/rating_" + shot.name + ".png", shot.step);
}

}  // namespace
}  // namespace ll
