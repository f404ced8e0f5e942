// The armory's lesson on a second gun: what lights up, in which order and
// when, what a press does, and what the lesson leaves behind.
#include "armorytut/LessonFixture.h"

namespace ll::test {

TEST_F(LessonTest, LiftsTheSlotThenTheFirstFreeGunAndStoresThePass) {
    ScrollList* list = armory->selectGun->scrollRect;
    const size_t slotListeners = armory->secondaryItem->btnClick->onClick.listenerCount();
    OpenFromHome();

    // Only the secondary slot shows through the cover, and the list holds still.
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(Lifted(SlotNode()));
    EXPECT_EQ(lesson->highlight, SlotNode());
    EXPECT_FALSE(list->enabled());
    ASSERT_EQ(lesson->btnList.size(), 2u);
    EXPECT_EQ(lesson->btnList[0], armory->secondaryItem->btnClick);
    Node* gunButton = SelectNode(WeaponType::DESERT);
    ASSERT_NE(gunButton, nullptr);
    EXPECT_EQ(lesson->btnList[1]->GetNode(), gunButton)
        << "GLOCK_17 is in hand: DESERT is the first free gun";
    EXPECT_TRUE(Bare(gunButton));

    // The cover takes a press meant for anything else.
    Tap(armory->meleeItem->GetNode());
    EXPECT_TRUE(armory->isGunSelect) << "the melee slot lies under the cover";
    Tap(gunButton);
    EXPECT_EQ(weapons()->GetWP1(), WeaponType::GLOCK_17);
    EXPECT_EQ(lesson->index, 0);

    Tap(SlotNode());
    EXPECT_FALSE(armory->selectGun->isPrimary) << "the slot's own action ran: the list fills the secondary";
    EXPECT_EQ(lesson->index, 1);
    EXPECT_TRUE(Bare(SlotNode()));
    EXPECT_TRUE(Covered());
    EXPECT_EQ(lesson->highlight, gunButton);

    // The gun's button waits 1.5 s of real time, paused game or not.
    Time::timeScale = 0;
    Run(1.3f);
    EXPECT_TRUE(Bare(gunButton));
    Tap(gunButton);
    EXPECT_EQ(weapons()->GetWP2(), WeaponType::None) << "not lifted yet: the cover took the press";
    Run(0.2f);
    EXPECT_TRUE(Lifted(gunButton));
    EXPECT_FALSE(list->enabled());

    Tap(gunButton);
    EXPECT_EQ(weapons()->GetWP1(), WeaponType::GLOCK_17);
    EXPECT_EQ(weapons()->GetWP2(), WeaponType::DESERT)
        << "the cell's own action equipped it as the second gun";
    EXPECT_EQ(Pass2rdWp(), 1);
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(list->enabled());
    EXPECT_TRUE(Bare(gunButton));
    EXPECT_TRUE(Bare(SlotNode()));
    EXPECT_EQ(armory->secondaryItem->btnClick->onClick.listenerCount(), slotListeners);
    Frames(2);
    EXPECT_TRUE(Bare(gunButton)) << "the lifting is gone for good, not only marked for removal";

    // After the pass the armory is plain again.
    Tap(armory->primaryItem->GetNode());
    Run(0.4f);
    Tap(SelectNode(WeaponType::AKM));
    EXPECT_EQ(weapons()->GetWP1(), WeaponType::AKM);
}

TEST_F(LessonTest, PicksTheFirstCellInChildOrderThatHoldsNoSlottedGun) {
    // Rows after the sort: GLOCK_17, DESERT, AKM, Rifle, MiniGun (the latest unlock first).
    struct Case {
        const char* what;
        WeaponType wp1, wp2;
        WeaponType firstChild;  // a cell moved to the front of the children, or None
        WeaponType expected;
    };
    const Case cases[] = {
        {"the top row in hand", WeaponType::GLOCK_17, WeaponType::None, WeaponType::None, WeaponType::DESERT},
        {"a lower row in hand", WeaponType::DESERT, WeaponType::None, WeaponType::None, WeaponType::GLOCK_17},
        {"both slots filled", WeaponType::GLOCK_17, WeaponType::DESERT, WeaponType::None, WeaponType::AKM},
        {"recycled cells out of row order", WeaponType::GLOCK_17, WeaponType::None, WeaponType::Rifle,
         WeaponType::Rifle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLoadout(c.wp1, c.wp2);
        if (c.firstChild != WeaponType::None) GunCell(c.firstChild)->node().SetAsFirstSibling();
        OpenFromHome();
        ASSERT_EQ(lesson->btnList.size(), 2u);
        EXPECT_EQ(lesson->btnList[1]->GetNode(), SelectNode(c.expected));
        armory->OnHide();
        Run(0.4f);
    }
}

TEST_F(LessonTest, AGunCellRecycledWhileTheListGlidesIsReplacedByAFreeGunOnShow) {
    // A viewport of two rows and a bit: the list recycles its cells as it
    // glides from the bottom back to the top on each showing, and the first
    // child ends up waiting for reuse, still marked with the last row it showed.
    armory->selectGun->scrollRect->node().GetComponent<UIRect>()->sizeDelta.y = 400;
    Frames(1);
    OpenFromHome();
    ASSERT_EQ(lesson->btnList.size(), 2u);
    Tap(SlotNode());
    Run(1.6f);
    Node* lifted = lesson->highlight;
    ASSERT_NE(lifted, nullptr);
    EXPECT_TRUE(lifted->activeInHierarchy()) << "the lifted button is on show";
    EXPECT_TRUE(Lifted(lifted));
    EXPECT_EQ(lesson->btnList[1]->GetNode(), lifted);
    auto* cell = lifted->parent()->GetComponent<ItemSelectGun>();
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isUse);

    Tap(lifted);
    EXPECT_EQ(weapons()->GetWP2(), cell->config.type);
    EXPECT_EQ(Pass2rdWp(), 1);
    EXPECT_FALSE(Covered());
}

TEST_F(LessonTest, ShownAgainBeforeThePassItStartsOverFromTheSlot) {
    OpenFromHome();
    Tap(SlotNode());
    armory->OnHide();  // closed half-way
    Run(2);

    OpenFromHome();
    EXPECT_EQ(lesson->index, 0);
    EXPECT_TRUE(Lifted(SlotNode()));
    EXPECT_TRUE(Bare(SelectNode(WeaponType::DESERT))) << "the gun's lift from the first run is undone";
    Tap(SlotNode());
    EXPECT_EQ(lesson->index, 1) << "one step per press, not one per showing";
    Run(1.6f);
    Tap(SelectNode(WeaponType::DESERT));
    EXPECT_EQ(Pass2rdWp(), 1);
    EXPECT_EQ(weapons()->GetWP2(), WeaponType::DESERT);
}

TEST_F(LessonTest, RunsOnlyBetweenTheFirstRunTutorialAndItsOwnPass) {
    Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 0);
    OpenFromHome();
    EXPECT_FALSE(Covered()) << "the first-run tutorial is not passed yet";
    EXPECT_TRUE(armory->selectGun->scrollRect->enabled());
    armory->OnHide();

    Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
    Prefs::Instance().SetInt(TutorialManager::PASS_2RD_WP_KEY, 1);
    OpenFromHome();
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Bare(SlotNode()));
    Tap(armory->meleeItem->GetNode());
    EXPECT_FALSE(armory->isGunSelect) << "nothing covers the slots";
}

}  // namespace ll::test
