/*
 * Drives the in-level screen through taps and stepped time and checks what a player would see or
 * be able to press. The HudTest fixture builds a new screen for each test; a test then calls a HUD
 * method or taps a button, advances the clock with Run or Frame, and reads the widgets. Many
 * checks depend on which clock an effect follows, so tests set Time::timeScale to 0 part way to
 * tell game time from real time. The run lengths are chosen to land just before or just after a
 * known moment, so changing a duration in the HUD means working those sums out again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/framework/GameManager.h"
#include "game/helper/ComboUi.h"
#include "hud_fixture.h"
#include "support/TreeWalk.h"

using namespace ll;
using ll::test::HudTest;

namespace {

// The listener holds a raw pointer to this counter, so the counter must stay in place for as long
// as the button can still be clicked.
struct ClickCounter {
    int clicks = 0;
    void Attach(Button* b) {
        b->onClick.AddListener([this] { ++clicks; });
    }
};

// One cool-down of the HUD: how it starts and which button and overlay it drives.
struct CoolDownCase {
    // Also becomes the last part of the generated test name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Pointers to members, because the cases are created before any screen exists; each test
    // resolves them against its own HUD with hud->*.
    Button* ScreenInGame::*button;
    Image* ScreenInGame::*overlay;
    bool switchesComponentOff;  // the bomb: component off; abilities: not interactable
};

class HudCoolDownTest : public HudTest, public ::testing::WithParamInterface<CoolDownCase> {
  protected:
    // The bomb has its own entry point that takes only the duration, while the abilities share one
    // that is told which button and overlay to drive.
    void Start(float cd) {
        const CoolDownCase& c = GetParam();
        if (c.switchesComponentOff)
            hud->UpdateBomCoolDown(cd);
        else
            hud->UpdateCoolDown(cd, hud->*(c.button), hud->*(c.overlay));
    }
};

// Timeline for the 2 s cool-down: after 1 s the overlay is at 0.5, the paused second adds nothing,
// and 1.05 s more makes 2.05 s of game time, just past the end. The punch is sampled 0.05 s later,
// while the scale is still away from 1, and again 0.3 s after that, when it has settled.
TEST_P(HudCoolDownTest, LocksTheButtonWhileTheOverlayEmptiesThenPunches) {
    const CoolDownCase& c = GetParam();
    Button* btn = hud->*(c.button);
    Image* overlay = hud->*(c.overlay);
    ClickCounter counter;
    counter.Attach(btn);
    auto* look = btn->node().GetComponent<Graphic>();

    Start(2);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 1);
    if (c.switchesComponentOff) {
        EXPECT_FALSE(btn->enabled());
        EXPECT_FALSE(look->raycastTarget) << "touches pass through the bomb button";
    } else {
        EXPECT_TRUE(btn->enabled());
        EXPECT_FALSE(btn->interactable);
        EXPECT_TRUE(look->raycastTarget) << "the ability button still takes the touch";
    }
    // One tap covers both kinds of lock, the disabled component and the button that is not
    // interactable.
    Tap(btn->GetNode());
    EXPECT_EQ(counter.clicks, 0) << "pressed during the cool-down";

    Run(1);
    EXPECT_NEAR(overlay->fillAmount, 0.5f, 0.03f) << "linear over the cool-down";

    // Game time: a pause freezes the overlay.
    Time::timeScale = 0;
    Run(1);
    EXPECT_NEAR(overlay->fillAmount, 0.5f, 0.03f);
    Time::timeScale = 1;

    Run(1.05f);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 0);
    EXPECT_TRUE(btn->enabled());
    EXPECT_TRUE(btn->interactable);
    EXPECT_TRUE(look->raycastTarget);
    Run(0.05f);
    EXPECT_NE(btn->node().localScale().x, 1.0f) << "the punch runs";
    Run(0.3f);
    EXPECT_NEAR(btn->node().localScale().x, 1.0f, 1e-4f);
    Tap(btn->GetNode());
    EXPECT_EQ(counter.clicks, 1);
}

TEST_P(HudCoolDownTest, ResetClearsARunningCoolDown) {
    const CoolDownCase& c = GetParam();
    Start(5);
    Run(1);
    hud->ResetCd();
    Button* btn = hud->*(c.button);
    EXPECT_FLOAT_EQ((hud->*(c.overlay))->fillAmount, 0);
    EXPECT_TRUE(btn->enabled());
    EXPECT_TRUE(btn->interactable);
    EXPECT_TRUE(btn->node().GetComponent<Graphic>()->raycastTarget);
    // Four seconds of the old cool-down were left at the reset, so 5 s runs past its planned end;
    // a fill or a finishing punch left alive would show here.
    Run(5);
    EXPECT_FLOAT_EQ((hud->*(c.overlay))->fillAmount, 0) << "the stopped fill does not come back";
    EXPECT_NEAR(btn->node().localScale().x, 1.0f, 1e-4f) << "no punch from a stopped cool-down";
}

// Produces names such as Buttons/HudCoolDownTest.ResetClearsARunningCoolDown/Bomb.
INSTANTIATE_TEST_SUITE_P(Buttons, HudCoolDownTest,
                         ::testing::Values(CoolDownCase{"Bomb", &ScreenInGame::btnBomb,
                                                        &ScreenInGame::imgCoolDownBomb, true},
                                           CoolDownCase{"Rocket", &ScreenInGame::btnRocket,
                                                        &ScreenInGame::imgCoolDownRocket, false},
                                           CoolDownCase{"Heal", &ScreenInGame::btnHealth,
                                                        &ScreenInGame::imgCoolDownHealth, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, AbilityButtonsStartTheirCoolDownOnlyWhenTheRewardIsGranted) {
    AdsManager& ads = AdsManager::instance();
    // The ads manager and the prefs are not rebuilt with the scene, so both are put back at the
    // end. The loop uses EXPECT only: a failing ASSERT would return before that and leak the
    // settings into later tests.
    bool wasDebug = ads.isDebug;
    struct Case {
        bool granted;
        Button* ScreenInGame::*button;
        Image* ScreenInGame::*overlay;
    } cases[] = {
        {false, &ScreenInGame::btnRocket, &ScreenInGame::imgCoolDownRocket},
        {false, &ScreenInGame::btnHealth, &ScreenInGame::imgCoolDownHealth},
        {true, &ScreenInGame::btnRocket, &ScreenInGame::imgCoolDownRocket},
        {true, &ScreenInGame::btnHealth, &ScreenInGame::imgCoolDownHealth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.granted ? "granted" : "refused");
        // The cases share one HUD, so each starts with its cool-downs cleared; a button still
        // locked could not take the tap.
        hud->ResetCd();
        ads.isDebug = c.granted;
        Prefs::Instance().SetInt("passTutorial", 1);  // past the tutorial, videos are really asked for
        Tap((hud->*(c.button))->GetNode());
        EXPECT_EQ((hud->*(c.button))->interactable, !c.granted);
        EXPECT_NEAR((hud->*(c.overlay))->fillAmount, c.granted ? 1.0f : 0.0f, 0.01f);
    }
    ads.isDebug = wasDebug;
    Prefs::Instance().DeleteKey("passTutorial");
}

// percen is the used share of the magazine, not what is left: with 30 rounds, 15 left gives 0.5,
// 27 left gives 0.1 and none left gives 1.
TEST_F(HudTest, UpdateBulletSnapsToEmptyOnlyForAFullMagazine) {
    Image* overlay = hud->imgCoolDownBullet;
    struct Case {
        float from, percen;
        int count;
        float atOnce;  // overlay right after the call
    } cases[] = {
        {0.7f, 0, 30, 0},        // full magazine: at once, even from a running fill
        {0, 0.5f, 15, 0},        // any other value animates
        {0.9f, 0.1f, 27, 0.9f},  // down as well as up
        {0.2f, 1, 0, 0.2f},      // the last shot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percen);
        // Set directly so the starting fill is known; when the call animates, the overlay must
        // still show this value right afterwards.
        overlay->fillAmount = c.from;
        hud->UpdateBullet(c.percen, c.count);
        EXPECT_FLOAT_EQ(overlay->fillAmount, c.atOnce);
        EXPECT_EQ(hud->tmpBulletCount->text, std::to_string(c.count));
        Run(0.1f);
        EXPECT_FLOAT_EQ(overlay->fillAmount, c.percen);
    }
    // A full magazine stops a fill still running towards the old value.
    hud->UpdateBullet(0.8f, 6);
    // One frame gets the fill towards 0.8 under way; if the next call only set the overlay to 0,
    // that fill would raise it again.
    Frame();
    hud->UpdateBullet(0, 30);
    Run(0.1f);
    EXPECT_FLOAT_EQ(overlay->fillAmount, 0);
}

// The third argument is the lead-in, 4 s. Game time reaches 2 s, stands still for the paused
// second, then reaches 3.9 s (still filling) and 4.1 s (banner gone, flash about 0.1 s old). From
// there real time counts: at about 0.9 s the flash is fully up, at about 1.35 s it is gone.
TEST_F(HudTest, WaveBannerFillsOverTheLeadInThenFlashesForAboutASecond) {
    hud->SetWave(1, 3, 4);
    EXPECT_EQ(hud->tmpWave->text, "Wave 1/3");
    EXPECT_TRUE(hud->objWave->activeSelf());
    EXPECT_FLOAT_EQ(hud->imgWave->fillAmount, 0);
    Run(2);
    // Loose bounds: they show the bar is moving without fixing its exact fill at 2 s.
    EXPECT_GT(hud->imgWave->fillAmount, 0.2f);
    EXPECT_LT(hud->imgWave->fillAmount, 0.9f);
    // The bar stops with the game; the flash later runs in real time.
    Time::timeScale = 0;
    float held = hud->imgWave->fillAmount;
    Run(1);
    EXPECT_FLOAT_EQ(hud->imgWave->fillAmount, held);
    Time::timeScale = 1;
    Run(1.9f);
    EXPECT_TRUE(hud->objWave->activeSelf()) << "still filling just before 4 s of game time";
    EXPECT_FLOAT_EQ(hud->groupWarning->alpha, 0);
    Run(0.2f);
    EXPECT_FALSE(hud->objWave->activeSelf());
    EXPECT_GT(hud->groupWarning->alpha, 0.5f) << "the flash fades in over 0.1 s";
    Time::timeScale = 0;  // a pause right then does not hold the flash up
    Run(0.8f);
    EXPECT_FLOAT_EQ(hud->groupWarning->alpha, 1);
    Run(0.45f);
    EXPECT_FLOAT_EQ(hud->groupWarning->alpha, 0);
    EXPECT_FALSE(hud->groupWarning->blocksRaycasts) << "the flash never takes a touch";
}

// The first hide is due at 5 s, the second, asked for at 3 s, at 8 s. The checks fall at 5.1 s and
// 8.1 s.
TEST_F(HudTest, EachWarningSchedulesItsOwnHide) {
    EXPECT_FALSE(hud->objWarning->activeSelf()) << "hidden from start";
    hud->ShowWarning("DOG CAN'T BE ATTACK BY KNIFE", 5);
    EXPECT_TRUE(hud->objWarning->activeSelf());
    Time::timeScale = 0;  // real time: it goes away during a pause too
    Run(3);
    hud->ShowWarning("BOSS APPEAR", 5);
    EXPECT_EQ(hud->tmpWarning->text, "BOSS APPEAR");
    Run(2.1f);
    EXPECT_FALSE(hud->objWarning->activeSelf()) << "the first call's hide ends the second warning early";
    // Shown by hand rather than through ShowWarning, so no third hide is scheduled and the one
    // seen next can only be the second call's.
    hud->objWarning->SetActive(true);
    Run(3);
    EXPECT_FALSE(hud->objWarning->activeSelf()) << "and the second call's hide still fires";
}

TEST_F(HudTest, PausePanelCoversTheHudAndStopsTheGameUntilResumed) {
    // The fixture's scene has no GameManager of its own, so this test adds one before it pauses.
    scene->CreateNode("GameManager")->AddComponent<GameManager>();
    ClickCounter reload;
    Button* btnReload = test::ComponentNamed<Button>(canvasNode, "BtnReload");
    reload.Attach(btnReload);
    EXPECT_FALSE(hud->canvasPause->blocksRaycasts) << "shown without the pause panel";
    Tap(canvasNode->FindDeep("BtnPause"));
    EXPECT_TRUE(hud->canvasPause->blocksRaycasts);
    EXPECT_FLOAT_EQ(hud->canvasPause->alpha, 1) << "at once";
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    Tap(btnReload->GetNode());
    EXPECT_EQ(reload.clicks, 0) << "the panel takes every touch";
    Tap(canvasNode->FindDeep("BtnResume"));
    EXPECT_FALSE(hud->canvasPause->blocksRaycasts);
    EXPECT_FLOAT_EQ(hud->canvasPause->alpha, 0);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    // Shows that the reload button does work once uncovered, so the earlier zero came from the
    // panel.
    Tap(btnReload->GetNode());
    EXPECT_EQ(reload.clicks, 1);
}

TEST_F(HudTest, WalkButtonBelongsToThePointerThatPressedIt) {
    auto* left = test::ComponentNamed<BtnMoveHandle>(canvasNode, "BtnLeft");
    int downs = 0, ups = 0;
    left->mouseDownEvent.AddListener([&] { ++downs; });
    left->mouseUpEvent.AddListener([&] { ++ups; });
    Vec2 at = CenterOf(left->GetNode());
    Press(at, 1);
    Frame();
    // A second finger on a control already held must not count as a new press, so downs stays at
    // 1.
    Press(at, 2);
    Frame();
    Release(at, 2);
    Frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0) << "another finger's release does not end the walk";
    Release(at + Vec2{300, 300}, 1);  // released elsewhere still ends it
    Frame();
    EXPECT_EQ(ups, 1);

    Press(at, 3);
    Frame();
    // No frame runs before the check: switching the node off must raise the release itself.
    left->GetNode()->SetActive(false);
    EXPECT_EQ(ups, 2) << "a control that goes away while held stops the walk";
}

TEST_F(HudTest, HidingTheScreenStopsTouchesAtOnce) {
    ClickCounter reload;
    Button* btnReload = test::ComponentNamed<Button>(canvasNode, "BtnReload");
    reload.Attach(btnReload);
    hud->OnHide();
    EXPECT_GT(hud->cvGroup->alpha, 0) << "still fading out";
    // Tapped before the fade ends, so the block has to come from OnHide and not from the screen
    // having vanished.
    Tap(btnReload->GetNode());
    EXPECT_EQ(reload.clicks, 0);
}

TEST_F(HudTest, ComboGrowsInOnceAndPopsEachKill) {
    ComboUi* combo = hud->comboUi;
    Node* node = combo->GetNode();
    Node* number = combo->text->GetNode();
    EXPECT_FLOAT_EQ(node->localScale().x, 0);
    combo->Show();
    combo->SetKill(1);
    Run(0.15f);
    combo->Show();  // the second kill: no restart of the grow
    combo->SetKill(2);
    EXPECT_FLOAT_EQ(number->localScale().x, 2);
    EXPECT_EQ(combo->text->text, "2");
    // 0.15 s + 0.17 s is 0.32 s since the first Show, just past the 0.3 s grow. Had the second
    // Show restarted it, the node would be only 0.17 s in and still below full size. The number's
    // own pop, restarted by SetKill(2), is still shrinking from 2.
    Run(0.17f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1) << "one 0.3 s grow from the first Show";
    EXPECT_GT(number->localScale().x, 1);
    Run(0.35f);
    EXPECT_FLOAT_EQ(number->localScale().x, 1);
    combo->Hide();
    Run(0.35f);
    EXPECT_FLOAT_EQ(node->localScale().x, 0);
    EXPECT_FALSE(combo->isShow);
}

TEST_F(HudTest, LevelAndBombIconReadOuts) {
    Sprite icon;
    icon.name = "hud_test_icon";
    // Must be added before SetBombIcon, which changes the image only for a name the library knows.
    SpriteLibrary::Default().Add(icon);
    hud->SetBombIcon("hud_test_icon");
    EXPECT_EQ(hud->imgBomIcon->sprite(), "hud_test_icon");
    // The two fields part here: bombIcon records the name asked for, while the image keeps the
    // last sprite that was found.
    hud->SetBombIcon("Icon_FireBottle_missing");
    EXPECT_EQ(hud->bombIcon, "Icon_FireBottle_missing");
    EXPECT_EQ(hud->imgBomIcon->sprite(), "hud_test_icon") << "an unknown icon keeps the one shown";
    EXPECT_EQ(hud->tmpLevel->text, "0") << "no level manager: level 0";
}

}  // namespace
