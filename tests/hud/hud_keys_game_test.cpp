// The desktop keys and the touch area in the real game scene: they act only
// while the in-level HUD is the top view with its player in play.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/bomb/WeaponThrow.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/load/GameScene.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"
#include "support/GameBoot.h"
#include "support/TreeWalk.h"

namespace ll::test {

class HudKeysGame : public GameSceneTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(StartLevel(3, [this] { return Ready(); })) << "the level did not start";
        Frames(60);  // past the first-frame fades
        CountPresses();
    }

    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        player = gm ? gm->GetPlayer() : nullptr;
        ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        weapon = player ? player->GetCom<PlayerWeapon>() : nullptr;
        input = player ? player->GetCom<PlayerInput>() : nullptr;
        return hud && player && player->isActive && weapon && weapon->currentWp && input && hud->IsTopView();
    }

    // Every press that reaches one of the HUD's buttons or walk controls.
    void CountPresses() {
        for (Button* b : ComponentsUnder<Button>(&hud->node()))
            b->onPointerDown.AddListener([this](const PointerEventData&) { ++presses; });
        for (BtnMoveHandle* w : ComponentsUnder<BtnMoveHandle>(&hud->node()))
            w->mouseDownEvent.AddListener([this] { ++presses; });
    }

    // A window point over the road, clear of every button and of the pause card.
    static Vec2 RoadPoint() { return Input::viewport().CanvasToWindow({1500, 420}); }
    static void MouseAt(Vec2 window) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(window.x);
        e.motion.y = static_cast<Sint32>(window.y);
        Input::HandleSdlEvent(e, Input::viewport());
    }
    int Shots() const {
        auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
        return gun ? gun->MaxBullet() - gun->bulletCount : 0;
    }

    // What any game key could change.
    struct Seen {
        Weapon* current;
        Node* gunParent;
        int shots;
        bool throwing;
        bool leftDown, rightDown, touchDown;
        int presses;
        bool operator==(const Seen&) const = default;
    };
    Seen Look() const {
        return {weapon->currentWp, weapon->currentWp ? weapon->currentWp->node().parent() : nullptr,
                Shots(),           weapon->weaponThrow && weapon->weaponThrow->isActive,
                input->isLeftDown, input->isRightDown,
                input->touchDown,  presses};
    }

    GameManager* gm = nullptr;
    Player* player = nullptr;
    UIManager* ui = nullptr;
    ScreenInGame* hud = nullptr;
    PlayerWeapon* weapon = nullptr;
    PlayerInput* input = nullptr;
    int presses = 0;
};

const Key GAME_KEYS[] = {Key::F, Key::B, Key::Space, Key::H, Key::C, Key::V, Key::R, Key::A, Key::D};

// With the HUD on top the keys are its buttons: C switches the gun, F fires
// at the mouse, A walks while held.
TEST_F(HudKeysGame, KeysPressTheHudsButtonsWhileItIsOnTop) {
    MouseAt(RoadPoint());
    Weapon* before = weapon->currentWp;
    TapKey(Key::F);
    EXPECT_GE(Shots(), 1) << "F fires at the mouse";
    TapKey(Key::C);
    EXPECT_NE(weapon->currentWp, before) << "C switches the gun";
    EXPECT_GE(presses, 1);
    Input::InjectKey(Key::A, true);
    Frames(2);
    EXPECT_TRUE(input->isLeftDown);
    Input::InjectKey(Key::A, false);
    Frames(2);
    EXPECT_FALSE(input->isLeftDown);

    // The mouse over a button: F is not a press on the touch area.
    const int shots = Shots();
    auto* rect = hud->btnBomb->node().GetComponent<UIRect>();
    rect->Refresh();
    MouseAt(Input::viewport().CanvasToWindow((rect->CanvasMin() + rect->CanvasMax()) * 0.5f));
    TapKey(Key::F);
    EXPECT_EQ(Shots(), shots);
    EXPECT_FALSE(input->touchDown);

    // F held is a finger held on the road; the pause panel makes it let go.
    MouseAt(RoadPoint());
    Input::InjectKey(Key::F, true);
    Frames(2);
    EXPECT_TRUE(input->touchDown);
    hud->OnBtnPauseClick();
    Frames(1);
    EXPECT_FALSE(input->touchDown) << "nothing keeps firing under the pause panel";
    Input::InjectKey(Key::F, false);
    Frames(2);
}

