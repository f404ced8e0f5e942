// A gamepad in the real game scene: each pad control does what its HUD button
// does, nothing while the HUD is covered, a pad plugged in mid-level plays at
// once, and the rumble follows the settings' vibration switch.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "game/ads/AdsManager.h"
#include "game/bomb/WeaponThrow.h"
#include "game/data/DataManager.h"
#include "game/data/DataUser.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"
#include "game/ui/HudPad.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"
#include "support/GameBoot.h"
#include "support/TreeWalk.h"
#include "support/VirtualPad.h"

namespace ll::test {
namespace {

// Sink handed to Gamepad in place of real motors. It keeps the first strength of each call in call
// order, so the size counts the rumbles, front() is the earliest and back() the latest.
struct RumbleLog : PadRumble {
    void Rumble(float low, float, int) override { lows.push_back(low); }
    std::vector<float> lows;
};

// Boots a real level for each test and keeps plain pointers into its scene. The members are public
// because the case tables below reach them through a PadPlay&, which protected access from a
// derived test class would not allow.
class PadPlay : public GameSceneTest {
  public:
    void SetUp() override {
        // Ready doubles as the start condition and as the lookup that fills the pointers below. A
        // failed assert leaves SetUp at once, so the ads flag, the fades and the pad connection
        // are then skipped too.
        ASSERT_TRUE(StartLevel(3, [this] { return Ready(); })) << "the level did not start";
        AdsManager::instance().isDebug = true;  // rewards granted at once
        Frames(60);                             // past the first-frame fades
        Gamepad::InjectConnected(true);
        Frames(1);
    }
    void TearDown() override {
        // The sink is a raw pointer to a log that lives in the test body, and that body has ended
        // by the time this runs. It is dropped before the scene goes down, so nothing in the
        // teardown can rumble into it.
        Gamepad::SetRumbleSink(nullptr);
        GameSceneTest::TearDown();
    }

    // Can be called again and again while the level is still loading: each lookup is guarded by
    // the one before it and yields null until its object exists. It is true only once the player
    // is active with a weapon in hand and the in-game screen is on top. Pointers may already be
    // set while it still returns false.
    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        player = gm ? gm->GetPlayer() : nullptr;
        ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        weapon = player ? player->GetCom<PlayerWeapon>() : nullptr;
        input = player ? player->GetCom<PlayerInput>() : nullptr;
        return hud && player && player->isActive && weapon && weapon->currentWp && input && hud->IsTopView();
    }

    // Buttons and triggers alike, as a pad reports them.
    static void Set(PadButton b, bool down) {
        // Triggers are axes on a pad, so down becomes full travel, 1.0, and up becomes 0.0; any
        // other control goes in as a plain button.
        if (b == PadButton::LeftTrigger)
            Gamepad::InjectAxis(PadAxis::TriggerLeft, down ? 1.0f : 0.0f);
        else if (b == PadButton::RightTrigger)
            Gamepad::InjectAxis(PadAxis::TriggerRight, down ? 1.0f : 0.0f);
        else
            Gamepad::InjectButton(b, down);
    }
    // Leaves the control down after two frames have seen it, so a caller can check the held state;
    // pair it with Let.
    void Hold(PadButton b) {
        Set(b, true);
        Frames(2);
    }
    void Let(PadButton b) {
        Set(b, false);
        Frames(2);
    }
    // Four frames in all, two down and two up, so both the press and the release have been handled
    // when it returns.
    void Tap(PadButton b) {
        Hold(b);
        Let(b);
    }
    // Rounds missing from the magazine in hand: 30 of 30 left gives 0, 28 left gives 2. With the
    // melee weapon or no weapon the cast yields null and the result is 0. It is no running total,
    // since a refilled magazine or another gun changes the number, so compare values of the same
    // gun.
    int Shots() const {
        auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
        return gun ? gun->MaxBullet() - gun->bulletCount : 0;
    }
    // A popup that was never created counts as closed, and one that exists counts as open only
    // while its canvas group takes the touches.
    bool Armory() const {
        auto* armory = ui->GetPopup<PopupArmory>();
        return armory && armory->canvasGroup && armory->canvasGroup->blocksRaycasts;
    }
    // Reads the pivot's real rotation in degrees rather than the aim's cached angle, so the tests
    // see the pose itself.
    float AimAngle() const { return player->GetCom<PlayerAim>()->pivolGun->rotation(); }

