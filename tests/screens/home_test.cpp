/*
 * Checks how the home screen, the level list and the armory lead to one another, and what the list
 * shows and allows on the way. Most tests call Press on a button directly; the wheel test sends
 * input events and the last one taps nodes at their place in the layout, so those two also cover
 * what lies on top. The highest and current level ids decide how the level buttons look, and the
 * passTutorial pref decides which buttons home offers, so tests set them before showing the
 * screen.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "screens_fixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// A null button counts as not active, so a missing one fails an EXPECT_TRUE instead of crashing
// the test.
bool Active(const Button* b) {
    return b && b->node().activeSelf();
}

// The level buttons shown on the page, in order.
std::vector<int> ShownLevels(const ScreenLevel* s) {
    // Only each button's own active flag is read, so spare buttons drop out and the result
    // compares directly with Range.
    std::vector<int> out;
    for (const ButtonLevel* b : s->buttonLevelList)
        if (b->node().activeSelf()) out.push_back(b->level);
    return out;
}

// Both ends are included: Range(21, 23) gives 21, 22, 23.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

}  // namespace

TEST_F(ScreensTest, LevelListPagesThroughEveryLevelAndHidesTheSpareButtons) {
    struct Case {
        // With ten buttons a page the last page index is (levels - 1) / 10: 23 levels give 2, 20
        // give 1 and 1 gives 0.
        int levels, maxPage, lastPageFrom, lastPageTo;
    } cases[] = {
        {23, 2, 21, 23},  // a short last page
        {20, 1, 11, 20},  // an exact number of pages: no empty page after
        {1, 0, 1, 1},     // one level: one page, both arrows off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        TearDown();
        SetUp();
        Boot({.levels = c.levels});
        ASSERT_EQ(list->buttonLevelList.size(), 10u);
        EXPECT_EQ(list->maxPageIndex, c.maxPage);
        ui->ShowScreen<ScreenLevel>();

        for (int page = 0; page <= c.maxPage; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(list->pageIndex, page);
            EXPECT_EQ(list->btnLeft->interactable, page > 0);
            EXPECT_EQ(list->btnRight->interactable, page < c.maxPage);
            // The last page is left out here because it may hold fewer than ten levels; it is
            // compared after the loop, which ends standing on it.
            if (page < c.maxPage) {
                EXPECT_EQ(ShownLevels(list), Range(page * 10 + 1, page * 10 + 10));
                list->btnRight->Press();
            }
        }
        EXPECT_EQ(ShownLevels(list), Range(c.lastPageFrom, c.lastPageTo));
        list->btnRight->Press();
        EXPECT_EQ(list->pageIndex, c.maxPage) << "right does nothing on the last page";

        // The list reopens on the page last shown.
        ui->HideScreen<ScreenLevel>();
        ui->ShowScreen<ScreenLevel>();
        EXPECT_EQ(list->pageIndex, c.maxPage);
        // A single page has nothing to go back to. Otherwise one step left must bring back all ten
        // buttons, including those hidden on a short page such as 21 to 23.
        if (c.maxPage > 0) {
            list->btnLeft->Press();
            EXPECT_EQ(list->pageIndex, c.maxPage - 1);
            EXPECT_EQ(ShownLevels(list).size(), 10u);
        }
    }
}

// The wheel over the list turns its pages as the page buttons do, and stops
// where they stop; not while something covers the list.
TEST_F(ScreensTest, TheMouseWheelPagesTheLevelList) {
    Boot({.levels = 23});
    ui->ShowScreen<ScreenLevel>();
    Frames(30);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // SDL motion events carry whole window pixels, so the layout point is converted first. The
    // pointer must rest over the list before any notch is sent.
    const Vec2 over = Win({960, 540});
    move.motion.x = static_cast<Sint32>(over.x);
    move.motion.y = static_cast<Sint32>(over.y);
    Input::HandleSdlEvent(move, Input::viewport());
    // Two frames pass after the notch, so the page is read once the input has been handled.
    auto wheel = [this](float notches) {
        Input::InjectWheel(notches);
        Frames(2);
        return list->pageIndex;
    };
    EXPECT_EQ(wheel(-1), 1) << "towards the player: the next page";
    EXPECT_EQ(wheel(-1), 2);
    EXPECT_EQ(wheel(-1), 2) << "the last page";
    EXPECT_EQ(wheel(1), 1);
    ui->ShowPopup<PopupGift>();
    Frames(30);
    // There is a page before this one, so an uncovered list would move to 0; the same notch does
    // just that once the popup is gone.
    EXPECT_EQ(wheel(1), 1) << "covered by a popup";
    ui->HidePopup<PopupGift>();
    Frames(30);
    EXPECT_EQ(wheel(1), 0);
    EXPECT_EQ(wheel(1), 0) << "the first page";
}

TEST_F(ScreensTest, LevelButtonsShowProgressAndOnlyReachableLevelsOpenTheArmory) {
    Boot();
    levels()->SetHighestLevelId(4);
    levels()->SetCurrentLevelId(5);
    ui->HideScreen<ScreenHome>();
    ui->ShowScreen<ScreenLevel>();

    // The current level's look goes before the others: level 5 reads level_current in the first
    // pass and level_open in the second, when 2 is current. Levels from 6 up are locked and their
    // click is disabled.
    auto expectLooks = [&](int current, const char* when) {
        SCOPED_TRACE(when);
        for (const ButtonLevel* b : list->buttonLevelList) {
            SCOPED_TRACE(b->level);
            const bool locked = b->level > 5;
            // Only a won level (up to 4) carries the won look; 5 is open for its first win.
            const char* look = b->level == current ? "level_current"
                               : locked            ? "level_lock"
                               : b->level == 5     ? "level_open"
                                                   : "level_unlock";
            EXPECT_EQ(b->imgFace->sprite(), look);
            EXPECT_EQ(b->btnClick->enabled(), !locked);
            EXPECT_EQ(b->tmpLevel->text, std::to_string(b->level));
        }
    };
    expectLooks(5, "after passing level 4");

    list->buttonLevelList[5]->btnClick->Press();  // level 6
    EXPECT_EQ(currentLevel(), 5) << "a locked level cannot be chosen";
    EXPECT_TRUE(Shown(list));
    EXPECT_FALSE(Shown(armory));

    // On the first page the index is the level minus one. Choosing an older level moves the
    // current one back to 2 but must leave the highest at 4.
    list->buttonLevelList[1]->btnClick->Press();  // level 2
    EXPECT_EQ(currentLevel(), 2);
    EXPECT_EQ(levels()->HighestLevelId(), 4);
    EXPECT_FALSE(Shown(list));
    EXPECT_TRUE(Shown(armory));
    EXPECT_EQ(armory->backScreen, list) << "the armory's back button returns to the list";

    ui->HidePopup<PopupArmory>();
    ui->ShowScreen<ScreenLevel>();
    expectLooks(2, "replaying level 2");
}

TEST_F(ScreensTest, HomeOffersPlayUntilTheTutorialIsPassedThenContinueAndLevels) {
    Boot();
    ASSERT_TRUE(Shown(home)) << "the home screen is the first screen";
    EXPECT_TRUE(Active(home->btnPlay));
    EXPECT_FALSE(Active(home->btnCotinute));
    EXPECT_FALSE(Active(home->btnLevel));

    home->btnPlay->Press();
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(Shown(inGame));
    EXPECT_TRUE(player()->isActive) << "the tutorial starts the player";

    // Written before home is shown again, since that show has to pick the other set of buttons.
    Prefs::Instance().SetInt("passTutorial", 1);
    ui->HideScreen<ScreenInGame>();
    ui->ShowScreen<ScreenHome>();
    EXPECT_FALSE(Active(home->btnPlay));
    EXPECT_TRUE(Active(home->btnCotinute));
    EXPECT_TRUE(Active(home->btnLevel));

    home->btnCotinute->Press();
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(Shown(armory));
    EXPECT_EQ(armory->backScreen, home);

    ui->HidePopup<PopupArmory>();
    ui->ShowScreen<ScreenHome>();
    home->btnLevel->Press();
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(Shown(list));
    list->btnBack->Press();
    EXPECT_FALSE(Shown(list));
    EXPECT_TRUE(Shown(home));
}

// By finger on the real layout: each tap must land on its button and nothing
// drawn over it may take the touch.
TEST_F(ScreensTest, AFingerReachesALevelFromHomeAndComesBack) {
    // Set before Boot, which already brings home up: the level and continue buttons tapped below
    // are offered only once the tutorial is passed.
    Prefs::Instance().SetInt("passTutorial", 1);
    Boot();
    for (Button* b : {home->btnPlay, home->btnCotinute, home->btnLevel, list->btnLeft, list->btnRight,
                      list->btnBack, win->btnNext, win->btnReplay, win->btnLevel, lose->btnLevel,
                      lose->btnReplay, lose->btnBack, revive->btnRevive, revive->btnGiveUp, gift->btnClaim,
                      gift->btnClose, ability->btnClaim, ability->btnClose})
        ASSERT_NE(b, nullptr);
    ASSERT_NE(revive->btnClose, nullptr);
    // The give-up button sits on the very node whose scale keeps it hidden for the first seconds
    // of the revive countdown.
    EXPECT_EQ(revive->btnClose, revive->btnGiveUp->GetNode());

    Tap(home->btnLevel->GetNode());
    ASSERT_TRUE(Shown(list));
    EXPECT_FALSE(Shown(home));
    Tap(list->btnRight->GetNode());
    EXPECT_EQ(list->pageIndex, 1);
    Tap(list->btnLeft->GetNode());
    EXPECT_EQ(list->pageIndex, 0);
    Tap(list->buttonLevelList[0]->GetNode());
    EXPECT_EQ(currentLevel(), 1);
    EXPECT_TRUE(Shown(armory));
    EXPECT_FALSE(Shown(list));

    // The armory's back button brings the list back; its home button home.
    ui->HidePopup<PopupArmory>();
    ui->ShowScreen<ScreenLevel>();
    Tap(list->btnBack->GetNode());
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(Shown(list));
    Tap(home->btnCotinute->GetNode());
    EXPECT_TRUE(Shown(armory));
}
