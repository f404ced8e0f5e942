#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FlowFixture.h"
#include "game/enemy/zombie/Zombie.h"

using namespace ll;
using namespace ll::test;

namespace {

// A zombie on the road that remembers being told of the player's death.
struct RecordingZombie : Zombie {
    int playerDead = 0;
    void OnPlayerDead() override { ++playerDead; }
};

class GameManagerTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        world = std::make_unique<GameWorld>(*scene);
        gm = world->gm;
    }
    void TearDown() override {
        world.reset();
        FlowTest::TearDown();
    }
    // Puts the save where a case needs it and starts that level from the armory.
    void Play(int level, int highest) {
        world->levels()->levelSave.currentLevel = level;
        world->levels()->levelSave.highestLevel = highest;
        world->ui->HideScreen<ScreenHome>();
        gm->StartLevel();
    }
    // The level the spawner is playing (0 for none).
    int SpawnerLevel() const {
        const GameLevelConfig* c = gm->spawner->gameLevelConfig;
        return c ? c->levelConfig.level : 0;
    }
    RecordingZombie* ZombieOnTheRoad() {
        auto* z = scene->CreateNode("Zombie")->AddComponent<RecordingZombie>();
        gm->spawner->zombieList.push_back(z);
        return z;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const std::string& line : AnalyticsLines()) {
            auto j = nlohmann::json::parse(line);
            names.push_back(j["kind"] == "user_property" ? "level=" + j["value"].get<std::string>()
                                                         : j["name"].get<std::string>());
        }
        return names;
    }
    std::unique_ptr<GameWorld> world;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(GameManagerTest, WinSequenceByLevelAndSave) {
    struct Case {
        const char* name;
        int level, highest, rate;
        bool analytics, ratePopup;
        WeaponType unlock;
    };
    const Case cases[] = {
        {"first win of level 1 on a fresh install", 1, 0, 0, true, true, WeaponType::None},
        {"level 1 won before", 1, 1, 1, false, false, WeaponType::None},
        {"first win of level 1, already rated", 1, 0, 1, true, false, WeaponType::None},
        {"first win of a level with a new weapon", 2, 1, 0, true, false, WeaponType::Rifle},
        {"reward already owned", 3, 2, 1, true, false, WeaponType::None},
        {"replay of a won level whose reward is still missing", 2, 5, 1, false, false, WeaponType::Rifle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.rate) Prefs::Instance().SetInt("rate", c.rate);
        Play(c.level, c.highest);
        gm->SetTimeScale(0);  // a popup pauses the game: the sequence runs on real time
        gm->OnWin();

        std::vector<std::string> expected;
        if (c.analytics)
            expected = {"level_complete", "complete_start" + std::to_string(c.level),
                        "level=" + std::to_string(c.level + 1)};
        EXPECT_EQ(EventNames(), expected);
        EXPECT_EQ(world->levels()->CurrentLevelId(), c.level + 1) << "the level passes in every case";
        EXPECT_EQ(world->weapons()->IsUnlock(WeaponType::Rifle), c.unlock == WeaponType::Rifle);
        EXPECT_EQ(Prefs::Instance().GetInt("done_ads"), 1);

        Run(1.2f);
        EXPECT_FALSE(Shown(world->unlock));
        EXPECT_FALSE(Shown(world->win));
        Run(0.1f);
        EXPECT_EQ(Shown(world->unlock), c.unlock != WeaponType::None);
        if (c.unlock != WeaponType::None) {
            EXPECT_EQ(world->unlock->weaponType, c.unlock);
        }
        Run(1.1f);
        EXPECT_FALSE(Shown(world->win));
        EXPECT_FALSE(Shown(world->rate));
        Run(0.2f);
        EXPECT_TRUE(Shown(world->win));
        EXPECT_EQ(world->win->currentLevel, c.level);
        EXPECT_EQ(Shown(world->rate), c.ratePopup);
        EXPECT_EQ(Prefs::Instance().GetInt("rate"), c.ratePopup ? 1 : c.rate);
        EXPECT_FALSE(Shown(world->lose));
    }
}

TEST_F(GameManagerTest, ALevelEndsOnlyOnce) {
    Play(1, 0);
    gm->OnWin();
    Run(3);
    ASSERT_TRUE(Shown(world->win));
    world->HidePopups();
    size_t events = AnalyticsLines().size();
    int level = world->levels()->CurrentLevelId();

    gm->OnWin();
    gm->OnLoss();
    Run(4);
    EXPECT_EQ(AnalyticsLines().size(), events);
    EXPECT_EQ(world->levels()->CurrentLevelId(), level) << "the second win passes nothing";
    EXPECT_FALSE(Shown(world->win));
    EXPECT_FALSE(Shown(world->lose));
    EXPECT_FALSE(Shown(world->rate));
    EXPECT_EQ(world->com<RecordingWeapon>()->wins, 1);

    // A death after the win still plays the death music and tells the spawner.
    RecordingZombie* zombie = ZombieOnTheRoad();
    gm->OnPlayerDead();
    EXPECT_TRUE(gm->deadAudio->isPlaying());
    EXPECT_EQ(zombie->playerDead, 1);
    EXPECT_FLOAT_EQ(world->audio->musicSource->volume(), 0.5f);
    Run(2);
    EXPECT_FALSE(Shown(world->lose));
    EXPECT_EQ(AnalyticsLines().size(), events);
}

