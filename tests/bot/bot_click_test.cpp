// The bot's press of a button: a down and an up through the real input path,
// and only on a button a finger could press now.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/bot/BotFinger.h"
#include "ui/ui_fixture.h"

using namespace ll;

namespace {

// Puts one button on the canvas and counts the presses and clicks that reach it. The members are
// public because the case functions below work on a BotClickTest reference from outside the
// class's own code.
class BotClickTest : public test::UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        node = Box("Button", {600, 300}, {200, 120});
        button = node->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        button->onPointerDown.AddListener([this](const PointerEventData&) { ++downs; });
    }
    // Steps the click once a frame; the frame on which the up was sent, or -1.
    int Run(int frames) {
        for (int f = 0; f < frames; ++f) {
            // The finger first catches up with what the input did in the last frame, so Step
            // decides on its present state.
            finger.Sync();
            // Returns before another Frame, so the up has been sent but not yet applied; the
            // caller must run one more frame to see the click.
            if (click.Step(button)) return f;
            Frame();
        }
        return -1;
    }
    using UiTest::Box;

    Node* node = nullptr;
    Button* button = nullptr;
    int clicks = 0, downs = 0;
    BotFinger finger{42};
    // Built from finger, so it has to be declared after it.
    BotClick click{finger};
};

}  // namespace

// The run stops with the up still queued, which lets the test see one down and no click, then the
// click one frame later.
TEST_F(BotClickTest, OneDownAndOneUpAtTheCentreGiveOneClick) {
    Frame();
    const int upAt = Run(20);
    ASSERT_GE(upAt, 0);
    EXPECT_EQ(downs, 1) << "the down reached the button on the frame after it was sent";
    EXPECT_EQ(clicks, 0) << "no click before the up is applied";
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(finger.IsDown());
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_EQ(clicks, 1) << "a finished click does not repeat by itself";
}

// Each case spoils one condition for a press and then gives the bot 30 frames, in which it must
// send nothing at all.
TEST_F(BotClickTest, AButtonAFingerCouldNotPressIsNeverTouched) {
    struct Case {
        const char* what;
        void (*spoil)(BotClickTest&);
    } cases[] = {
        {"not interactable", [](BotClickTest& t) { t.button->SetInteractable(false); }},
        {"switched off", [](BotClickTest& t) { t.button->SetEnabled(false); }},
        {"covered by a panel drawn over it",
         [](BotClickTest& t) {
             t.Box("Cover", {600, 300}, {400, 400});
         }},
        {"its popup still fading in",
         [](BotClickTest& t) { t.node->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"its popup letting touches through",
         [](BotClickTest& t) { t.node->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"scaled to nothing (still growing in)",
         [](BotClickTest& t) {
             t.node->SetLocalScale({0, 0});
         }},
    };
    for (const Case& c : cases) {
        // A fresh canvas and button for each case, or one case's spoiling would carry into the
        // next. The counters are not reset, and stay at zero as long as no case lets a press
        // through.
        TearDown();
        SetUp();
        c.spoil(*this);
        Frame();
        EXPECT_EQ(Run(30), -1) << c.what;
        EXPECT_FALSE(finger.IsDown()) << c.what;
        EXPECT_EQ(downs + clicks, 0) << c.what;
    }
}

// The button moves 20 units a frame for 12 frames, and Step has to hold back all the while. Once
// it stays put, the same click goes through within 20 frames.
TEST_F(BotClickTest, ASlidingButtonIsPressedOnlyOnceItRests) {
    Frame();
    auto* rect = node->GetComponent<UIRect>();
    for (int f = 0; f < 12; ++f) {
        rect->SetAnchoredPosition({600.0f + 20.0f * static_cast<float>(f), 300});
        finger.Sync();
        ASSERT_FALSE(click.Step(button));
        EXPECT_FALSE(finger.IsDown()) << "pressed while sliding, frame " << f;
        Frame();
    }
    ASSERT_GE(Run(20), 0);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(BotClickTest, AFingerLiftedByTheInputIsForgotten) {
    finger.Down(Win({600, 300}));
    Frame();
    finger.Sync();
    ASSERT_TRUE(finger.IsDown());
    // Lifts the finger without BotFinger's doing, so only the Sync after the next frame can tell
    // it that it is no longer down.
    Input::ReleaseAll();  // the window lost the focus
    Frame();
    finger.Sync();
    EXPECT_FALSE(finger.IsDown());
}
