/*
 * Drives the popups that end or interrupt a level (win, lose, revive, gift and ability) and checks
 * what each button does to the screens, the time scale, the health and the number of level starts.
 * A test boots the game, in most cases puts a level in play, shows a popup, presses a button and
 * reads the outcome from the popup and from shared state such as Time::timeScale, Prefs and the
 * AdsManager instance. Run moves the clock on by seconds, so a timed check depends on the sum of
 * the runs before it. Tests that need a new game per case call TearDown, SetUp and Boot in that
 * order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/Prefs.h"
#include "engine/ui/Focus.h"
#include "game/data/SaveKey.h"
#include "screens_fixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// The horizontal scale alone is taken as the size: 0 is a star not yet grown, 1 its authored size.
float ScaleOf(const Image* img) {
    return img->node().localScale().x;
}

}  // namespace

// --- Win ---

TEST_F(ScreensTest, WinPopupOffersWhatTheLevelAllows) {
    // Three levels make level 3 the last one, with nothing after it, and level 2 a middle one that
    // offers both next and replay.
    Boot({.levels = 3});
    // One popup through every case in turn: nothing may carry over.
    struct Case {
        const char* name;
        int level;  // 0: the tutorial's end
        const char* title;
        bool next, replay;
    } cases[] = {
        {"tutorial end", 0, "Tutorial", true, false},
        {"last level", 3, "Level 3", false, true},
        {"tutorial end after the last level", 0, "Tutorial", true, false},
        {"a middle level", 2, "Level 2", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ShowPopup<PopupWin>();
        // The tutorial end comes twice, the second time after level 3 has taken next away and
        // enabled replay, so anything left over from that case would show here.
        if (c.level)
            win->SetLevel(c.level);
        else
            win->SetPassTutorial();
        EXPECT_EQ(win->tmpLevel->text, c.title);
        // The two buttons are withheld differently: next disappears with its node, while replay is
        // only made unpressable.
        EXPECT_EQ(win->btnNext->node().activeSelf(), c.next);
        EXPECT_EQ(win->btnReplay->interactable, c.replay);
        EXPECT_TRUE(win->btnLevel->IsInteractable()) << "the level list is always offered";
        EXPECT_EQ(win->isTutorial, c.level == 0);
        ui->HidePopup<PopupWin>();
    }
}

TEST_F(ScreensTest, WinButtonsLeadHomeOnOrBackIntoTheLevel) {
    Boot({.levels = 3});
    struct Case {
        const char* name;
        int playing;  // the current level when the popup opens (a win has moved it on)
        std::function<void()> open;
        // A member pointer lets a row name its button, while the press below reads the actual
        // button from the popup.
        Button* PopupWin::*button;
        int started;  // the level started by the press, 0 for none
        bool home, inGame, list;
        int resets;  // player resets: a start, or the leave (as for home)
    } cases[] = {
        {"tutorial next", 1, [&] { win->SetPassTutorial(); }, &PopupWin::btnNext, 0, true, false, false, 1},
        {"next", 2, [&] { win->SetLevel(1); }, &PopupWin::btnNext, 2, false, true, false, 1},
        {"replay", 3, [&] { win->SetLevel(2); }, &PopupWin::btnReplay, 2, false, true, false, 1},
        {"level list", 3, [&] { win->SetLevel(2); }, &PopupWin::btnLevel, 0, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel(c.playing);
        // Counted after PlayLevel, so the start that sets up the case is left out and only what
        // the button causes remains.
        const int before = starts();
        ui->ShowPopup<PopupWin>();
        c.open();
        (win->*c.button)->Press();
        EXPECT_FALSE(Shown(win));
        EXPECT_EQ(starts() - before, c.resets);
        // A row with 0 starts nothing, so its current level is not checked. In the replay row
        // level 3 is current but the popup was set to 2, and 2 is the level that must start.
        if (c.started) {
            EXPECT_EQ(currentLevel(), c.started);
        }
        EXPECT_EQ(Shown(home), c.home);
        EXPECT_EQ(Shown(inGame), c.inGame);
        EXPECT_EQ(Shown(list), c.list);
        // Home and the list must not stay open into the next row, which checks both again after
        // its own press.
        ui->HideScreen<ScreenHome>();
        ui->HideScreen<ScreenLevel>();
    }
}

// With the keyboard or a pad in use the ring lands on the card's main button,
// though beside the rectangle ad a side button sits nearer the middle.
TEST_F(ScreensTest, TheFocusLandsOnTheEndCardsMainButton) {
    Boot({.levels = 3});
    AdsManager::instance().isDebug = false;  // the cards stand beside the rectangle
    struct Case {
        const char* name;
        // Functions rather than values, because each popup is opened, and its main button read,
        // inside the loop after PlayLevel has run.
        std::function<PopupBase*()> open;
        std::function<Button*()> main;
    } cases[] = {
        {"win",
         [&] {
             auto* p = ui->ShowPopup<PopupWin>();
             p->SetLevel(1);
             return p;
         },
         [&] { return win->btnNext; }},
        {"win of the last level",
         [&] {
             auto* p = ui->ShowPopup<PopupWin>();
             p->SetLevel(3);
             return p;
         },
         [&] { return win->btnReplay; }},
        {"lose", [&] { return ui->ShowPopup<PopupLose>(); }, [&] { return lose->btnReplay; }},
    };
    FocusSystem& focus = FocusSystem::Of(*scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel(1);
        // Set before the popup opens, so that it comes up with the keyboard already the device in
        // use.
        Input::SetLastDevice(InputDevice::Keyboard);
        PopupBase* popup = c.open();
        // The win panel has finished sliding by 1.2 s, so after 1.5 s the focus is read with the
        // card at rest.
        Run(1.5f);
        // Without the rectangle the card would stand in the middle and the side button would be no
        // rival for the focus, so the case stops here if none shows.
        ASSERT_TRUE(AdsManager::instance().isMRecShowing);
        EXPECT_EQ(focus.focused(), c.main())
            << (focus.focused() ? focus.focused()->node().name() : "nothing");
        // Only the base class is known here, so the popup is closed through OnHide instead of the
        // typed HidePopup.
        popup->OnHide();
        Run(0.2f);
    }
}

TEST_F(ScreensTest, WinPanelSlidesInAndStarsGrowOneByOneWhileTheGameIsFrozen) {
    Boot();
    AdsManager::instance().isDebug = false;  // the win popup asks for the rectangle
    ASSERT_EQ(win->starList.size(), 3u);
    // With game time stopped, the slide and the stars can move only if they run on unscaled time.
    gm->SetTimeScale(0);
    ui->ShowPopup<PopupWin>();
    EXPECT_TRUE(AdsManager::instance().isMRecShowing);
    EXPECT_FLOAT_EQ(win->panel->localPosition().x, 1000);

    // The slide covers the 500 units from 1000 to 500 in one second, so half a second gives 1000 -
    // 250 = 750. The tolerance of 10 units is 0.02 s of travel.
    Run(0.5f);
    EXPECT_NEAR(win->panel->localPosition().x, 750, 10) << "a linear slide";
    Run(0.7f);  // 1.2 s
    EXPECT_FLOAT_EQ(win->panel->localPosition().x, 500);
    for (Image* star : win->starList) EXPECT_FLOAT_EQ(ScaleOf(star), 0);

    Run(0.25f);  // 1.45 s: the first star grows, the others wait their turn
    EXPECT_GT(ScaleOf(win->starList[0]), 0);
    EXPECT_LT(ScaleOf(win->starList[0]), 1);
    EXPECT_FLOAT_EQ(ScaleOf(win->starList[1]), 0);

    // Shown again mid-way: the stars still end at their authored size.
    ui->ShowPopup<PopupWin>();
    EXPECT_FLOAT_EQ(win->panel->localPosition().x, 1000);
    // Time counts afresh from the second show. At 1.75 s the second star has begun and the third
    // has not; by 2.25 s all three stand at 1, although the first was caught half grown.
    Run(1.75f);  // 1.75 s
    EXPECT_GT(ScaleOf(win->starList[1]), 0);
    EXPECT_FLOAT_EQ(ScaleOf(win->starList[2]), 0);
    Run(0.5f);
    for (Image* star : win->starList) EXPECT_FLOAT_EQ(ScaleOf(star), 1);

    ui->HidePopup<PopupWin>();
    EXPECT_FALSE(AdsManager::instance().isMRecShowing);
}

// --- Lose ---

TEST_F(ScreensTest, LoseReplayOffersATrialGunOnEverySecondReplayOfALevel) {
    // One lost run of a level: whether replay brings the offer, and the bonus the offer then
    // carries. In the first case level 5 goes no, 1, no, 2, while level 3 begins again at no and
    // then 1, so one level's replays do not raise another's bonus.
    struct Step {
        int level;
        bool offered;
        int bonus;
    };
    struct Case {
        const char* name;
        bool offerRegistered, everyGunOwned;
        std::vector<Step> steps;
    } cases[] = {
        {"a gun still locked",
         true,
         false,
         {{5, false, 0},
          {5, true, 1},
          {5, false, 0},
          {5, true, 2},
          {3, false, 0},
          {3, true, 1},
          {5, false, 0}}},
        {"every gun owned", true, true, {{5, false, 0}, {5, false, 0}}},
        {"no offer in this build", false, false, {{5, false, 0}, {5, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the offer exists is settled at Boot, so each case needs a fixture of its own.
        // The steps inside a case share one game, because the replay count has to build up across
        // them.
        TearDown();
        SetUp();
        Boot({.trialOffer = c.offerRegistered});
        // The rifle is the one gun unlocked here, and that is enough to leave nothing to try out.
        if (c.everyGunOwned) data->GetData<DataPlayer>()->UnlockWp(WeaponType::Rifle);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            PlayLevel(s.level);
            const int before = starts();
            ui->ShowPopup<PopupLose>();
            lose->btnReplay->Press();
            EXPECT_FALSE(Shown(lose));
            // The pointer is null where the offer was not registered; such a case is judged by the
            // start count and the level below.
            if (offer) {
                EXPECT_EQ(Shown(offer), s.offered);
                if (s.offered) {
                    EXPECT_EQ(offer->dameBonusTimes, s.bonus);
                }
                ui->HidePopup<PopupTestWp>();
            }
            EXPECT_EQ(starts() - before, s.offered ? 0 : 1) << "the offer starts the level itself";
            EXPECT_EQ(currentLevel(), s.level);
        }
    }
}

TEST_F(ScreensTest, LoseLeadsToTheLevelListOrHome) {
    Boot();
    AdsManager::instance().isDebug = false;  // the lose popup asks for the rectangle
    PlayLevel(2);
    ui->ShowPopup<PopupLose>();
    EXPECT_TRUE(AdsManager::instance().isMRecShowing);
    lose->btnLevel->Press();
    EXPECT_FALSE(Shown(lose));
    EXPECT_FALSE(Shown(inGame));
    EXPECT_TRUE(Shown(list));
    EXPECT_FALSE(AdsManager::instance().isMRecShowing);

    // The list is closed first, so the second way out also starts from a level in play with no
    // other screen left open.
    ui->HideScreen<ScreenLevel>();
    PlayLevel(2);
    ui->ShowPopup<PopupLose>();
    lose->btnBack->Press();
    EXPECT_FALSE(Shown(lose));
    EXPECT_FALSE(Shown(inGame));
    Run(1.1f);  // behind the fade to black
    EXPECT_TRUE(Shown(home));
}

// The panels leave the left to the rectangle ad only while one shows: without
// it they settle in the middle, and they move over when it comes or goes.
TEST_F(ScreensTest, EndPanelsCentreWithoutTheRectangleAdAndFollowIt) {
    Boot();
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<Node*()> panel;
        // The win panel slides in for a second and gets 1.1 s; the lose panel is in its place
        // within 0.1 s.
        float settle;  // seconds until it stands still
    } cases[] = {
        {"win", [this] { ui->ShowPopup<PopupWin>(); }, [this] { return win->panel; }, 1.1f},
        {"lose", [this] { ui->ShowPopup<PopupLose>(); }, [this] { return lose->panel; }, 0.1f},
    };
    AdsManager& ads = AdsManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* panel = c.panel();
        ASSERT_NE(panel, nullptr);
        // The rectangle is switched off remotely: none shows.
        Prefs::Instance().SetInt(PrefKey::androidMrecOn, 0);
        c.show();
        Run(c.settle);
        EXPECT_FALSE(ads.isMRecShowing);
        EXPECT_NEAR(panel->localPosition().x, 0, 0.5f) << "centred";
        // Set by hand, since the pref of 0 keeps the popup from bringing up a rectangle itself.
        // The open panel has to notice the change and gets 0.4 s to cross 500 units.
        ads.isMRecShowing = true;  // a rectangle comes after all
        Run(0.4f);
        EXPECT_NEAR(panel->localPosition().x, 500, 0.5f) << "aside for the rectangle";
        ads.isMRecShowing = false;  // and goes again, as when the weapon popup's one closes
        Run(0.4f);
        EXPECT_NEAR(panel->localPosition().x, 0, 0.5f) << "back in the middle";
        // One of the two is open, depending on the case, so both are closed.
        ui->HidePopup<PopupWin>();
        ui->HidePopup<PopupLose>();
        // Deleting the key puts the next case back on the default instead of a value written here.
        Prefs::Instance().DeleteKey(PrefKey::androidMrecOn);
    }
}

// --- Revive ---

TEST_F(ScreensTest, ReviveCountsDownTenRealSecondsThenThePlayerDies) {
    Boot();
    PlayLevel(1);
    // The hit takes the health from 100 to -50. That opens the revive and freezes time, but the
    // player does not count as dead until the countdown runs out.
    health()->TakeDame(150);
    ASSERT_TRUE(Shown(revive)) << "the first fall offers the revive";
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    EXPECT_EQ(revive->tmpCount->text, "10");
    EXPECT_FLOAT_EQ(revive->btnClose->localScale().x, 0);

    // The text is the time left, rounded up: 7.1 s left reads 8 here, and 0.1 s left reads 1 at
    // 9.9 s.
    Run(2.9f);
    EXPECT_EQ(revive->tmpCount->text, "8");
    EXPECT_FLOAT_EQ(revive->btnClose->localScale().x, 0) << "no give-up for the first 3 s";
    Run(0.45f);
    EXPECT_FLOAT_EQ(revive->btnClose->localScale().x, 1);

    Run(6.55f);  // 9.9 s
    EXPECT_EQ(revive->tmpCount->text, "1");
    EXPECT_FALSE(player()->isDead);
    Run(0.2f);
    EXPECT_EQ(revive->tmpCount->text, "0");
    EXPECT_FALSE(Shown(revive));
    EXPECT_TRUE(player()->isDead);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    Run(1.1f);
    EXPECT_TRUE(Shown(lose)) << "the death ends the level";
}

TEST_F(ScreensTest, ReviveButtonsStopTheCountdown) {
    struct Case {
        const char* name;
        Button* PopupRevive::*button;
        bool rewardReady;
        bool dead;      // right after the press
        bool stays;     // the popup stays up
        bool diesLate;  // the countdown still ends the level
    } cases[] = {
        {"give up", &PopupRevive::btnGiveUp, true, true, false, false},
        {"revive", &PopupRevive::btnRevive, true, false, false, false},
        {"revive without a video", &PopupRevive::btnRevive, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Boot();
        if (!c.rewardReady) {
            // Past the tutorial, out of debug mode, no video to show.
            Prefs::Instance().SetInt("passTutorial", 1);
            AdsManager::instance().isDebug = false;
        }
        PlayLevel(1);
        health()->TakeDame(150);
        // Past the first 3 s, so the give-up button is there to press. With the 7 s run below this
        // makes 10.5 s, longer than the countdown, so one that was not stopped would have ended by
        // then.
        Run(3.5f);
        (revive->*c.button)->Press();
        EXPECT_EQ(player()->isDead, c.dead);
        EXPECT_EQ(Shown(revive), c.stays);
        EXPECT_FLOAT_EQ(Time::timeScale, c.stays ? 0 : 1);
        if (c.button == &PopupRevive::btnRevive && c.rewardReady) {
            EXPECT_TRUE(player()->isImmortal);
            EXPECT_FLOAT_EQ(health()->currentHp, 100) << "revived from zero, not from the fatal -50";
        }
        // Copied before the long run, so a count that went on would no longer match it.
        const std::string shown = revive->tmpCount->text;
        Run(7);
        EXPECT_EQ(player()->isDead, c.dead || c.diesLate);
        if (!c.diesLate) {
            EXPECT_EQ(revive->tmpCount->text, shown) << "the countdown stopped";
        }
    }
}

// --- Gift and ability ---

TEST_F(ScreensTest, GiftClaimHealsHalfTheHealthCappedAtTheMaximum) {
    Boot();
    PlayLevel(1);
    struct Case {
        // The claim adds 50, half of a maximum of 100: 30 becomes 80, while 80 would reach 130 and
        // is cut to 100.
        float before, after;
    } cases[] = {{30, 80}, {80, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        health()->SetCurrentHp(c.before);
        ui->ShowPopup<PopupGift>();
        EXPECT_FLOAT_EQ(Time::timeScale, 0);
        gift->btnClaim->Press();
        EXPECT_FALSE(Shown(gift));
        EXPECT_FLOAT_EQ(health()->currentHp, c.after);
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
    }

    ui->ShowPopup<PopupGift>();
    gift->btnClose->Press();
    EXPECT_FLOAT_EQ(health()->currentHp, 100);
    EXPECT_FALSE(Shown(gift));
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(ScreensTest, GiftAnimatesWhileFrozenAndStopsWhenClosed) {
    Boot();
    PlayLevel(1);
    ASSERT_FALSE(gift->healList.empty());
    Node* first = gift->healList.front();
    // The rise is measured from startPos, so it must equal the particle's resting place before the
    // popup is first shown.
    const Vec2 start = gift->startPos;
    EXPECT_EQ(start, first->localPosition());

    ui->ShowPopup<PopupGift>();
    Run(0.6f);
    EXPECT_LT(gift->rectHeart->localScale().x, 1) << "the heart turns";
    EXPECT_GT(first->localScale().x, 0);
    EXPECT_GT(first->localPosition().y, start.y + 50) << "the particle rises";
    const Node* last = gift->healList.back();
    EXPECT_FLOAT_EQ(last->localScale().x, 0) << "the particles start one after another";

    gift->btnClose->Press();
    Run(1);
    for (const Node* particle : gift->healList) EXPECT_FLOAT_EQ(particle->localScale().x, 0);
    // Sampled a second after closing and compared a second later, so the check holds wherever the
    // swing came to rest.
    const float heart = gift->rectHeart->localScale().x;
    Run(1);
    EXPECT_FLOAT_EQ(gift->rectHeart->localScale().x, heart) << "the swing stopped";
}

TEST_F(ScreensTest, AbilityClaimStoresTheOfferForLater) {
    Boot();
    PlayLevel(1);
    // A claimed ability lands in this component of the player, so its type tells a claim from a
    // plain close.
    auto* slot = player()->GetCom<PlayerAbility>();
    AbilityConfig rocket;
    rocket.type = AbilityType::Rocket;
    rocket.icon = "hud_rocket";
    rocket.description = "A rocket strike";
    ability->SetAbility(rocket);
    EXPECT_EQ(ability->imgIcon->sprite(), "hud_rocket");
    EXPECT_EQ(ability->tmpDescrip->text, "A rocket strike");

    ui->ShowPopup<PopupAbility>();
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    ability->btnClose->Press();
    EXPECT_EQ(slot->type, AbilityType::None) << "closing takes nothing";
    EXPECT_FLOAT_EQ(Time::timeScale, 1);

    ui->ShowPopup<PopupAbility>();
    ability->btnClaim->Press();
    EXPECT_FALSE(Shown(ability));
    EXPECT_EQ(slot->type, AbilityType::Rocket);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);

    // A stored offer that names no ability is dropped at the next level's set-up, and the store mended.
    for (int stored : {-1, 3, 1 << 20}) {
        Prefs::Instance().SetInt(PlayerAbility::PREF_KEY, stored);
        // Called directly to play the next level's set-up, once for each bad value: one negative,
        // one small and one very large.
        slot->OnInits(player());
        EXPECT_EQ(slot->type, AbilityType::None) << stored;
        // The default of -7 tells a stored 0 from a missing key: the entry must be rewritten as 0,
        // not deleted.
        EXPECT_EQ(Prefs::Instance().GetInt(PlayerAbility::PREF_KEY, -7), 0) << stored;
    }
}