TEST_F(GameManagerTest, DeathLosesTheLevelOnce) {
    Play(4, 3);
    RecordingZombie* zombie = ZombieOnTheRoad();
    gm->OnPlayerDead();
    EXPECT_EQ(EventNames(), std::vector<std::string>{"level_fail"});
    EXPECT_TRUE(gm->isEndGame);
    EXPECT_TRUE(gm->deadAudio->isPlaying());
    EXPECT_EQ(zombie->playerDead, 1);
    EXPECT_GE(world->com<RecordingWeapon>()->clears, 1) << "the trial weapon's bonus is cleared";
    Run(0.9f);
    EXPECT_FALSE(Shown(world->lose));
    Run(0.2f);
    EXPECT_TRUE(Shown(world->lose));
    EXPECT_EQ(world->levels()->CurrentLevelId(), 4);

    gm->OnWin();  // too late: the level is lost
    Run(3);
    EXPECT_FALSE(Shown(world->win));

    // The replay from the lose popup resets the death music behind the fade.
    gm->StartLevel();
    Run(1.1f);
    EXPECT_FALSE(gm->deadAudio->isPlaying());
    EXPECT_FLOAT_EQ(world->audio->musicSource->volume(), 1);
    EXPECT_FALSE(gm->isEndGame);
}

TEST_F(GameManagerTest, LossOfAWonLevelSendsNoAnalytics) {
    Play(2, 6);
    gm->OnLoss();
    EXPECT_TRUE(AnalyticsLines().empty());
    Run(1.1f);
    EXPECT_TRUE(Shown(world->lose));
}

