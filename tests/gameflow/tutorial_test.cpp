#include <gtest/gtest.h>

#include "FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

class TutorialFlowTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        world = std::make_unique<GameWorld>(*scene);
    }
    void TearDown() override {
        world.reset();
        FlowTest::TearDown();
    }
    std::unique_ptr<GameWorld> world;
};

// The first run: play starts the tutorial, which hands over the first loadout,
// then the bat's unlock popup and the "Tutorial" win popup that leads home.
TEST_F(TutorialFlowTest, PassingTheTutorialStoresTheFlagAndTheFirstLoadout) {
    TutorialManager* tut = world->gm->tutorialManager;
    ASSERT_FALSE(tut->IsPassTutorial());
    world->gm->StartTutorial();
    EXPECT_TRUE(tut->IsPassTutorial());
    EXPECT_EQ(Prefs::Instance().GetInt("passTutorial", 0), 1);
    EXPECT_EQ(world->weapons()->GetWP1(), WeaponType::DESERT);
    EXPECT_EQ(world->weapons()->GetWP2(), WeaponType::None);
    EXPECT_TRUE(world->weapons()->IsUnlock(WeaponType::BASE_BALL_BAT));

    Run(0.9f);
    EXPECT_EQ(world->unlock->weaponType, WeaponType::None) << "the unlock popup waits a second";
    Run(0.2f);
    EXPECT_EQ(world->unlock->weaponType, WeaponType::BASE_BALL_BAT);
    EXPECT_FALSE(world->win->isTutorial);
    Run(1.0f);
    EXPECT_TRUE(world->win->isTutorial);
    EXPECT_EQ(world->win->title, "Tutorial");
}

// The delays are real time: a paused game still reaches the popups.
TEST_F(TutorialFlowTest, PopupsArriveWhilePaused) {
    world->gm->StartTutorial();
    world->gm->SetTimeScale(0);
    Run(2.2f);
    EXPECT_TRUE(world->win->isTutorial);
}

}  // namespace
