// A level's life from start to leave through the real popups: whatever path
// leaves or restarts a level, nothing of its ending follows the player.
#include <functional>

#include "engine/ui/UIRect.h"
#include "screens_fixture.h"

using namespace ll;
using namespace ll::test;

namespace {

class LevelFlowTest : public ScreensTest {
  protected:
    // The HUD's pause panel, which the fixture's bare HUD lacks.
    CanvasGroup* AddPausePanel() {
        Node* n = scene->CreateNode("Pause", &inGame->node());
        n->AddComponent<UIRect>()->SetStretch();
        inGame->canvasPause = n->AddComponent<CanvasGroup>();
        FrameWorkUtility::SetActive(inGame->canvasPause, false, 0);
        return inGame->canvasPause;
    }
    bool AnyEndPopupShown() const {
        return Shown(win) || Shown(lose) || Shown(ui->GetPopup<PopupUnlockWp>()) ||
               Shown(ui->GetPopup<RateUs>());
    }
};

}  // namespace

TEST_F(LevelFlowTest, LeavingOrRestartingEndsTheEndingSequence) {
    enum class End { Win, Death };
    struct Case {
        const char* name;
        End end;
        float after;  // real seconds between the end and the leave
        std::function<void()> leave;
        bool home;  // the leave goes home (else the level starts again)
    };
    auto pauseHome = [this] {
        inGame->OnBtnPauseClick();
        inGame->OnBtnBackClick();
    };
    auto pauseReplay = [this] {
        inGame->OnBtnPauseClick();
        gm->StartLevel();
    };
    const Case cases[] = {
        {"win, then pause and home at once", End::Win, 0, pauseHome, true},
        {"win, then pause and home before the unlock popup", End::Win, 0.3f, pauseHome, true},
        {"win, then pause and home before the win popup", End::Win, 1.2f, pauseHome, true},
        {"death, then pause and home before the lose popup", End::Death, 0.5f, pauseHome, true},
        {"death, then pause and a replay before the lose popup", End::Death, 0.5f, pauseReplay, false},
        {"win, then a replay before the popups", End::Win, 0.3f, pauseReplay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Boot();
        CanvasGroup* pause = AddPausePanel();
        Prefs::Instance().SetInt("rate", 1);
        PlayLevel(2);
        if (c.end == End::Win) {
            gm->OnWin();
        } else {
            health()->TakeDame(150);
            revive->btnGiveUp->Press();
            ASSERT_TRUE(player()->isDead);
        }
        EXPECT_EQ(gm->State(), LevelState::Ending);
        Run(c.after);
        c.leave();
        Run(5);
        EXPECT_FALSE(AnyEndPopupShown()) << "no popup of the left level opens";
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(pause->blocksRaycasts) << "no pause panel left open";
        EXPECT_EQ(Shown(home), c.home);
        EXPECT_EQ(gm->State(), c.home ? LevelState::Home : LevelState::Playing);
        if (!c.home) {
            EXPECT_TRUE(inGame->cvGroup->interactable) << "the restarted level takes presses";
            EXPECT_FALSE(player()->isDead);
            EXPECT_TRUE(player()->isActive) << "the old win's pose does not stop the new run";
            EXPECT_FALSE(gm->isEndGame);
        }
    }
}

TEST_F(LevelFlowTest, TheHudTakesNoPressesFromTheEndUntilTheNextStart) {
    Boot();
    PlayLevel(1);
    EXPECT_TRUE(inGame->cvGroup->interactable);
    EXPECT_EQ(gm->State(), LevelState::Playing);
    gm->OnWin();
    EXPECT_FALSE(inGame->cvGroup->interactable);
    Run(3);
    ASSERT_TRUE(Shown(win));
    EXPECT_EQ(gm->State(), LevelState::Ended);
    EXPECT_FALSE(inGame->cvGroup->interactable);
    win->btnReplay->Press();
    EXPECT_TRUE(inGame->cvGroup->interactable);
    EXPECT_EQ(gm->State(), LevelState::Playing);
}

TEST_F(LevelFlowTest, ALossLeftForTheLevelListEndsTheLevel) {
    Boot();
    PlayLevel(2);
    health()->TakeDame(150);
    revive->btnGiveUp->Press();
    Run(1.2f);
    ASSERT_TRUE(Shown(lose));
    EXPECT_FLOAT_EQ(AudioManager::Instance()->musicSource->volume(), 0.5f) << "the death music's dip";
    lose->btnLevel->Press();
    EXPECT_TRUE(Shown(list));
    EXPECT_FALSE(Shown(home));
    EXPECT_EQ(gm->State(), LevelState::Home);
    EXPECT_FALSE(gm->isEndGame);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->musicSource->volume(), 1);
    EXPECT_FALSE(player()->isActive) << "idle behind the screens, standing again";
    EXPECT_FALSE(player()->isDead);
}

TEST_F(LevelFlowTest, TheReviveOfferHoldsThePlayerUntilItIsAnswered) {
    struct Case {
        const char* name;
        float fatal;  // the hit that opens the offer
        bool revive;  // the answer
    };
    const Case cases[] = {
        {"a bite to just zero, revived", 100, true},
        {"a bite far past zero, revived", 1000, true},
        {"a bite past zero, declined", 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Boot();
        PlayLevel(1);
        health()->TakeDame(c.fatal);
        ASSERT_TRUE(Shown(revive));
        EXPECT_FLOAT_EQ(health()->currentHp, 0) << "hit points stop at zero";
        // More bites in the same frame and under the open offer.
        health()->TakeDame(30);
        health()->TakeDame(500);
        EXPECT_FALSE(player()->isDead) << "nobody dies under the open offer";
        EXPECT_FALSE(gm->isEndGame);
        EXPECT_FLOAT_EQ(health()->currentHp, 0);
        (c.revive ? revive->btnRevive : revive->btnGiveUp)->Press();
        EXPECT_EQ(player()->isDead, !c.revive);
        if (c.revive) {
            EXPECT_FLOAT_EQ(health()->currentHp, health()->maxHp) << "revived from zero to full";
            Run(5);  // past the protection
            health()->TakeDame(40);
            EXPECT_FLOAT_EQ(health()->currentHp, 60) << "hurt again once the offer is answered";
        }
    }
}

TEST_F(LevelFlowTest, ALateReviveDoesNotRaiseTheDead) {
    Boot();
    PlayLevel(1);
    health()->TakeDame(150);
    revive->btnGiveUp->Press();
    ASSERT_TRUE(player()->isDead);
    player()->Revive();
    EXPECT_TRUE(player()->isDead);
    EXPECT_FLOAT_EQ(health()->currentHp, 0);
}