TEST_F(GameManagerTest, OnlyAFullStopHidesTheAimLines) {
    Play(1, 0);
    auto* lines = world->com<RecordingFireLine>();
    for (float scale : {1.0f, 0.5f, 0.0001f}) {
        gm->SetTimeScale(scale);
        EXPECT_FLOAT_EQ(Time::timeScale, scale);
    }
    EXPECT_EQ(lines->hideAll, 0);
    gm->SetTimeScale(0);
    EXPECT_EQ(lines->hideAll, 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
}

TEST_F(GameManagerTest, StartFromTheArmoryRunsAtOnce) {
    Player* p = world->player();
    p->GetNode()->SetPosition({9, 0});
    Play(3, 2);
    EXPECT_TRUE(p->isActive);
    EXPECT_FLOAT_EQ(p->GetNode()->position().x, PLAYER_START.x);
    EXPECT_EQ(SpawnerLevel(), 3);
    EXPECT_EQ(world->inGame->shownLevel, 3);
    EXPECT_FALSE(world->fade->node().activeSelf()) << "no fade from the armory";
    EXPECT_FLOAT_EQ(world->follow->node().position().x, PLAYER_START.x) << "the camera snaps to the player";
}

TEST_F(GameManagerTest, AnUnspawnablePlayerLeavesTheRunWithoutAPlayer) {
    Log::StartCapture();
    gm->ChangePlayer("gf_no_such_player");
    EXPECT_EQ(gm->GetPlayer(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("gf_no_such_player"));
    Play(1, 0);
    gm->SetTimeScale(0);
    gm->OnZombieDead(nullptr);
    gm->OnPlayerDead();
    gm->BackGame();
    Run(3.5f);
    EXPECT_TRUE(Shown(world->home));
    EXPECT_FALSE(Shown(world->lose)) << "the left level's lose popup never opens";
}

TEST_F(GameManagerTest, ReplayFadesToBlackEvenWhilePaused) {
    Play(1, 0);
    gm->OnWin();
    Run(3);
    ASSERT_EQ(world->levels()->CurrentLevelId(), 2);
    gm->SetTimeScale(0);  // the win popup's next button: still paused
    world->inGame->shownLevel = 0;
    gm->spawner->gameLevelConfig = nullptr;
    gm->StartLevel();
    EXPECT_TRUE(world->fade->node().activeSelf());
    EXPECT_FLOAT_EQ(world->fade->color.a, 0);
    Run(0.5f);
    EXPECT_NEAR(world->fade->color.a, 0.5f, 0.05f);
    EXPECT_EQ(SpawnerLevel(), 0) << "not before full black";
    Run(0.55f);
    EXPECT_EQ(SpawnerLevel(), 2);
    EXPECT_EQ(world->inGame->shownLevel, 2);
    EXPECT_FALSE(gm->isEndGame);
}

TEST_F(GameManagerTest, BackGameRestoresTimeAtFullBlack) {
    Play(2, 1);
    world->ui->ShowScreen<ScreenInGame>();
    gm->SetTimeScale(0);  // the pause menu
    gm->BackGame();
    EXPECT_TRUE(world->fade->node().activeSelf());
    Run(0.95f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(Shown(world->home));
    Run(0.1f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(Shown(world->home));
    EXPECT_FALSE(world->player()->isActive) << "idle behind the home screen";
    EXPECT_FLOAT_EQ(world->player()->GetNode()->position().x, PLAYER_START.x);
    EXPECT_FALSE(gm->isEndGame);
    EXPECT_NEAR(world->fade->color.a, 1, 0.01f);
    Run(0.9f);  // black is held until 2 s
    EXPECT_NEAR(world->fade->color.a, 1, 0.01f);
    Run(0.55f);
    EXPECT_NEAR(world->fade->color.a, 0.5f, 0.03f);
    Run(0.4f);
    EXPECT_TRUE(world->fade->node().activeSelf());
    Run(0.2f);
    EXPECT_FALSE(world->fade->node().activeSelf());
    EXPECT_FLOAT_EQ(world->fade->color.a, 0);
    EXPECT_FLOAT_EQ(world->fade->color.r, 0) << "only the alpha is animated";
}

TEST_F(GameManagerTest, EveryEnemyDeathFeedsTheKillStreak) {
    Play(1, 0);
    gm->OnZombieDead(nullptr);
    gm->OnBossDead(nullptr);
    EXPECT_EQ(world->com<RecordingKill>()->kills, 2);
}

TEST_F(GameManagerTest, LeavingDuringTheEndingOpensNoPopupOverHome) {
    struct Case {
        const char* name;
        int level, highest;
        bool win;
        float leaveAfter;  // real seconds after the end
    };
    const Case cases[] = {
        {"win with a new weapon, home at 0.3 s", 2, 1, true, 0.3f},
        {"win with a new weapon, home at 1.2 s", 2, 1, true, 1.2f},
        {"first win of level 1, home at 2 s", 1, 0, true, 2},
        {"death, home at 0.5 s", 4, 3, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int endPopups = 0;
        gm->onEndPopup = [&](const char*) { ++endPopups; };
        Play(c.level, c.highest);
        if (c.win)
            gm->OnWin();
        else
            gm->OnPlayerDead();
        Run(c.leaveAfter);
        gm->SetTimeScale(0);  // the pause menu's back button
        gm->BackGame();
        EXPECT_EQ(gm->State(), LevelState::Leaving);
        Run(4);
        EXPECT_TRUE(Shown(world->home));
        EXPECT_EQ(gm->State(), LevelState::Home);
        EXPECT_EQ(endPopups, 0);
        EXPECT_FALSE(Shown(world->unlock));
        EXPECT_FALSE(Shown(world->win));
        EXPECT_FALSE(Shown(world->rate));
        EXPECT_FALSE(Shown(world->lose));
        EXPECT_FALSE(gm->deadAudio->isPlaying());
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
    }
}

TEST_F(GameManagerTest, TheLastLevelStaysCurrentOnceWon) {
    struct Case {
        int level, highest;
        int current, newHighest;  // after the win
    };
    const Case cases[] = {
        {5, 4, 6, 5},  // the one before the last moves on
        {6, 5, 6, 6},  // the last won for the first time
        {6, 6, 6, 6},  // and again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", highest " << c.highest);
        TearDown();
        SetUp();
        Play(c.level, c.highest);
        gm->OnWin();
        EXPECT_EQ(world->levels()->CurrentLevelId(), c.current);
        EXPECT_EQ(world->levels()->HighestLevelId(), c.newHighest);
        Run(3);
        ASSERT_TRUE(Shown(world->win));
        EXPECT_EQ(world->win->IsNextShown(), c.level < 6) << "no next level after the last";
        world->HidePopups();
        gm->StartLevel();  // continue
        Run(1.1f);
        EXPECT_EQ(SpawnerLevel(), c.current) << "continue plays a level that exists";
    }
}

TEST_F(GameManagerTest, LeavingALostLevelForTheLevelListEndsItAsForHome) {
    Play(4, 3);
    ZombieOnTheRoad();
    gm->OnPlayerDead();
    Run(1.1f);
    ASSERT_TRUE(Shown(world->lose));
    world->HidePopups();
    gm->LeaveToLevelList();
    EXPECT_EQ(gm->State(), LevelState::Home);
    EXPECT_FALSE(gm->isEndGame);
    EXPECT_FALSE(gm->deadAudio->isPlaying()) << "the death music ends with the level";
    EXPECT_FLOAT_EQ(world->audio->musicSource->volume(), 1);
    EXPECT_TRUE(gm->spawner->zombieList.empty()) << "the road is cleared";
    EXPECT_FALSE(Shown(world->home)) << "the level list is shown, not home";
}
