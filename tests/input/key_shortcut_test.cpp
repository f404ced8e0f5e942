// Keys that press UI controls through the pointer path, and the rule that a
// control's own graphic always stops the pointer.
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/input/Gamepad.h"
#include "engine/ui/KeyShortcut.h"
#include "ui/ui_fixture.h"

namespace ll::test {

class KeyShortcutTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        clicks = downs = ups = backDowns = backUps = 0;
        // A full-screen touch area behind a button, as on the in-game screen.
        back = Box("Back", {960, 540}, {1920, 1080});
        auto* area = back->AddComponent<PointerListener>();
        area->onDown.AddListener([this](const PointerEventData& e) {
            ++backDowns;
            backAt = e.position;
        });
        area->onUp.AddListener([this](const PointerEventData&) { ++backUps; });
        btnNode = Box("Button", {300, 300}, {100, 100});
        button = btnNode->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        button->onPointerDown.AddListener([this](const PointerEventData&) { ++downs; });
        button->onPointerUp.AddListener([this](const PointerEventData&) { ++ups; });
        shortcut = btnNode->AddComponent<KeyShortcut>();
        shortcut->key = Key::B;
    }

    // The mouse moving with no button down, as SDL reports it.
    static void MouseAt(Vec2 canvasPoint) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        const Vec2 w = Win(canvasPoint);
        e.motion.x = static_cast<Sint32>(w.x);
        e.motion.y = static_cast<Sint32>(w.y);
        Input::HandleSdlEvent(e, Input::viewport());
    }
    void Cover() { Box("Panel", {960, 540}, {1920, 1080}); }
    void SetKey(Key k, bool down) {
        Input::InjectKey(k, down);
        Frame();
    }
    void TapKey(Key k) {
        SetKey(k, true);
        SetKey(k, false);
    }

    Node* back = nullptr;
    Node* btnNode = nullptr;
    Button* button = nullptr;
    KeyShortcut* shortcut = nullptr;
    int clicks = 0, downs = 0, ups = 0, backDowns = 0, backUps = 0;
    Vec2 backAt{};
};

// The key does what a finger on the button's centre could do at that moment.
TEST_F(KeyShortcutTest, AKeyPressesItsControlOnlyWhereAFingerWouldReachIt) {
    struct Case {
        const char* what;
        std::function<void(KeyShortcutTest&)> setUp;
        int clicks;
    };
    const Case cases[] = {
        {"usable", [](KeyShortcutTest&) {}, 1},
        {"not interactable", [](KeyShortcutTest& t) { t.button->SetInteractable(false); }, 0},
        {"switched off", [](KeyShortcutTest& t) { t.button->SetEnabled(false); }, 0},
        {"hidden", [](KeyShortcutTest& t) { t.btnNode->SetActive(false); }, 0},
        {"covered", [](KeyShortcutTest& t) { t.Cover(); }, 0},
        {"in a view that takes no touch",
         [](KeyShortcutTest& t) { t.btnNode->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0},
        {"not allowed now", [](KeyShortcutTest& t) { t.shortcut->allowed = [] { return false; }; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.setUp(*this);
        TapKey(Key::B);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(backDowns, 0) << "a key never falls through to what lies behind";
        TapKey(Key::C);
        EXPECT_EQ(clicks, c.clicks) << "other keys do nothing";
    }
}

// Held, the key is a held finger: down on the press, up and click on the release.
TEST_F(KeyShortcutTest, AHeldKeyIsAHeldFinger) {
    SetKey(Key::B, true);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(shortcut->IsHeld());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(downs, 1) << "no repeat while held";
    EXPECT_EQ(clicks, 0);
    SetKey(Key::B, false);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);

    // Covered while held: the release lands, the click does not.
    SetKey(Key::B, true);
    Cover();
    SetKey(Key::B, false);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(clicks, 1);

    // Disabling the shortcut while held lets go.
    TearDown();
    SetUp();
    SetKey(Key::B, true);
    shortcut->SetEnabled(false);
    EXPECT_EQ(ups, 1);
    const int clicked = clicks;
    SetKey(Key::B, false);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, clicked);
}

// A touch-area key presses under the mouse: only when the mouse is over the
// area itself, and it follows the mouse while held.
TEST_F(KeyShortcutTest, AMouseKeyPressesTheAreaUnderTheMouseOnly) {
    auto* fire = back->AddComponent<KeyShortcut>();
    fire->key = Key::F;
    fire->atMouse = true;
    MouseAt({1200, 600});
    SetKey(Key::F, true);
    EXPECT_EQ(backDowns, 1);
    EXPECT_NEAR(backAt.x, 1200, 1e-3f);
    SetKey(Key::F, false);
    EXPECT_EQ(backUps, 1);

    // Over the button the press would be the button's: the fire key does nothing.
    MouseAt({300, 300});
    TapKey(Key::F);
    EXPECT_EQ(backDowns, 1);
    EXPECT_EQ(clicks, 0);
}

// A press on a button that is off, with its graphic set not to catch (a bomb
// button in cool-down), goes nowhere instead of to the area behind it.
TEST_F(KeyShortcutTest, APressOnAnOffButtonNeverReachesWhatLiesBehind) {
    button->SetEnabled(false);
    btnNode->GetComponent<Image>()->raycastTarget = false;
    Tap({300, 300});
    EXPECT_EQ(backDowns, 0);
    EXPECT_EQ(clicks, 0);
    Tap({600, 600});
    EXPECT_EQ(backDowns, 1) << "beside the button the area still takes presses";
    button->SetEnabled(true);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

// A pad button on the control is a finger of its own beside the key's: each
// presses and lets go for itself, as two fingers on one button would.
TEST_F(KeyShortcutTest, APadButtonPressesLikeTheKeyWithAFingerOfItsOwn) {
    auto* pad = btnNode->AddComponent<KeyShortcut>();
    pad->pad = PadButton::X;
    Gamepad::InjectConnected(true);
    Frame();
    Gamepad::InjectButton(PadButton::X, true);
    Frame();
    EXPECT_TRUE(pad->IsHeld());
    EXPECT_EQ(downs, 1);
    SetKey(Key::B, true);
    EXPECT_TRUE(shortcut->IsHeld());
    EXPECT_EQ(downs, 2);
    Gamepad::InjectButton(PadButton::X, false);
    Frame();
    EXPECT_FALSE(pad->IsHeld());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(shortcut->IsHeld()) << "the pad's release is not the key's";
    SetKey(Key::B, false);
    EXPECT_EQ(clicks, 2);

    // Covered, the pad presses nothing, and nothing behind.
    Cover();
    Gamepad::InjectButton(PadButton::X, true);
    Frame();
    Gamepad::InjectButton(PadButton::X, false);
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(backDowns, 0);
}

}  // namespace ll::test