    // What any pad control could change.
    struct Seen {
        // Compared by address, so a switch between two guns of the same kind still shows as a
        // change.
        Weapon* current;
        int shots;
        bool reloading, throwing, range, leftDown, rightDown, touchDown, rocketReady, healReady, paused,
            armory;
        // Compares every field, so a field added here takes part in all the before-and-after
        // checks, provided Look fills it in as well.
        bool operator==(const Seen&) const = default;
    };
    // The values are matched to the fields of Seen by position. Most are bools, so two swapped
    // lines would still compile and quietly report the wrong state. A missing weapon, thrower or
    // range node reads as false.
    Seen Look() const {
        return {weapon->currentWp,
                Shots(),
                weapon->currentWp && weapon->currentWp->IsReload(),
                weapon->weaponThrow && weapon->weaponThrow->isActive,
                player->objRange && player->objRange->activeSelf(),
                input->isLeftDown,
                input->isRightDown,
                input->touchDown,
                hud->btnRocket->IsInteractable(),
                hud->btnHealth->IsInteractable(),
                hud->canvasPause->blocksRaycasts,
                Armory()};
    }

    // Borrowed from the scene, which owns the objects. They are stale after TearDown until the
    // next SetUp has looked them up again, so a test that restarts the level must not keep copies
    // across it.
    GameManager* gm = nullptr;
    Player* player = nullptr;
    UIManager* ui = nullptr;
    ScreenInGame* hud = nullptr;
    PlayerWeapon* weapon = nullptr;
    PlayerInput* input = nullptr;
};

// Every pad control against the HUD button it stands for.
TEST_F(PadPlay, EachPadControlDoesWhatItsHudButtonDoes) {
    struct Case {
        const char* what;
        // Both functions take the fixture as a parameter instead of capturing it, so the table can
        // be built once while the level is restarted for each row.
        std::function<void(PadPlay&)> act;
        std::function<void(PadPlay&, const Seen& before)> check;
    };
    const Case cases[] = {
        {"Y switches the gun", [](PadPlay& t) { t.Tap(PadButton::Y); },
         [](PadPlay& t, const Seen& b) {
             // Two checks are needed: a switch to the melee weapon would also differ from the old
             // one, so the new weapon must be a gun as well.
             EXPECT_NE(t.weapon->currentWp, b.current);
             EXPECT_NE(dynamic_cast<WeaponGun*>(t.weapon->currentWp), nullptr);
         }},
        {"A takes the melee weapon", [](PadPlay& t) { t.Tap(PadButton::A); },
         [](PadPlay& t, const Seen&) {
             EXPECT_NE(dynamic_cast<WeaponMelee*>(t.weapon->currentWp), nullptr);
         }},
        {"X reloads a used magazine",
         [](PadPlay& t) {
             // One trigger pull first, since the case needs a magazine with rounds missing; the
             // thirty frames keep the shot and the reload apart.
             t.Tap(PadButton::RightTrigger);
             t.Frames(30);
             t.Tap(PadButton::X);
         },
         [](PadPlay& t, const Seen&) { EXPECT_TRUE(t.weapon->currentWp->IsReload()); }},
        {"LT held shows the range, let go it throws",
         [](PadPlay& t) {
             // Split into Hold and Let because the state in between matters: holding may only show
             // the range, and the release alone starts the throw.
             t.Hold(PadButton::LeftTrigger);
             EXPECT_TRUE(t.player->objRange->activeSelf()) << "range while held";
             EXPECT_FALSE(t.weapon->weaponThrow->isActive) << "no throw before the release";
             t.Let(PadButton::LeftTrigger);
         },
         [](PadPlay& t, const Seen&) {
             EXPECT_TRUE(t.weapon->weaponThrow->isActive);
             EXPECT_FALSE(t.hud->btnBomb->enabled()) << "the button's cool-down runs";
         }},
        {"RB calls the rocket", [](PadPlay& t) { t.Tap(PadButton::RightShoulder); },
         [](PadPlay& t, const Seen&) { EXPECT_FALSE(t.hud->btnRocket->IsInteractable()); }},
        {"LB heals", [](PadPlay& t) { t.Tap(PadButton::LeftShoulder); },
         [](PadPlay& t, const Seen&) { EXPECT_FALSE(t.hud->btnHealth->IsInteractable()); }},
        {"Start pauses", [](PadPlay& t) { t.Tap(PadButton::Start); },
         [](PadPlay& t, const Seen&) {
             EXPECT_TRUE(t.hud->canvasPause->blocksRaycasts);
             EXPECT_EQ(Time::timeScale, 0);
         }},
        {"B is back: it pauses", [](PadPlay& t) { t.Tap(PadButton::B); },
         [](PadPlay& t, const Seen&) { EXPECT_TRUE(t.hud->canvasPause->blocksRaycasts); }},
        {"the view button opens the armory", [](PadPlay& t) { t.Tap(PadButton::Back); },
         [](PadPlay& t, const Seen&) { EXPECT_TRUE(t.Armory()); }},
        {"d-pad left walks back while held",
         [](PadPlay& t) {
             // The held state is checked here, inside the action, because the control is released
             // again before check runs and check could only see the flag cleared.
             t.Hold(PadButton::DpadLeft);
             EXPECT_TRUE(t.input->isLeftDown);
             t.Let(PadButton::DpadLeft);
         },
         [](PadPlay& t, const Seen&) { EXPECT_FALSE(t.input->isLeftDown); }},
        {"the left stick walks on while pushed",
         [](PadPlay& t) {
             // A stick has no Hold or Let, so the axis is pushed fully to the right and centred by
             // hand, with the same two frames each.
             Gamepad::InjectAxis(PadAxis::LeftX, 1);
             t.Frames(2);
             EXPECT_TRUE(t.input->isRightDown);
             Gamepad::InjectAxis(PadAxis::LeftX, 0);
             t.Frames(2);
         },
         [](PadPlay& t, const Seen&) { EXPECT_FALSE(t.input->isRightDown); }},
        {"RT fires", [](PadPlay& t) { t.Tap(PadButton::RightTrigger); },
         [](PadPlay& t, const Seen& b) {
             // More than before, not exactly one more: the trigger stays down for two frames and
             // the number of rounds is left open.
             EXPECT_GT(t.Shots(), b.shots);
             EXPECT_FALSE(t.input->touchDown) << "let go, the finger is lifted";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each row first takes that level down and
        // then starts its own. Pauses, cool-downs and weapon changes of one row therefore never
        // reach the next, and the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        // A fatal failure in SetUp returns from SetUp only, not from this loop, so the screen is
        // checked again before Look uses it.
        ASSERT_TRUE(hud);
        const Seen before = Look();
        c.act(*this);
        c.check(*this, before);
    }
}

// The d-pad and the stick walk without stepping the focus over the HUD's
// buttons, and A takes the melee weapon without pressing a focused button.
TEST_F(PadPlay, WalkingWithThePadLeavesTheFocusAlone) {
    FocusSystem& focus = FocusSystem::Of(*scene);
    // May be null when nothing has the focus; only the address is compared later, so the test
    // holds either way.
    Selectable* before = focus.focused();
    Hold(PadButton::DpadLeft);
    Frames(60);  // well past the repeat delay
    EXPECT_TRUE(input->isLeftDown);
    Let(PadButton::DpadLeft);
    Gamepad::InjectAxis(PadAxis::LeftX, 1);
    Frames(60);
    Gamepad::InjectAxis(PadAxis::LeftX, 0);
    Frames(2);
    EXPECT_EQ(focus.focused(), before);
    Tap(PadButton::A);
    EXPECT_NE(dynamic_cast<WeaponMelee*>(weapon->currentWp), nullptr);
    // These two would show a press that went to a focused HUD button as well: the pause panel and
    // the armory are what such a press could open.
    EXPECT_FALSE(hud->canvasPause->blocksRaycasts);
    EXPECT_FALSE(Armory());
}

// The right stick turns the gun within its limits and the aim line shows it;
// the line is the pad's alone.
TEST_F(PadPlay, TheRightStickAimsAndDrawsTheAimLine) {
    auto* aim = player->GetCom<PlayerAim>();
    ASSERT_NE(input->aimLine, nullptr);
    // The pad's vertical axis grows downwards, so -1 is up. That asks for 90 degrees, and the gun
    // stops at maxAngle; the sixty frames give it time to turn there.
    Gamepad::InjectAxis(PadAxis::RightY, -1);  // straight up
    Frames(60);
    EXPECT_NEAR(AimAngle(), aim->maxAngle, 1) << "up, as far as the gun goes";
    // Two points make the drawn line; a count of zero, as at the end of this test, means it is
    // hidden.
    EXPECT_EQ(input->aimLine->positionCount(), 2);
    Gamepad::InjectAxis(PadAxis::RightY, 0);
    Frames(30);
    EXPECT_NEAR(AimAngle(), aim->maxAngle, 1) << "a stick let go keeps the aim";

    Gamepad::InjectAxis(PadAxis::RightX, 1);
    // Right 1 and down 0.5 is an angle of atan(-0.5 / 1), about -26.6 degrees, which lies within
    // the gun's limits and so is reached unclamped.
    Gamepad::InjectAxis(PadAxis::RightY, 0.5f);  // right and a little down
    Frames(60);
    EXPECT_NEAR(AimAngle(), -26.6f, 1.5f);
    // Held, RT keeps firing where the stick points.
    Hold(PadButton::RightTrigger);
    // The trigger works through the same flag a finger on the screen sets, and pressing it must
    // not move the aim the stick has set.
    EXPECT_TRUE(input->touchDown);
    EXPECT_NEAR(AimAngle(), -26.6f, 1.5f);
    Let(PadButton::RightTrigger);

    // The right stick is still pushed at this point. The line must vanish because a key was the
    // last thing used, not because the stick came to rest.
    Input::InjectKey(Key::R, true);
    Frames(2);
    Input::InjectKey(Key::R, false);
    Frames(1);
    EXPECT_EQ(input->aimLine->positionCount(), 0) << "keys and mouse show their own aim";
}

// The HUD's prompts name the keys until the pad is used, then the pad's buttons.
TEST_F(PadPlay, PromptsShowPadGlyphsWhileThePadWasUsedLast) {
    std::vector<ButtonPrompt*> prompts = ComponentsUnder<ButtonPrompt>(&hud->node());
    ASSERT_FALSE(prompts.empty());
    // SetUp has just connected a pad, so a key press first makes the keyboard the device used last
    // and gives the test a known start.
    Input::InjectKey(Key::R, true);
    Frames(2);
    Input::InjectKey(Key::R, false);
    Frames(1);
    Node* reload = hud->node().FindDeep("BtnReload");
    ButtonPrompt* reloadPrompt = nullptr;
    for (ButtonPrompt* p : prompts) {
        EXPECT_FALSE(p->ShowsPad());
        // A prompt is a child of the button it labels, so the reload prompt is found through its
        // parent node.
        if (p->GetNode()->parent() == reload) reloadPrompt = p;
    }
    ASSERT_NE(reloadPrompt, nullptr);
    EXPECT_EQ(reloadPrompt->label->text, "R");
    // Y is only there to use the pad. The reload prompt must still name X, its own control, and
    // not the button that was pressed.
    Tap(PadButton::Y);
    for (ButtonPrompt* p : prompts) EXPECT_TRUE(p->ShowsPad());
    EXPECT_EQ(reloadPrompt->label->text, PadGlyph(PadButton::X));
}

// Under the pause panel, a popup, the in-level armory or after death no pad
// control acts; Start on the pause panel resumes instead.
TEST_F(PadPlay, NothingActsWhileTheHudIsCoveredOrThePlayerIsDown) {
    struct Case {
        const char* what;
        std::function<void(PadPlay&)> cover;
    };
    const Case cases[] = {
        {"pause panel", [](PadPlay& t) { t.hud->OnBtnPauseClick(); }},
        {"revive offer", [](PadPlay& t) { t.player->GetCom<PlayerHealth>()->TakeDame(1e6f); }},
        {"in-level armory",
         [](PadPlay& t) {
             // Opens the armory by hand in three steps: the HUD is hidden, time stops, then the
             // popup is shown over the stopped level.
             t.hud->OnHide();
             t.gm->SetTimeScale(0);
             t.ui->ShowPopup<PopupArmory>();
         }},
        {"after death",
         [](PadPlay& t) {
             // Marks the revive offer as already used, so the same huge hit that only opens the
             // offer in the second case kills the player here.
             t.player->isRevive = true;
             t.player->GetCom<PlayerHealth>()->TakeDame(1e6f);
         }},
    };
    // A, B and Start belong to the menus there: accept on the focused button, and back.
    const PadButton buttons[] = {PadButton::Y,
                                 PadButton::X,
                                 PadButton::LeftTrigger,
                                 PadButton::RightTrigger,
                                 PadButton::RightShoulder,
                                 PadButton::LeftShoulder,
                                 PadButton::DpadLeft,
                                 PadButton::DpadRight,
                                 PadButton::Back};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(hud);
        c.cover(*this);
        // The panel needs a few frames to come up. A snapshot taken sooner could record the HUD
        // half covered, and the rest of the opening would then look like the work of a pad button.
        Frames(3);
        const Seen before = Look();
        // Kept apart from the snapshot because Seen compares exactly, while an angle needs a
        // tolerance.
        const float angle = AimAngle();
        for (PadButton b : buttons) {
            Tap(b);
            // Checked after each tap against the one snapshot, so the message names the button
            // that acted. Once one has changed something, the buttons after it can fail too.
            EXPECT_TRUE(Look() == before) << "pad button " << static_cast<int>(b);
        }
        Gamepad::InjectAxis(PadAxis::LeftX, 1);
        Gamepad::InjectAxis(PadAxis::RightY, -1);
        Frames(20);
        EXPECT_TRUE(Look() == before) << "sticks";
        EXPECT_NEAR(AimAngle(), angle, 1e-3f) << "no aim";
        // Centred again so that no pushed stick is carried into the next case.
        Gamepad::InjectAxis(PadAxis::LeftX, 0);
        Gamepad::InjectAxis(PadAxis::RightY, 0);
        Frames(2);
    }

    // Start pauses and Start resumes.
    TearDown();
    // The last case left the player dead, so the resume check needs a level of its own.
    SetUp();
    Tap(PadButton::Start);
    ASSERT_TRUE(hud->canvasPause->blocksRaycasts);
    Tap(PadButton::Start);
    EXPECT_FALSE(hud->canvasPause->blocksRaycasts);
    EXPECT_EQ(Time::timeScale, 1);
}

// A pad plugged in while the level runs plays at once through SDL's events;
// unplugged with the trigger and the stick held, the gun stops, the walk ends
// and the game pauses.
TEST_F(PadPlay, APadPluggedInMidLevelPlaysAndUnpluggingLetsGo) {
    if (!VirtualPad::Available()) GTEST_SKIP() << "no SDL controller support here";
    // SetUp connected an injected pad; it is taken away so that the connection seen below can only
    // come from the virtual one.
    Gamepad::InjectConnected(false);
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            // Pumped before each frame, so what the virtual pad reports has arrived when the game
            // reads its input.
            VirtualPad::Pump();
            Frame();
        }
    };
    frames(2);
    ASSERT_FALSE(Gamepad::IsConnected());
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    frames(2);
    ASSERT_TRUE(Gamepad::IsConnected());