// Under the pause panel, every popup, the in-level armory, the menus and
// after death no key and no press on the road acts.
TEST_F(HudKeysGame, NothingActsWhileTheHudIsCoveredOrThePlayerIsDown) {
    struct Case {
        const char* what;
        std::function<void(HudKeysGame&)> cover;
        bool overHud;  // the HUD stays up under it (the armory replaces it)
    };
    const Case cases[] = {
        {"pause panel", [](HudKeysGame& t) { t.hud->OnBtnPauseClick(); }, true},
        {"revive offer", [](HudKeysGame& t) { t.player->GetCom<PlayerHealth>()->TakeDame(1e6f); }, true},
        {"in-level armory",
         [](HudKeysGame& t) {
             t.hud->OnHide();
             t.gm->SetTimeScale(0);
             t.ui->ShowPopup<PopupArmory>();
         },
         false},
        {"settings over the pause panel",
         [](HudKeysGame& t) {
             t.hud->OnBtnPauseClick();
             t.hud->OnBtnSettingClick();
         },
         true},
        {"gift", [](HudKeysGame& t) { t.ui->ShowPopup<PopupGift>(); }, true},
        {"win", [](HudKeysGame& t) { t.ui->ShowPopup<PopupWin>(); }, false},
        {"rating", [](HudKeysGame& t) { t.ui->ShowPopup<RateUs>(); }, true},
        {"home screen",
         [](HudKeysGame& t) {
             t.hud->OnHide();
             t.ui->ShowScreen<ScreenHome>();
         },
         false},
        {"level list",
         [](HudKeysGame& t) {
             t.hud->OnHide();
             t.ui->ShowScreen<ScreenLevel>();
         },
         false},
        // A press that no view takes falls to the world: not to a HUD's player.
        {"HUD hidden with nothing over the road", [](HudKeysGame& t) { t.hud->OnHide(); }, false},
        {"after death",
         [](HudKeysGame& t) {
             t.player->isRevive = true;
             t.player->GetCom<PlayerHealth>()->TakeDame(1e6f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(hud);
        MouseAt(RoadPoint());
        c.cover(*this);
        Frames(3);
        presses = 0;
        const Seen before = Look();
        for (Key k : GAME_KEYS) {
            // Space is the menus' Accept as well: over a popup it presses
            // the focused button (the focus tests cover that).
            if (k == Key::Space) continue;
            TapKey(k);
            EXPECT_TRUE(Look() == before) << "key " << static_cast<int>(k);
        }
        // A finger on the road (where the touch area lies) fires nothing either.
        Input::InjectPointerDown(7, RoadPoint());
        Frames(3);
        Input::InjectPointerUp(7, RoadPoint());
        Frames(2);
        EXPECT_EQ(Shots(), before.shots);
        // Nor do the weapon buttons: a dead player's gun stays with the ragdoll.
        if (!c.overHud) continue;
        for (const char* name : {"BtnChangeGun", "BtnMelee", "BtnReload"}) {
            Node* btn = hud->node().FindDeep(name);
            ASSERT_NE(btn, nullptr) << name;
            auto* rect = btn->GetComponent<UIRect>();
            rect->Refresh();
            const Vec2 at = Input::viewport().CanvasToWindow((rect->CanvasMin() + rect->CanvasMax()) * 0.5f);
            Input::InjectPointerDown(7, at);
            Frames(2);
            Input::InjectPointerUp(7, at);
            Frames(2);
            EXPECT_EQ(weapon->currentWp, before.current) << name;
            EXPECT_EQ(weapon->currentWp ? weapon->currentWp->node().parent() : nullptr, before.gunParent)
                << name;
        }
    }
}

// The bomb button in cool-down takes the press itself: no shot, no throw, by
// finger or by key.
TEST_F(HudKeysGame, TheBombButtonInCoolDownTakesPressesWithoutFiring) {
    TapKey(Key::B);
    ASSERT_FALSE(hud->btnBomb->enabled()) << "the throw started the cool-down";
    Frames(120);  // the hand is back; the cool-down still runs
    ASSERT_FALSE(hud->btnBomb->enabled());
    const int shots = Shots();
    auto* rect = hud->btnBomb->node().GetComponent<UIRect>();
    rect->Refresh();
    const Vec2 at = Input::viewport().CanvasToWindow((rect->CanvasMin() + rect->CanvasMax()) * 0.5f);
    Input::InjectPointerDown(7, at);
    Frames(3);
    EXPECT_FALSE(input->touchDown);
    Input::InjectPointerUp(7, at);
    Frames(2);
    TapKey(Key::B);
    EXPECT_EQ(Shots(), shots);
    EXPECT_FALSE(weapon->weaponThrow->isActive) << "no second throw";
}

}  // namespace ll::test

namespace ll::test {

// The mouse cursor hides after two seconds at rest during play, and shows
// again when the mouse moves or play stops.
TEST_F(HudKeysGame, TheCursorHidesWhileTheMouseRestsDuringPlay) {
    MouseAt(RoadPoint());
    Frames(60);
    EXPECT_FALSE(hud->cursor().hidden()) << "one second: still shown";
    Frames(70);
    EXPECT_TRUE(hud->cursor().hidden());
    MouseAt(RoadPoint() + Vec2{5, 0});
    Frames(1);
    EXPECT_FALSE(hud->cursor().hidden()) << "a move brings it back";
    Frames(130);
    ASSERT_TRUE(hud->cursor().hidden());
    hud->OnBtnPauseClick();
    Frames(1);
    EXPECT_FALSE(hud->cursor().hidden()) << "the pause panel needs the pointer";
    Frames(200);
    EXPECT_FALSE(hud->cursor().hidden());
}

}  // namespace ll::test

namespace ll::test {

// During play the focus does not sit on a HUD button by itself, keys or not;
// an arrow brings it there, and Enter then presses the focused button.
TEST_F(HudKeysGame, TheArrowsReachTheHudsButtonsOnlyWhenAsked) {
    auto* focus = scene->GetSystem<FocusSystem>();
    ASSERT_TRUE(focus);
    Input::InjectKey(Key::D, true);
    Frames(10);
    Input::InjectKey(Key::D, false);
    Frames(10);
    EXPECT_EQ(focus->focused(), nullptr) << "walking by keys puts no ring on the HUD";
    TapKey(Key::Up);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_TRUE(focus->focused()->node().IsChildOf(&hud->node()));
    focus->SetFocus(hud->btnPause);
    TapKey(Key::Return);
    EXPECT_TRUE(hud->canvasPause->blocksRaycasts) << "Enter pressed the focused pause button";
    EXPECT_EQ(focus->focused(), hud->btnResume) << "the pause panel takes the focus by itself";
}

}  // namespace ll::test
