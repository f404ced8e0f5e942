// The first-run tutorial in the real game scene, headless, from a fresh data
// folder: played through the input queue to the home screen's continue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "lab/TutorialDriver.h"
#include "support/GameBoot.h"

using namespace ll;
namespace fs = std::filesystem;

namespace {

// Each test makes one PlayTutorial call, which boots the game, steps the scene by 1/60 s and lets
// TutorialDriver do the pressing. What the tests assert is copied into a Result while the scene
// still exists, since the scene is gone by the time the call returns. A test can also pass a
// callback to act on the running game after each frame. The limit is 60 * 180 = 10800 frames,
// three minutes of game steps, so a stuck tutorial ends in failed expectations and not in a hang.
constexpr int FRAME_LIMIT = 60 * 180;

// The defaults are the failing answers: wp2 starts as AKM and playerActive as true, so a value
// that was never read cannot pass for the expected None or false.
struct Result {
    bool passed = false, continueShown = false, playHidden = false;
    int stepsSeen = 0;
    int frames = 0;
    WeaponType wp1 = WeaponType::None, wp2 = WeaponType::AKM;
    bool batOwned = false;
    bool targetCleared = false;
    bool hudBack = false;
    int zombiesOnTheRoad = -1;  // the lesson's zombies, dead or alive, still shown at home
    bool playerActive = true;
};

// Judged by whether the popup's canvas group blocks raycasts; a missing popup or group counts as
// not shown.
bool Shown(const PopupBase* p) {
    return p && p->canvasGroup && p->canvasGroup->blocksRaycasts;
}

// Plays the tutorial from a fresh data folder until home offers continue;
// `eachFrame` looks in after every frame.
Result PlayTutorial(const std::function<void(GameManager&, TutorialDriver&)>& eachFrame = {}) {
    // Declared before the boot and the scene, so it is destroyed after them and the folder
    // outlives everything that may use it.
    const test::TempDir dir;
    LaunchSettings options;
    options.dataDir = dir.str();
    GameBootstrap boot;
    Result r;
    EXPECT_TRUE(test::PrepareGame(boot, options, 3));
    if (!boot.errors.empty()) return r;

    Log::SetMinLevel(LogLevel::Error);
    {
        // The inner scope destroys the scene before the log level is raised back to Info and
        // before the boot goes.
        Scene scene;
        BuildGameScene(scene, boot, options);
        auto* driver = scene.CreateNode("TutorialDriver")->AddComponent<TutorialDriver>();
        for (; r.frames < FRAME_LIMIT; ++r.frames) {
            scene.Frame(1 / 60.f);
            // The callback gets a GameManager reference, so it is held back until the master
            // reports ready.
            if (eachFrame && Master::Instance()->isMasterReady) eachFrame(*GameManager::Instance(), *driver);
            // The continue button counts only after the driver has pressed next. Leaving by break
            // skips the increment, so frames equals FRAME_LIMIT only on a timeout.
            if (!driver->pressedNext) continue;
            auto* home = UIManager::Instance()->GetScreen<ScreenHome>();
            if (home && home->btnCotinute && home->btnCotinute->node().activeInHierarchy()) break;
        }
        GameManager* gm = GameManager::Instance();
        r.passed = gm->tutorialManager->IsPassTutorial();
        r.stepsSeen = driver->stepsSeen;
        auto* home = UIManager::Instance()->GetScreen<ScreenHome>();
        r.continueShown = home && home->btnCotinute && home->btnCotinute->node().activeInHierarchy();
        r.playHidden = home && home->btnPlay && !home->btnPlay->node().activeInHierarchy();
        if (auto* dp = DataManager::Instance()->GetData<DataPlayer>()) {
            r.wp1 = dp->GetWP1();
            r.wp2 = dp->GetWP2();
            r.batOwned = dp->IsUnlock(WeaponType::BASE_BALL_BAT);
        }
        if (auto* hud = UIManager::Instance()->GetScreen<ScreenInGame>()) {
            r.hudBack = true;
            // One missing or inactive part is enough to turn hudBack false. activeSelf reads the
            // part's own flag, so a hidden parent does not matter here.
            for (const char* name : {"BtnRocket", "BtnHealth", "BtnPause", "BtnLeft", "Level"})
                if (Node* n = hud->node().Find(name); !n || !n->activeSelf()) r.hudBack = false;
        }
        if (Player* p = gm->GetPlayer()) {
            if (auto* in = p->GetCom<PlayerInput>()) r.targetCleared = in->target == nullptr;
            r.playerActive = p->isActive;
        }
        if (Node* enemies = gm->tutorialManager->enemyContainer) {
            std::vector<ZombieHuman*> zombies;
            enemies->GetComponentsInChildren(zombies, true);
            // Set to 0 only once the container is found; without one the count stays -1 and the
            // test's check for 0 fails.
            r.zombiesOnTheRoad = 0;
            for (ZombieHuman* z : zombies)
                if (z->node().activeInHierarchy()) ++r.zombiesOnTheRoad;
        }
        scene.ApplicationQuit();
    }
    Log::SetMinLevel(LogLevel::Info);
    return r;
}

}  // namespace