    Weapon* before = weapon->currentWp;
    pad.Button(PadButton::Y, true);
    frames(2);
    pad.Button(PadButton::Y, false);
    frames(2);
    EXPECT_NE(weapon->currentWp, before) << "Y switched the gun";
    frames(60);  // the new gun is raised

    // Read after the switch, since Shots counts the magazine of the gun now in hand and a value
    // from the old gun would mean nothing.
    const int shots = Shots();
    pad.Trigger(PadAxis::TriggerRight, 1);
    pad.Button(PadButton::DpadRight, true);
    frames(2);
    EXPECT_TRUE(input->touchDown);
    EXPECT_TRUE(input->isRightDown);
    EXPECT_GT(Shots(), shots);
    // No release is sent for the trigger or the d-pad, so the game has to clear both by itself
    // when the pad goes.
    pad.Unplug();
    frames(2);
    EXPECT_FALSE(input->touchDown) << "the trigger let go with the pad";
    EXPECT_FALSE(input->isRightDown) << "the walk ended with the pad";
    EXPECT_TRUE(hud->canvasPause->blocksRaycasts) << "the game waits for the player to pick it up";
}

// Hits, explosions and the player's death rumble the pad, only with vibration on.
TEST_F(PadPlay, RumbleFollowsTheVibrationSwitch) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        TearDown();
        SetUp();
        RumbleLog rumble;
        // Set after SetUp, because the TearDown above has just removed any sink.
        Gamepad::SetRumbleSink(&rumble);
        DataManager::Instance()->GetData<DataUser>()->SetVibration(on);
        auto* health = player->GetCom<PlayerHealth>();
        health->TakeDame(1);
        // The log's size is noted after each stage, so that a later stage is proved by growth
        // beyond the earlier ones.
        const size_t afterHit = rumble.lows.size();
        Tap(PadButton::LeftTrigger);  // a bomb: thrown, then it goes off
        Run(5);
        const size_t afterBlast = rumble.lows.size();
        // With the offer marked as used, the next hit is a real death and not the revive popup.
        player->isRevive = true;
        health->TakeDame(1e6f);
        Frames(2);
        // With vibration off the whole log must be empty, across the hit, the blast and the death
        // together.
        if (!on) {
            EXPECT_TRUE(rumble.lows.empty());
            continue;
        }
        EXPECT_EQ(afterHit, 1u) << "a hit";
        EXPECT_GT(afterBlast, afterHit) << "the explosion";
        // Fatal on purpose: without a new entry, back() would compare the blast or the hit instead
        // of the death.
        ASSERT_GT(rumble.lows.size(), afterBlast) << "the death";
        EXPECT_GT(rumble.lows.back(), rumble.lows.front()) << "a death shakes harder than a bite";
    }
}

}  // namespace
}  // namespace ll::test
