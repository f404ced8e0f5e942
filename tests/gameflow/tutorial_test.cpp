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

// A stored lesson flag that is neither 0 nor 1 is named in the log and taken
// as not passed, and the repaired value is what the next start reads.
TEST_F(TutorialFlowTest, StoredLessonFlagsOutOfRangeAreLoggedAndReset) {
    const struct {
        const char* key;
        int stored;
        bool logged;
    } cases[] = {{"passTutorial", 7, true},
                 {"passTutUse2rdWp", -3, true},
                 {"passTutorial", 1, false},
                 {"passTutUse2rdWp", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        Prefs::Instance().SetInt(c.key, c.stored);
        Log::StartCapture();
        TutorialManager::CheckStoredFlags();
        Log::StopCapture();
        EXPECT_EQ(Log::CapturedContains(std::string("prefs.json: ") + c.key), c.logged);
        EXPECT_EQ(Prefs::Instance().GetInt(c.key, -1), c.logged ? 0 : c.stored);
    }
}

}  // namespace
