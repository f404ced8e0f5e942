// Esc in the real game scene: on every view it does what that view's back or
// close button does, and nothing where the view has none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/TextField.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"

namespace ll::test {

class BackKeyGame : public GameSceneTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(StartLevel(3, [this] { return Ready(); })) << "the level did not start";
        Frames(60);  // past the first fades
    }
    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        Player* p = gm ? gm->GetPlayer() : nullptr;
        return hud && p && p->isActive && hud->IsTopView();
    }

    template <typename T>
    bool Shown() const {
        if constexpr (std::is_base_of_v<ScreenBase, T>) {
            auto* s = ui->GetScreen<T>();
            return s && s->isShowing;
        } else {
            auto* p = ui->GetPopup<T>();
            return p && p->canvasGroup && p->canvasGroup->blocksRaycasts;
        }
    }
    bool Paused() const { return hud->canvasPause->blocksRaycasts; }
    // What any view's back could change, in one line for the failure message.
    std::string State() const {
        std::string s;
        auto add = [&s](bool on, const char* name) {
            if (on) s += std::string(s.empty() ? "" : " ") + name;
        };
        add(Shown<ScreenHome>(), "home");
        add(Shown<ScreenLevel>(), "levels");
        add(Shown<ScreenInGame>(), "hud");
        add(Shown<ScreenInGame>() && Paused(), "paused");
        add(Shown<PopupArmory>(), "armory");
        add(Shown<PopupGunInfo>(), "gun-info");
        add(Shown<PopupSetting>(), "settings");
        add(Shown<RateUs>(), "rate");
        add(Shown<PopupRevive>(), "revive");
        add(Shown<PopupWin>(), "win");
        add(Shown<PopupLose>(), "lose");
        add(Shown<PopupGift>(), "gift");
        return s;
    }
    void Esc() {
        TapKey(Key::Escape);
        Frames(30);
    }
    void LeaveForHome() {
        hud->OnHide();
        ui->ShowScreen<ScreenHome>();
        Frames(30);
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    ScreenInGame* hud = nullptr;
};

TEST_F(BackKeyGame, EscDoesWhatTheTopViewsBackButtonDoes) {
    struct Case {
        const char* what;
        std::function<void(BackKeyGame&)> open;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"level: pauses", [](BackKeyGame&) {}, "hud", "hud paused"},
        {"pause panel: resumes", [](BackKeyGame& t) { t.hud->OnBtnPauseClick(); }, "hud paused", "hud"},
        {"settings over the pause panel: closes them",
         [](BackKeyGame& t) {
             t.hud->OnBtnPauseClick();
             t.hud->OnBtnSettingClick();
         },
         "hud paused settings", "hud paused"},
        {"revive offer: nothing",
         [](BackKeyGame& t) { t.gm->GetPlayer()->GetCom<PlayerHealth>()->TakeDame(1e6f); }, "hud revive",
         "hud revive"},
        {"in-level armory: back to the level", [](BackKeyGame& t) { t.hud->OnBtnWpClick(); }, "armory",
         "hud"},
        {"gun details: back to the armory",
         [](BackKeyGame& t) {
             t.hud->OnBtnWpClick();
             t.Frames(30);
             t.ui->GetPopup<PopupArmory>()->OnHide();
             t.ui->ShowPopup<PopupGunInfo>();
         },
         "gun-info", "armory"},
        {"gift: closes", [](BackKeyGame& t) { t.ui->ShowPopup<PopupGift>(); }, "hud gift", "hud"},
        {"win: nothing (no back button)", [](BackKeyGame& t) { t.ui->ShowPopup<PopupWin>(); }, "hud win",
         "hud win"},
        {"lose: its back button, home",
         [](BackKeyGame& t) {
             t.hud->OnHide();
             t.ui->ShowPopup<PopupLose>();
         },
         "lose", "home"},
        {"rating before a star: nothing (no close yet)", [](BackKeyGame& t) { t.ui->ShowPopup<RateUs>(); },
         "hud rate", "hud rate"},
        {"home: nothing", [](BackKeyGame& t) { t.LeaveForHome(); }, "home", "home"},
        {"level list: back home",
         [](BackKeyGame& t) {
             t.LeaveForHome();
             t.ui->HideScreen<ScreenHome>();
             t.ui->ShowScreen<ScreenLevel>();
         },
         "levels", "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(hud);
        c.open(*this);
        Frames(30);
        ASSERT_EQ(State(), c.before);
        Esc();
        RunUntil([&] { return State() == c.after; }, 120);  // leaving a level fades out first
        EXPECT_EQ(State(), c.after);
    }
}

// The pause from Esc is the pause button's: time stops, and Esc again runs on.
TEST_F(BackKeyGame, EscPausesAndResumesTheGame) {
    Esc();
    EXPECT_EQ(Time::timeScale, 0);
    Esc();
    EXPECT_EQ(Time::timeScale, 1);
}

// Once a star below five shows the rating's close button and its feedback
// line, Esc presses close, unless the line is being typed into.
TEST_F(BackKeyGame, EscClosesTheRatingOnceItsCloseButtonShows) {
    auto* rate = ui->ShowPopup<RateUs>();
    Frames(30);
    rate->btnArray[2]->Press();
    Frames(120);
    ASSERT_TRUE(rate->btnClose->node().activeInHierarchy());
    // Typing into the feedback line first: Esc only ends the typing.
    auto* field = rate->inputGO->GetComponent<TextField>();
    ASSERT_TRUE(field && field->node().activeInHierarchy());
    Tap(field->GetNode());
    Input::InjectText("too hard, ça");
    Frames(2);
    TapKey(Key::F);  // a letter typed, not a shot
    EXPECT_TRUE(field->isEditing());
    Esc();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->value(), "too hard, ça");
    EXPECT_TRUE(Shown<RateUs>());
    Esc();
    EXPECT_FALSE(Shown<RateUs>());
}

// A pause opened by the keyboard puts the focus on the panel: Enter resumes.
TEST_F(BackKeyGame, TheKeyboardAloneGetsThroughThePausePanel) {
    Esc();
    ASSERT_TRUE(Paused());
    auto* focus = scene->GetSystem<FocusSystem>();
    ASSERT_TRUE(focus && focus->focused());
    EXPECT_EQ(focus->focused(), hud->btnResume) << "the panel's main button";
    TapKey(Key::Return);
    Frames(10);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Time::timeScale, 1);
}

}  // namespace ll::test
