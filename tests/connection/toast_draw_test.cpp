// The toast line as the player sees it: a dark pill near the bottom that
// goes when its time is up.
#include <gtest/gtest.h>

#include "engine/services/Toast.h"
#include "support/Offscreen.h"
#include "ui/ui_fixture.h"

using namespace ll;

namespace {

class ToastDrawTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Toast::Clear();
        ASSERT_TRUE(target.ok());
        // A white screen under a strip near the bottom.
        Box("Back", {960, 540}, {1920, 1080})->GetComponent<Image>()->raycastTarget = false;
        line = scene->CreateNode("ToastLine", canvasNode);
        line->AddComponent<UIRect>()->Place({0.5f, 0}, {1400, 120}, {0, 150});
        line->AddComponent<ToastView>();
    }
    void TearDown() override {
        Toast::Clear();
        UiTest::TearDown();
    }
    void Draw() { target.Draw(*canvas); }
    int Luma(Vec2 canvasPoint) const { return target.Luma(canvasPoint); }

    test::Offscreen target{960, 540};
    Node* line = nullptr;
};

TEST_F(ToastDrawTest, APillAroundTheLineNearTheBottomUntilItsTimeIsUp) {
    Draw();
    EXPECT_GT(Luma({960, 180}), 200) << "no toast: nothing drawn";

    Toast::Show("Ads not ready yet!");
    Time::unscaledTime = 1;  // past the fade-in
    Draw();
    // Above the text, inside the pill's padding; and well clear of its ends.
    EXPECT_LT(Luma({960, 150 + 34}), 60) << "the dark pill";
    EXPECT_GT(Luma({960, 150 + 80}), 200) << "no taller than the line";
    EXPECT_GT(Luma({960 - 680, 150}), 200) << "sized to the text, not the strip";

    Time::unscaledTime = 2.6f;
    Draw();
    EXPECT_GT(Luma({960, 150 + 34}), 200) << "gone after its 2.5 s";
}

}  // namespace
