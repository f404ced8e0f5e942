// The tutorial's button steps in the real game scene, answered by the keys
// that stand for those buttons: R on the reload step, V on the melee step.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/tutorial/TutorialManager.h"
#include "game/weapon/WeaponMelee.h"
#include "lab/TutorialDriver.h"
#include "support/GameBoot.h"

namespace ll::test {

class TutorialKeysGame : public GameSceneTest {
  public:
    // A first run played by the driver up to `step`, which it leaves to the test.
    void PlayTo(const char* step) {
        LaunchSettings options;
        Log::SetMinLevel(LogLevel::Error);
        ASSERT_TRUE(Prepare(options, 3));
        scene = std::make_unique<Scene>();
        BuildGameScene(*scene, boot, options);
        driver = scene->CreateNode("TutorialDriver")->AddComponent<TutorialDriver>();
        driver->stopAt = step;
        ASSERT_TRUE(RunUntil([&] { return Current() == step; }, 60 * 120)) << "never reached " << step;
        Frames(30);  // the hand and the cover are up
        tm = GameManager::Instance()->tutorialManager;
    }
    std::string Current() const {
        if (!GameManager::HasInstance() || !GameManager::Instance()->tutorialManager) return "";
        Tutorial* t = GameManager::Instance()->tutorialManager->CurrentTutorial();
        return t ? t->node().name() : "";
    }

    TutorialDriver* driver = nullptr;
    TutorialManager* tm = nullptr;
};

TEST_F(TutorialKeysGame, TheKeysOfTheHighlightedButtonsAdvanceTheirSteps) {
    struct Case {
        const char* step;
        Key key;
        Key other;  // a key of a button the step does not ask for
    } cases[] = {
        {"ClickTutorial", Key::R, Key::V},
        {"ChangeMeleeTutorial", Key::V, Key::R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TearDown();
        PlayTo(c.step);
        const int index = tm->tutorialIndex;
        TapKey(c.other);
        Frames(60 * 4);
        EXPECT_EQ(tm->tutorialIndex, index) << "another button's key does not answer the step";
        TapKey(c.key);
        EXPECT_TRUE(RunUntil([&] { return tm->tutorialIndex != index || tm->IsPassTutorial(); }, 60 * 5))
            << "the step's own key answers it";
    }
}

// The melee key is the melee button's: it takes the melee weapon in hand too.
TEST_F(TutorialKeysGame, TheMeleeKeyTakesTheMeleeWeaponOnItsStep) {
    PlayTo("ChangeMeleeTutorial");
    auto* weapon = GameManager::Instance()->GetPlayer()->GetCom<PlayerWeapon>();
    ASSERT_TRUE(weapon);
    TapKey(Key::V);
    Frames(10);
    ASSERT_TRUE(weapon->wpMelee);
    EXPECT_EQ(weapon->currentWp, static_cast<Weapon*>(weapon->wpMelee));
}

}  // namespace ll::test
