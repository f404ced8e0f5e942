/*
 * Drives the armory by its buttons and compares the weapon record with what the cells, slots and
 * popups show. A typical test sets the unlocks, opens the armory from home, presses a slot or cell
 * button, lets time run and reads both sides. Unlocks come before the opening because the lists
 * sort when shown. A switch between gun and melee lists needs 0.3 s of real time before the new
 * list takes over, hence the Run after slot presses. Expectations start from AKM in slot 1,
 * GLOCK_17 in slot 2 and KNIFE as melee.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmoryFixture.h"
#include "engine/core/SourcePaths.h"
#include "engine/render/Sprite.h"
#include "game/player/PlayerWeapon.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"

using namespace ll;
using namespace ll::test;

namespace {

using WT = WeaponType;

// ---------------------------------------------------------------- sorting

struct SortCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<WT> unlocks;  // won after the fresh record, in order
    bool trialAkm;            // a trial of the owned AKM lists it a second time
    // The expected list from top to bottom, compared as a whole, so a missing, doubled or
    // misplaced entry fails.
    std::vector<WT> guns;
};

// Parameterised tests need a class of their own: the plain TEST_F tests run on ArmoryTest itself,
// which has no GetParam.
class ArmorySortTest : public ArmoryTest, public ::testing::WithParamInterface<SortCase> {};

// Compares the order twice, after the first opening and after a second OnShow, then checks that
// the visible cells are bound to the list entry their index names.
TEST_P(ArmorySortTest, OwnedFirstLatestOnTopLockedInInfoOrder) {
    const SortCase& c = GetParam();
    // The order of the calls matters: MiniGun then Rifle must leave the Rifle, won last, on top.
    for (WT t : c.unlocks) weapons()->UnlockWp(t);
    if (c.trialAkm) weapons()->DataSave().AddWpTest(WT::AKM);

    OpenFromHome();
    EXPECT_EQ(Types(armory->selectGun->Asset()), c.guns);

    // Showing again sorts the same list with the same unlocks: nothing moves.
    armory->OnShow();
    // Gives a late re-sort or cell update time to happen before the order is read again.
    Run(0.2f);
    EXPECT_EQ(Types(armory->selectGun->Asset()), c.guns);

    // Every cell shows the entry at its own position.
    Run(1);
    // Counted because the loop alone would pass if no cell were active.
    int shown = 0;
    for (ItemSelectGun* cell : armory->selectGun->Cells()) {
        // Inactive cells are not on screen, so the index and config they hold prove nothing.
        if (!cell->node().activeInHierarchy()) continue;
        // Stops here on a negative index, which the cast below would turn into a huge subscript.
        ASSERT_GE(cell->index, 0);
        EXPECT_EQ(cell->config.type, c.guns[static_cast<size_t>(cell->index)]) << "row " << cell->index;
        ++shown;
    }
    EXPECT_EQ(shown, static_cast<int>(c.guns.size())) << "all five rows fit the list";
}

// A fresh record owns GLOCK_17, DESERT and AKM, with Rifle and MiniGun locked behind them. Winning
// MiniGun lifts it from last to first and leaves Rifle as the one locked gun at the end. The trial
// case lists AKM twice in the record, yet five rows are expected, with AKM moved to the top and
// the others in their old order.
INSTANTIATE_TEST_SUITE_P(
    Unlocks, ArmorySortTest,
    ::testing::Values(
        SortCase{"Fresh", {}, false, {WT::GLOCK_17, WT::DESERT, WT::AKM, WT::Rifle, WT::MiniGun}},
        SortCase{"OneWon", {WT::MiniGun}, false, {WT::MiniGun, WT::GLOCK_17, WT::DESERT, WT::AKM, WT::Rifle}},
        SortCase{"TwoWon",
                 {WT::MiniGun, WT::Rifle},
                 false,
                 {WT::Rifle, WT::MiniGun, WT::GLOCK_17, WT::DESERT, WT::AKM}},
        SortCase{"TrialOfOwnedGun", {}, true, {WT::AKM, WT::GLOCK_17, WT::DESERT, WT::Rifle, WT::MiniGun}}),
    [](const auto& info) { return std::string(info.param.name); });

// The melee list follows the same rule as the guns: the bat just won comes first, then the owned
// KNIFE, then the locked AXE. The cell's index is checked too, so the view is known to follow the
// sorted data.
TEST_F(ArmoryTest, MeleeListSortsWhenShown) {
    weapons()->UnlockWp(WT::BASE_BALL_BAT);
    OpenFromHome();
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    EXPECT_EQ(Types(armory->selectMelee->Asset()), (std::vector<WT>{WT::BASE_BALL_BAT, WT::KNIFE, WT::AXE}));
    ASSERT_NE(MeleeCell(WT::BASE_BALL_BAT), nullptr);
    EXPECT_EQ(MeleeCell(WT::BASE_BALL_BAT)->index, 0);
}

// ---------------------------------------------------------------- slots

struct SlotCase {
    const char* name;
    bool secondary;  // fill the secondary slot, else the primary
    // The gun whose cell is pressed. It may be free or already sit in the other slot.
    WT pick;
    // What the record must hold in slots 1 and 2 after the pick.
    WT wp1, wp2;
    WT emptied;  // a gun that left its slot (None when none did)
};

class ArmorySlotTest : public ArmoryTest, public ::testing::WithParamInterface<SlotCase> {};

// Picks one gun for one slot, then checks three layers: the record, the two slot buttons and the
// marks on the cells. A gun taken from the other slot leaves that slot at None; the two guns are
// not swapped.
TEST_P(ArmorySlotTest, AGunSitsInOneSlotOnly) {
    const SlotCase& c = GetParam();
    OpenFromHome();
    // The armory opens on the primary slot, so only the secondary cases need a press and the wait
    // for the switch.
    if (c.secondary) {
        armory->secondaryItem->btnClick->Press();
        Run(0.7f);
        EXPECT_FALSE(armory->selectGun->isPrimary);
    }
    ItemSelectGun* cell = GunCell(c.pick);
    ASSERT_NE(cell, nullptr);
    cell->btnSelect->Press();

    EXPECT_EQ(weapons()->GetWP1(), c.wp1);
    EXPECT_EQ(weapons()->GetWP2(), c.wp2);
    // The slot buttons follow the record, the empty one shows its marker.
    for (auto [item, want] :
         {std::pair{armory->primaryItem, c.wp1}, std::pair{armory->secondaryItem, c.wp2}}) {
        EXPECT_EQ(item->type, want);
        EXPECT_EQ(item->objNotSelectWp->activeInHierarchy(), want == WT::None);
        EXPECT_EQ(item->imgIcon->enabled(), want != WT::None);
        // An empty slot has its icon disabled, so sprite and size are checked only for a slot that
        // holds a gun.
        if (want != WT::None) {
            EXPECT_EQ(item->imgIcon->sprite(), std::string("Icon_") + ToName(want));
            EXPECT_FLOAT_EQ(item->imgIcon->node().GetComponent<UIRect>()->sizeDelta.x, 200)
                << "gun info size";
        }
    }
    // Every cell's in-use mark follows.
    EXPECT_TRUE(cell->isUse);
    EXPECT_TRUE(Visible(cell->imgUse));
    EXPECT_EQ(cell->imgFrame->sprite(), cell->spriteSelect);
    // This gun ends up in neither slot, so its cell must drop both the mark and the selected frame
    // although it was not the one pressed.
    if (c.emptied != WT::None) {
        ItemSelectGun* left = GunCell(c.emptied);
        ASSERT_NE(left, nullptr);
        EXPECT_FALSE(left->isUse);
        EXPECT_FALSE(Visible(left->imgUse));
        EXPECT_EQ(left->imgFrame->sprite(), left->spriteNormal);
    }
}

// Each case starts from AKM in slot 1 and GLOCK_17 in slot 2. Putting AKM in the secondary slot
// gives None and AKM, and GLOCK_17 is out. Putting GLOCK_17 in the primary slot gives GLOCK_17 and
// None, and AKM is out. DESERT in the secondary slot replaces GLOCK_17 and leaves AKM where it
// was.
INSTANTIATE_TEST_SUITE_P(Picks, ArmorySlotTest,
                         ::testing::Values(SlotCase{"SecondaryTakesThePrimaryGun", true, WT::AKM, WT::None,
                                                    WT::AKM, WT::GLOCK_17},
                                           SlotCase{"PrimaryTakesTheSecondaryGun", false, WT::GLOCK_17,
                                                    WT::GLOCK_17, WT::None, WT::AKM},
                                           SlotCase{"SecondaryTakesAFreeGun", true, WT::DESERT, WT::AKM,
                                                    WT::DESERT, WT::GLOCK_17}),
                         [](const auto& info) { return std::string(info.param.name); });

// Winning a weapon marks it new, and choosing it clears the mark in the record and on its cell.
// Both a gun and a melee weapon are won before the opening, so one visit covers both lists.
TEST_F(ArmoryTest, MeleePickRefreshesTheMeleeSlotAndClearsTheNewMark) {
    weapons()->UnlockWp(WT::AXE);
    weapons()->UnlockWp(WT::MiniGun);
    OpenFromHome();

    ItemSelectGun* mini = GunCell(WT::MiniGun);
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(Visible(mini->imgNew));
    // The AKM was owned from the start, so it must not carry the mark of a fresh win.
    EXPECT_FALSE(Visible(GunCell(WT::AKM)->imgNew));
    mini->btnSelect->Press();
    EXPECT_FALSE(Visible(mini->imgNew)) << "chosen once, no longer new";
    EXPECT_EQ(armory->primaryItem->imgIcon->sprite(), "Icon_MiniGun");

    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    ItemSelectMelee* axe = MeleeCell(WT::AXE);
    ASSERT_NE(axe, nullptr);
    EXPECT_TRUE(Visible(axe->imgNew));
    axe->btnSelect->Press();
    EXPECT_EQ(weapons()->GetWpMelee(), WT::AXE);
    EXPECT_FALSE(weapons()->IsNew(WT::AXE));
    EXPECT_FALSE(Visible(axe->imgNew));
    EXPECT_EQ(armory->meleeItem->type, WT::AXE);
    EXPECT_EQ(armory->meleeItem->imgIcon->sprite(), "Icon_AXE");
    EXPECT_FLOAT_EQ(armory->meleeItem->imgIcon->node().GetComponent<UIRect>()->sizeDelta.x, 200)
        << "melee slot icons take the weapon record's uiSize";
    EXPECT_TRUE(Visible(axe->imgUse));
    // There is one melee slot, so choosing the axe has to take the in-use mark off the knife.
    EXPECT_FALSE(Visible(MeleeCell(WT::KNIFE)->imgUse));
}

// ---------------------------------------------------------------- cells

TEST_F(ArmoryTest, LockedCellsNameTheLevelThatWinsThem) {
    OpenFromHome();
    struct Row {
        WT type;
        const char* text;  // nullptr: owned, no lock
    };
    for (Row r : {Row{WT::Rifle, "Unlock at level 4"}, Row{WT::MiniGun, "Unlock at level 0"},
                  Row{WT::AKM, nullptr}}) {
        ItemSelectGun* cell = GunCell(r.type);
        ASSERT_NE(cell, nullptr) << ToName(r.type);
        EXPECT_EQ(cell->objLock->activeInHierarchy(), r.text != nullptr) << ToName(r.type);
        if (r.text) {
            EXPECT_EQ(cell->tmpUnlock->text, r.text);
        }
    }
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    EXPECT_TRUE(MeleeCell(WT::AXE)->objLock->activeInHierarchy());
    EXPECT_EQ(MeleeCell(WT::AXE)->tmpUnlock->text, "Unlock at level 2");
}

// Uses Tap instead of Press, because the point is what a finger can reach: the lock must stop the
// touch before it gets to the select button while leaving the info button beside it open.
TEST_F(ArmoryTest, TheLockCoversSelectButNotInfo) {
    OpenFromHome();
    // A tap lands where the node is at that moment, so a list still gliding could move the button
    // away from under it.
    Run(1.2f);  // the list has glided to its top
    ItemSelectGun* rifle = GunCell(WT::Rifle);
    ASSERT_NE(rifle, nullptr);
    Tap(rifle->btnSelect->GetNode());
    EXPECT_EQ(weapons()->GetWP1(), WT::AKM) << "a finger cannot choose a locked gun";

    Tap(rifle->btnInfo->GetNode());
    EXPECT_TRUE(Shows(gunInfo->canvasGroup));
    EXPECT_FALSE(Shows(armory->canvasGroup));
    EXPECT_EQ(gunInfo->tmpName->text, "Gun Rifle");
}

// The select button shows only where a press changes the loadout, and the
// in-use mark says which slot holds the gun.
TEST_F(ArmoryTest, TheEquipButtonShowsOnlyWhereItChangesTheLoadout) {
    struct Row {
        WT type;
        bool button;       // the select button is there to press
        const char* mark;  // nullptr: no in-use mark
    };
    struct Case {
        const char* list;
        std::vector<Row> rows;
    };
    // The table below is written for this loadout; with another one its rows would mean nothing,
    // so the test stops here.
    ASSERT_EQ(weapons()->GetWP1(), WT::AKM);
    ASSERT_EQ(weapons()->GetWP2(), WT::GLOCK_17);
    // The cases run in order on one open armory, and the order is part of the test: "reopened"
    // relies on "secondary" having run just before it.
    const Case cases[] = {
        {"primary",
         {{WT::AKM, false, "IN SLOT 1"},
          {WT::GLOCK_17, true, "IN SLOT 2"},
          {WT::DESERT, true, nullptr},
          {WT::Rifle, false, nullptr}}},
        {"secondary",
         {{WT::AKM, true, "IN SLOT 1"},
          {WT::GLOCK_17, false, "IN SLOT 2"},
          {WT::DESERT, true, nullptr},
          {WT::Rifle, false, nullptr}}},
        // Shown again (as a details popup's back does) with the secondary list
        // last up: the primary slot is chosen, and the buttons are for it.
        {"reopened",
         {{WT::AKM, false, "IN SLOT 1"},
          {WT::GLOCK_17, true, "IN SLOT 2"},
          {WT::DESERT, true, nullptr},
          {WT::Rifle, false, nullptr}}},
        {"melee", {{WT::KNIFE, false, "EQUIPPED"}, {WT::AXE, false, nullptr}}},
    };
    OpenFromHome();
    for (const Case& c : cases) {
        const std::string list = c.list;
        // The primary case needs no press, as the armory opens on that slot.
        if (list == "secondary") armory->secondaryItem->btnClick->Press();
        if (list == "reopened") armory->OnShow();
        if (list == "melee") armory->meleeItem->btnClick->Press();
        Run(0.7f);
        for (const Row& r : c.rows) {
            // Gun and melee cells are different types, so both branches are cast to their shared
            // base, which holds the button, the mark and its text read below.
            ArmoryCell* cell = list == "melee" ? static_cast<ArmoryCell*>(MeleeCell(r.type))
                                               : static_cast<ArmoryCell*>(GunCell(r.type));
            ASSERT_NE(cell, nullptr) << c.list << " " << ToName(r.type);
            EXPECT_EQ(Visible(cell->btnSelect), r.button) << c.list << " " << ToName(r.type);
            EXPECT_EQ(Visible(cell->imgUse), r.mark != nullptr) << c.list << " " << ToName(r.type);
            if (r.mark) {
                EXPECT_EQ(cell->tmpUse->text, r.mark) << c.list << " " << ToName(r.type);
            }
        }
    }

    // Won and chosen, the axe takes the knife's place, and the knife's button comes back.
    weapons()->UnlockWp(WT::AXE);
    // The axe was won while the melee list was already up. Going to the guns and back shows that
    // list anew, so the cells pick up the unlock.
    armory->primaryItem->btnClick->Press();
    Run(0.7f);
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    ASSERT_TRUE(Visible(MeleeCell(WT::AXE)->btnSelect));
    MeleeCell(WT::AXE)->btnSelect->Press();
    EXPECT_FALSE(Visible(MeleeCell(WT::AXE)->btnSelect));
    EXPECT_TRUE(Visible(MeleeCell(WT::KNIFE)->btnSelect));
    EXPECT_FALSE(Visible(MeleeCell(WT::KNIFE)->imgUse));
}

// Follows the melee icon of the HUD over a whole trip: start a level with the knife, open the
// armory from the HUD, choose the axe, go back. The icon must change on the return to the HUD,
// without a new level start.
TEST_F(ArmoryTest, TheHudsMeleeButtonShowsTheMeleeWeaponItTakes) {
    SpriteLibrary::Default().LoadFolder(std::string(SourceContentDir()) + "/sprites");
    OpenFromHome();
    armory->btnStartButton->Press();
    Run(0.5f);
    ASSERT_NE(hud->imgMeleeIcon, nullptr);
    EXPECT_EQ(hud->imgMeleeIcon->sprite(), "Icon_KNIFE");

    weapons()->UnlockWp(WT::AXE);
    hud->node().Find("BtnArmory")->GetComponent<Button>()->Press();
    Run(0.5f);
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    MeleeCell(WT::AXE)->btnSelect->Press();
    armory->btnBack->Press();
    Run(0.5f);
    EXPECT_TRUE(hud->isShowing);
    EXPECT_EQ(hud->imgMeleeIcon->sprite(), "Icon_AXE") << "back from the armory with the axe in hand";
}

TEST_F(ArmoryTest, BarsShowEachFigureAgainstItsScale) {
    // Set before the opening, so that the cells are filled against this scale. The AKM's 250
    // rounds would give 250 / 200 = 1.25, which must be held at 1.
    gm->maxBullet = 200;
    OpenFromHome();
    ItemSelectGun* akm = GunCell(WT::AKM);
    ASSERT_NE(akm, nullptr);
    // The details popup gives the AKM a damage of 50 and a fire rate of 0.6. Here they fill 0.5
    // and 0.2 of their bars, so damage is measured against 100 and the rate against 3.
    EXPECT_FLOAT_EQ(akm->sliderDamage->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(akm->sliderSpeed->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(akm->sliderReload->fillAmount, 0.7f);
    EXPECT_FLOAT_EQ(akm->sliderBullet->fillAmount, 1) << "250 of 200 is a full bar";

    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    ItemSelectMelee* knife = MeleeCell(WT::KNIFE);
    ASSERT_NE(knife, nullptr);
    EXPECT_FLOAT_EQ(knife->sliderDamage->fillAmount, 0.3f);
    EXPECT_FLOAT_EQ(knife->sliderSpeed->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(knife->sliderKnockBack->fillAmount, 0.8f);
}

// Scrolling lists hand one cell to several entries in turn. A cell that was in use is given an
// entry without a weapon, and whatever the AKM left behind, mark, icon or selected frame, must go.
TEST_F(ArmoryTest, ARecycledCellForgetsTheMarksOfItsLastWeapon) {
    OpenFromHome();
    ItemSelectGun* cell = GunCell(WT::AKM);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(Visible(cell->imgUse));
    GunInfoConfig none;
    none.wpName = "Nothing";
    // Binds the cell directly, past the list, and keeps its index so that only the entry changes.
    cell->SetWp(none, cell->index);
    EXPECT_FALSE(Visible(cell->imgUse));
    EXPECT_FALSE(Visible(cell->imgNew));
    EXPECT_FALSE(cell->imgIcon->enabled());
    EXPECT_EQ(cell->imgFrame->sprite(), cell->spriteNormal);
    EXPECT_TRUE(cell->objLock->activeInHierarchy()) << "still gets the lock state";
}

// ---------------------------------------------------------------- slot switching

TEST_F(ArmoryTest, SwitchingListsFadesInRealTimeAndTheLatestSwitchWins) {
    OpenFromHome();
    Time::timeScale = 0;  // as when opened from a running level

    armory->meleeItem->btnClick->Press();
    EXPECT_FALSE(Shows(armory->gunGroup)) << "stops taking touches at once";
    EXPECT_FALSE(armory->isGunSelect);
    // At 0.2 s the switch is still in its first part. The next Run brings it to 0.35 s, just past
    // the change of lists, and the one after that to 0.75 s, when both fades are done.
    Run(0.2f);
    EXPECT_FALSE(Shows(armory->meleeGroup));
    EXPECT_LT(armory->gunGroup->alpha, 1);
    Run(0.15f);
    EXPECT_TRUE(Shows(armory->meleeGroup)) << "after 0.3 s of real time";
    Run(0.4f);
    EXPECT_FLOAT_EQ(armory->meleeGroup->alpha, 1);
    EXPECT_FLOAT_EQ(armory->gunGroup->alpha, 0);
    // The chosen slot's button is switched off while the other two stay open to a press.
    EXPECT_FALSE(armory->meleeItem->btnClick->interactable);
    EXPECT_EQ(armory->meleeItem->imgFrame->sprite(), armory->meleeItem->spriteSelect);
    for (WpSelectItem* other : {armory->primaryItem, armory->secondaryItem}) {
        EXPECT_TRUE(other->btnClick->interactable);
        EXPECT_EQ(other->imgFrame->sprite(), other->spriteNormal);
    }

    // Two quick presses: only the list of the second one shows.
    armory->secondaryItem->btnClick->Press();
    // The second press falls inside the first switch's 0.3 s. If that switch were not dropped, it
    // would still bring up the gun list later.
    Run(0.1f);
    armory->meleeItem->btnClick->Press();
    Run(0.8f);
    EXPECT_TRUE(Shows(armory->meleeGroup));
    EXPECT_FALSE(Shows(armory->gunGroup));
    EXPECT_FLOAT_EQ(armory->gunGroup->alpha, 0);

    armory->primaryItem->btnClick->Press();
    Run(0.1f);
    // Both slots share the gun list, so the visible group cannot tell which press won; isPrimary
    // does.
    armory->secondaryItem->btnClick->Press();
    Run(0.8f);
    EXPECT_TRUE(Shows(armory->gunGroup));
    EXPECT_FALSE(Shows(armory->meleeGroup));
    EXPECT_FLOAT_EQ(armory->meleeGroup->alpha, 0);
    EXPECT_FALSE(armory->selectGun->isPrimary);

    // Showing again always starts on the primary slot, at once.
    armory->meleeItem->btnClick->Press();
    // No time runs between this call and the checks, so they prove that the showing skips the
    // fade.
    armory->OnShow();
    EXPECT_TRUE(Shows(armory->gunGroup));
    EXPECT_FLOAT_EQ(armory->gunGroup->alpha, 1);
    EXPECT_TRUE(armory->selectGun->isPrimary);
    // Long enough for the abandoned melee switch to have come through if it were still alive.
    Run(0.8f);
    EXPECT_FALSE(Shows(armory->meleeGroup)) << "the switch before the showing was dropped";
}

// ---------------------------------------------------------------- details popups

TEST_F(ArmoryTest, GunDetailsShowEveryFigureAndLeadBack) {
    OpenFromHome();
    // Leaves the primary slot first, so that coming back to it at the end is a real change and not
    // the state left from the opening.
    armory->secondaryItem->btnClick->Press();
    Run(0.7f);
    GunCell(WT::AKM)->btnInfo->Press();
    EXPECT_FALSE(Shows(armory->canvasGroup));
    ASSERT_TRUE(Shows(gunInfo->canvasGroup));
    EXPECT_EQ(Music(), "bg") << "the armory's music stops while it is hidden";

    EXPECT_EQ(gunInfo->tmpName->text, "Gun AKM");
    EXPECT_EQ(gunInfo->tmpDiscription->text, "Holds its line.");
    // The label and the figure are one rich text string, so wording, spaces and both colours are
    // all compared.
    EXPECT_EQ(gunInfo->tmpFiringMode->text, "<color=white>Firing Mode:  <color=#F06A0D>Full-auto");
    EXPECT_EQ(gunInfo->tmpDame->text, "<color=white>Damage:  <color=#F06A0D>50");
    EXPECT_EQ(gunInfo->tmpRate->text, "<color=white>Rate of fire:  <color=#F06A0D>0.6");
    EXPECT_EQ(gunInfo->tmpMagazineSize->text, "<color=white>Magazine Size:  <color=#F06A0D>250");
    EXPECT_EQ(gunInfo->tmpRecoil->text, "<color=white>Recoil:  <color=#F06A0D>7.5");
    EXPECT_EQ(gunInfo->tmpReloadRate->text, "<color=white>Rate of reload:  <color=#F06A0D>0.7");
    EXPECT_EQ(gunInfo->tmpStoppingPower->text, "<color=white>Stopping Power:  <color=#F06A0D>12");
    EXPECT_EQ(gunInfo->imgIcon->sprite(), "Icon_AKM");
    // Twice the 200 that the same gun's icon measures on a slot button.
    EXPECT_FLOAT_EQ(gunInfo->imgIcon->node().GetComponent<UIRect>()->sizeDelta.x, 400);

    gunInfo->btnBack->Press();
    EXPECT_FALSE(Shows(gunInfo->canvasGroup));
    EXPECT_TRUE(Shows(armory->canvasGroup));
    EXPECT_TRUE(armory->selectGun->isPrimary) << "the armory shows again from the primary slot";
    EXPECT_TRUE(armory->btnStart->activeInHierarchy());
    // The detour through the popup must not replace the screen that the armory's own back button
    // leads to.
    EXPECT_EQ(armory->backScreen, home);
    EXPECT_EQ(Music(), "pack");
}

TEST_F(ArmoryTest, MeleeDetailsShowEveryFigureAndLeadBack) {
    OpenFromHome();
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    MeleeCell(WT::KNIFE)->btnInfo->Press();
    EXPECT_FALSE(Shows(armory->canvasGroup));
    ASSERT_TRUE(Shows(meleeInfo->canvasGroup));
    EXPECT_EQ(meleeInfo->tmpName->text, "Melee KNIFE");
    EXPECT_EQ(meleeInfo->tmpDame->text, "<color=white>Damage:  <color=#F06A0D>30");
    EXPECT_EQ(meleeInfo->tmpDiscription->text, "A blade for the knife");
    EXPECT_EQ(meleeInfo->tmpRate->text, "<color=white>Swing speed:  <color=#F06A0D>1.5/s")
        << "a melee weapon swings, it does not fire";
    EXPECT_EQ(meleeInfo->tmpRange->text, "<color=white>Reach:  <color=#F06A0D>0.4m");
    EXPECT_EQ(meleeInfo->tmpKnockBackPower->text, "<color=white>Knockback Power:  <color=#F06A0D>80");
    EXPECT_EQ(meleeInfo->tmpDecapitation->text, "<color=white>Decapitation:  <color=#F06A0D>30%");
    EXPECT_FLOAT_EQ(meleeInfo->imgIcon->node().GetComponent<UIRect>()->sizeDelta.x, 340) << "2 x uiSize";

    meleeInfo->btnBack->Press();
    EXPECT_FALSE(Shows(meleeInfo->canvasGroup));
    EXPECT_TRUE(Shows(armory->canvasGroup));
    EXPECT_TRUE(armory->isGunSelect);
}

// The chance is cut, not rounded: 0.357 gives 35.7 and shows 35%, and 0.999 shows 99%, so 100% is
// kept for a sure thing. Values such as 0.7f and 0.45f are stored slightly below their decimal
// figure, and a careless cut could show 69% or 44%.
TEST_F(ArmoryTest, DecapitationReadsAsAWholePercentCutDown) {
    struct Row {
        float chance;
        const char* shown;
    };
    for (Row r : {Row{0.357f, "35%"}, Row{0.3f, "30%"}, Row{0.45f, "45%"}, Row{0.7f, "70%"}, Row{0.05f, "5%"},
                  Row{0.999f, "99%"}, Row{1, "100%"}}) {
        MeleeInfoConfig c;
        c.type = WT::KNIFE;
        c.decapitation = r.chance;
        meleeInfo->SetInfo(c);
        EXPECT_EQ(meleeInfo->tmpDecapitation->text,
                  std::string("<color=white>Decapitation:  <color=#F06A0D>") + r.shown)
            << r.chance;
    }
}

// The panel is scaled by 16:9 over the screen's own ratio and never above 1. For 2340x1080 that is
// 1.7778 / 2.1667 = 0.8205, for 2560x1080 it is 0.75. 1440x1080 would come to 1.33 and stays at 1,
// and a viewport of no size also gives 1.
TEST_F(ArmoryTest, DetailsPanelShrinksOnWiderScreensOnly) {
    struct Row {
        int w, h;
        float scale;
    };
    for (Row r : {Row{1920, 1080, 1}, Row{1280, 720, 1}, Row{2340, 1080, 0.8205f}, Row{2560, 1080, 0.75f},
                  Row{1440, 1080, 1}, Row{0, 0, 1}}) {
        Input::SetViewport(Viewport::Fit(r.w, r.h));
        for (PopupBase* p : std::initializer_list<PopupBase*>{gunInfo, meleeInfo}) {
            // The scale is worked out in OnInit, so the viewport has to be set first. The same
            // popups are initialised again for each row, so the scale must be set anew and not
            // multiplied onto the last one.
            p->OnInit();
            UIRect* panel = p == gunInfo ? gunInfo->rectPanel : meleeInfo->rectPanel;
            // The expected scales are rounded to four decimals, hence the tolerance.
            EXPECT_NEAR(panel->node().localScale().x, r.scale, 1e-3f) << r.w << "x" << r.h;
            EXPECT_FLOAT_EQ(panel->node().localScale().y, panel->node().localScale().x);
        }
    }
}

// ---------------------------------------------------------------- opening paths

TEST_F(ArmoryTest, FromHomeBackReturnsHomeAndStartPlays) {
    OpenFromHome();
    EXPECT_EQ(Music(), "pack");
    EXPECT_TRUE(armory->btnStart->activeInHierarchy());
    armory->btnBack->Press();
    EXPECT_FALSE(Shows(armory->canvasGroup));
    EXPECT_TRUE(home->isShowing);
    EXPECT_EQ(Music(), "bg");

    OpenFromHome();
    armory->btnStartButton->Press();
    EXPECT_FALSE(Shows(armory->canvasGroup));
    EXPECT_TRUE(hud->isShowing);
    EXPECT_EQ(armory->backScreen, hud);
    Run(0.1f);
    // Must hold before the next line reads the level through this pointer.
    ASSERT_NE(gm->spawner->gameLevelConfig, nullptr) << "the level started";
    EXPECT_EQ(gm->spawner->gameLevelConfig->levelConfig.level, 1);
}

// Opens the armory from a running level, which pauses the game and hides the start button. Picks
// change the record at once, but the player's hands keep the old gun until back is pressed and
// time runs again.
TEST_F(ArmoryTest, FromTheHudPausedWithoutStartAndBackReequips) {
    OpenFromHome();
    armory->btnStartButton->Press();
    Run(0.5f);
    ASSERT_NE(playerWeapon(), nullptr);
    ASSERT_NE(playerWeapon()->wp1, nullptr);
    EXPECT_EQ(playerWeapon()->wp1->weaponConfig.weaponType, WT::AKM);

    Node* weaponButton = hud->node().Find("BtnArmory");
    ASSERT_NE(weaponButton, nullptr);
    weaponButton->GetComponent<Button>()->Press();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(hud->isShowing);
    EXPECT_TRUE(Shows(armory->canvasGroup));
    EXPECT_FALSE(armory->btnStart->activeInHierarchy());
    EXPECT_EQ(Music(), "pack");
    Run(0.5f);

    // Replaces the AKM in slot 1 of the record. The GLOCK_17 in slot 2 is left alone and must
    // still be in the hands at the end.
    GunCell(WT::DESERT)->btnSelect->Press();
    armory->meleeItem->btnClick->Press();
    Run(0.7f);
    MeleeCell(WT::KNIFE)->btnInfo->Press();
    // Returning from a details popup shows the armory again, which must not bring back the start
    // button or end the pause.
    meleeInfo->btnBack->Press();
    EXPECT_FALSE(armory->btnStart->activeInHierarchy()) << "no level start from inside a level";
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(playerWeapon()->wp1->weaponConfig.weaponType, WT::AKM) << "the hands change only on leaving";

    armory->btnBack->Press();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(hud->isShowing);
    EXPECT_FALSE(Shows(armory->canvasGroup));
    EXPECT_EQ(Music(), "bg");
    ASSERT_NE(playerWeapon()->wp1, nullptr);
    EXPECT_EQ(playerWeapon()->wp1->weaponConfig.weaponType, WT::DESERT);
    ASSERT_NE(playerWeapon()->wp2, nullptr);
    EXPECT_EQ(playerWeapon()->wp2->weaponConfig.weaponType, WT::GLOCK_17);

    // The next opening from home offers the start again.
    ui->HideScreen<ScreenInGame>();
    OpenFromHome();
    EXPECT_TRUE(armory->btnStart->activeInHierarchy());
}

// ---------------------------------------------------------------- views without layout

TEST_F(ArmoryTest, ViewsWithoutWidgetsStillKeepTheRecord) {
    auto* bare = scene->CreateNode("BareArmory")->AddComponent<PopupArmory>();
    auto* guns = bare->node().AddComponent<SelectGun>();
    auto* melee = bare->node().AddComponent<SelectMelee>();
    bare->selectGun = guns;
    bare->selectMelee = melee;
    bare->primaryItem = bare->node().AddComponent<WpSelectItem>();
    bare->OnInit();
    bare->OnShow();
    bare->ShowBtnStart(false);
    bare->OnbtnMeleeClick();
    Run(0.4f);
    bare->OnbtnSecondaryClick();
    Run(0.4f);
    // The secondary slot was chosen just before, so the AKM moves from slot 1 to slot 2 and slot 1
    // becomes None, as it does in the full armory.
    guns->OnSelect(WT::AKM);
    EXPECT_EQ(weapons()->GetWP2(), WT::AKM);
    EXPECT_EQ(weapons()->GetWP1(), WT::None);
    EXPECT_EQ(bare->primaryItem->type, WT::None);
    melee->OnSelect(WT::KNIFE);

    // A list with a scroll list but no cell template makes bare cells.
    Node* view = scene->CreateNode("BareList");
    view->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {600, 600});
    auto* bareGuns = view->AddComponent<SelectGun>();
    bareGuns->scrollRect = view->AddComponent<ScrollList>();
    bareGuns->OnInit();
    bareGuns->OnShow();
    // Guards the calls to front() below, which is undefined on an empty container.
    ASSERT_FALSE(bareGuns->Cells().empty());
    bareGuns->Cells().front()->OnBtnSelectClick();
    bareGuns->Cells().front()->OnBtnInfoClick();

    auto* bareInfo = scene->CreateNode("BareInfo")->AddComponent<PopupMeleeInfo>();
    bareInfo->OnInit();
    bareInfo->SetInfo(MeleeInfoConfig{});
    bareInfo->OnBtnBackClick();
    auto* bareGunInfo = scene->CreateNode("BareGunInfo")->AddComponent<PopupGunInfo>();
    bareGunInfo->OnInit();
    bareGunInfo->SetInfo(GunInfoConfig{});
    bareGunInfo->OnBtnBackClick();
    // No back screen was set on this popup, and closing it must still leave time running at normal
    // speed.
    bare->OnBtnBackClick();
    EXPECT_EQ(Time::timeScale, 1);
}

}  // namespace