TEST(TutorialGame, AFirstRunPlaysEveryStepAndLandsOnTheHomeScreenWithContinue) {
    const Result r = PlayTutorial();
    EXPECT_EQ(r.stepsSeen, 7);
    ASSERT_TRUE(r.passed) << "still in the tutorial after " << r.frames << " frames";
    EXPECT_TRUE(r.continueShown);
    EXPECT_TRUE(r.playHidden);
    EXPECT_EQ(r.wp1, WeaponType::DESERT);
    EXPECT_EQ(r.wp2, WeaponType::None);
    EXPECT_TRUE(r.batOwned);
    EXPECT_TRUE(r.targetCleared) << "the aim goes back to the finger";
    EXPECT_TRUE(r.hudBack) << "the parts hidden for the lesson are back for the levels";
    EXPECT_EQ(r.zombiesOnTheRoad, 0) << "the lesson's corpses are cleared off the home screen's road";
    EXPECT_FALSE(r.playerActive) << "the player stands idle at home";
}

// The lesson cannot be lost: a blow far past the player's hit points at the
// start of every step and again midway leaves the player standing, offers no
// revive and ends nothing, and the tutorial still plays to its end.
TEST(TutorialGame, NoBlowInAnyStepKillsThePlayer) {
    // deaths, offers and losses add 0 or 1 per frame, so they count frames in that state, and a
    // single bad frame breaks the zero checks.
    int strikes = 0, deaths = 0, offers = 0, losses = 0;
    int struckStep = 0, framesInStep = 0;
    const Result r = PlayTutorial([&](GameManager& gm, TutorialDriver& driver) {
        Player* p = gm.GetPlayer();
        if (!p || !gm.tutorialManager->CurrentTutorial()) return;
        if (driver.stepsSeen != struckStep) {
            struckStep = driver.stepsSeen;
            framesInStep = 0;
        }
        // The count restarts at 0 when stepsSeen changes, so the blows land on the second and the
        // 91st frame seen in a step, about 1.5 s apart.
        if (framesInStep == 1 || framesInStep == 90) {
            p->GetCom<PlayerHealth>()->TakeDame(10000);
            ++strikes;
        }
        ++framesInStep;
        UIManager* ui = UIManager::Instance();
        deaths += p->isDead;
        offers += Shown(ui->GetPopup<PopupRevive>());
        losses += Shown(ui->GetPopup<PopupLose>()) || gm.isEndGame;
    });
    // Proves the blows really landed in the run: a step that ends before its 91st frame takes one
    // and a longer one takes two, so seven steps give at least 7.
    EXPECT_GE(strikes, 7);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(r.stepsSeen, 7);
    EXPECT_TRUE(r.passed) << "still in the tutorial after " << r.frames << " frames";
    EXPECT_TRUE(r.continueShown);
    EXPECT_TRUE(r.hudBack);
}
