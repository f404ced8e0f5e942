/*
 * Plays short levels in simulated time and checks what the spawner announces, spawns, counts and
 * cleans up. Tests hand their waves to Start, begin the level with Play and move on with Run,
 * except for the corpse test, which never starts its level. Run times add up, so changing one
 * shifts the checks after it; many stop just before and just after a moment that matters. The
 * clock they rely on is this: the first announcement comes 1 s after the start, the wave follows
 * after its interval, entry delays add up from there, and the next announcement comes 3 s after a
 * wave ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SpawnerFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

constexpr float HALF_VIEW = 9.6f;  // half the camera's width in world units

}  // namespace

// Wave 1 is announced at 1 s and starts at 3 s, after its interval of 2 s. The checks fall at 0.9,
// 1.1, 2.9 and 3.1 s, one on each side of both moments.
TEST_F(SpawnerTest, TwoWaveLevelIsAnnouncedSpawnedAndWonOnce) {
    Start(Levels(
        {{WaveOf(2, {Entry(EnemyType::Normal), Entry(EnemyType::Porky, 0.5f), Entry(EnemyType::Normal, 0.5f)},
                 {}, 1.5f),
          WaveOf(1.5f, {Entry(EnemyType::Normal)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    Run(0.9f);
    EXPECT_EQ(world->waveText(), "") << "nothing is announced in the first second";
    Run(0.2f);
    EXPECT_EQ(world->waveText(), "Wave 1/2");
    EXPECT_EQ(VoicesOf("warning"), 0u) << "only the last wave is announced with the warning";
    Run(1.8f);
    EXPECT_TRUE(sp->zombieList.empty()) << "the wave starts its interval after the announcement";
    Run(0.2f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    EXPECT_FLOAT_EQ(world->zombie(0)->hp(), ZOMBIE_HP * 1.5f) << "the wave's health rate";
    // Now 3.7 s: the Porky entry was due at 3.5 s. The next check is at 4.2 s, just after the
    // second Normal at 3 + 0.5 + 0.5 = 4 s.
    Run(0.6f);
    EXPECT_EQ(sp->zombieList.size(), 1u) << "a boss kind in the zombie list spawns nothing";
    Run(0.5f);
    EXPECT_EQ(sp->zombieList.size(), 2u) << "but its delay still counts";

    world->KillAll();
    // Time counts from the kill here, with checks at 2.9 s and 3.1 s around the gap of 3 s.
    Run(2.9f);
    EXPECT_EQ(world->waveText(), "Wave 1/2") << "three seconds between the waves";
    Run(0.2f);
    EXPECT_EQ(world->waveText(), "Wave 2/2");
    EXPECT_EQ(VoicesOf("warning"), 1u);
    // The wave starts 1.5 s after its announcement at 3 s: checked either side of 4.5 s.
    Run(1.3f);
    EXPECT_TRUE(sp->zombieList.empty());
    Run(0.3f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    EXPECT_FLOAT_EQ(world->zombie(0)->hp(), ZOMBIE_HP);

    EXPECT_EQ(VoicesOf("win"), 0u);
    world->KillAll();
    // No Run stands between the kill and this check, so the win has to follow within the last
    // OnDead itself.
    EXPECT_EQ(VoicesOf("win"), 1u);
    EXPECT_TRUE(world->gm->isEndGame);
    Run(3);
    EXPECT_EQ(VoicesOf("win"), 1u);
    EXPECT_EQ(world->player()->GetCom<RecordingWeapon>()->wins, 1) << "OnWin ran once";
    EXPECT_EQ(world->levels()->HighestLevelId(), 1) << "won; the only level stays current";
    // Two zombies from the first wave and one from the second; the Porky entry is not counted.
    EXPECT_EQ(sp->spawnedCount, 3);
    EXPECT_EQ(sp->killedCount, 3);
    EXPECT_EQ(sp->zombieDeadList.size(), 3u) << "the corpses stay on the road";
}

// The level holds 3 + 2 = 5 zombies, and zombieList must have room for all of them before the
// first one spawns.
TEST_F(SpawnerTest, TheWholeLevelsCrowdFitsTheListsFromTheStart) {
    Start(Levels(
        {{WaveOf(1, {Entry(EnemyType::Normal), Entry(EnemyType::Normal, 0.1f), Entry(EnemyType::Run, 0.1f)}),
          WaveOf(1, {Entry(EnemyType::Normal), Entry(EnemyType::Normal, 0.1f)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    // Taken at the start, so zombies walking in mid-fight never regrow it.
    EXPECT_GE(sp->zombieList.capacity(), 5u);
    // A vector that grows past its capacity moves to a new block, so the same address after three
    // spawns shows that it did not grow.
    const Zombie* const* storage = sp->zombieList.data();
    Run(4);
    EXPECT_EQ(sp->zombieList.size(), 3u);
    EXPECT_EQ(sp->zombieList.data(), storage);
}

// The zombies are due at 1 s and 3 s, and the first is killed at 1.2 s. Had that kill ended the
// wave, the next would be announced at 4.2 s, so the check at 4.7 s would show it.
TEST_F(SpawnerTest, AKillWhileTheWaveIsSpawningDoesNotEndIt) {
    Start(Levels({{WaveOf(0, {Entry(EnemyType::Normal), Entry(EnemyType::Normal, 2)}),
                   WaveOf(0, {Entry(EnemyType::Normal)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    EXPECT_TRUE(sp->isSpawning);
    world->KillAll();  // the only one alive
    Run(3.5f);
    EXPECT_EQ(sp->waveIndex, 0);
    EXPECT_EQ(world->waveText(), "Wave 1/2");
    ASSERT_EQ(sp->zombieList.size(), 1u) << "the rest of the wave still comes";
    EXPECT_FALSE(sp->isSpawning);
    // With spawning over, the same kill moves waveIndex at once, while the text changes only after
    // the gap of 3 s.
    world->KillAll();
    EXPECT_EQ(sp->waveIndex, 1);
    Run(3.1f);
    EXPECT_EQ(world->waveText(), "Wave 2/2");
}

// The last zombie dies while the wave still waits out a trailing delay that
// spawns no one: the end of spawning itself ends the wave.
class TrailingDelayTest : public SpawnerTest, public ::testing::WithParamInterface<int> {};

// The only zombie comes at 1 s and dies at 1.2 s, but the trailing delay keeps the wave spawning
// until 3 s. No death is left to end the wave then, so without a check at the end of spawning the
// level would hang. The second wave is announced at 3 + 3 = 6 s, and the test looks at 6.3 s.
TEST_P(TrailingDelayTest, AWaveWhoseLastZombieDiesDuringATrailingDelayEndsWhenSpawningEnds) {
    const WaveConfig first[] = {
        // a boss kind at the end of the zombie list keeps only its delay
        WaveOf(0, {Entry(EnemyType::Normal), Entry(EnemyType::Porky, 2)}),
        // a boss whose template is missing, after a delay
        WaveOf(0, {Entry(EnemyType::Normal)}, {BossEntry(2, "sp_no_such_boss")}),
    };
    Start(Levels({{first[GetParam()], WaveOf(0, {Entry(EnemyType::Normal)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    world->KillAll();
    EXPECT_TRUE(sp->isSpawning);
    EXPECT_EQ(sp->waveIndex, 0) << "a kill during spawning does not end the wave";
    Run(2);
    EXPECT_FALSE(sp->isSpawning);
    EXPECT_EQ(sp->waveIndex, 1);
    Run(3.1f);
    EXPECT_EQ(world->waveText(), "Wave 2/2");
    Run(0.2f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    world->KillAll();
    EXPECT_TRUE(world->gm->isEndGame);
}

// The values are indices into the array of first waves, so a wave added there needs its index
// added here.
INSTANTIATE_TEST_SUITE_P(Spawner, TrailingDelayTest, ::testing::Values(0, 1));

TEST_F(SpawnerTest, CorpseCleanUpRemovesTheOldestButKeepsTheSevenNewest) {
    struct Case {
        const char* name;
        int old, young;  // corpses 0.1 s and 5.5 s into the run
        int removed;     // by the clean-up at 10 s
    };
    // The clean-up removes old corpses only while more than seven lie there: 10 - 7 = 3 go in the
    // first two cases, and five stay untouched in the third. By 10 s the first group is 9.9 s old
    // and the second 4.5 s.
    const Case cases[] = {
        {"ten old corpses", 10, 0, 3},
        {"ten corpses, six of them old", 6, 4, 3},
        {"five old corpses", 5, 0, 0},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has set up the fixture for the first case and tears it down after the last, so
        // only the cases between need this by hand. Each case then begins with a fresh world and
        // clock.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        Start(Levels({{WaveOf(0, {Entry(EnemyType::Normal)})}}));
        std::vector<SpawnZombie*> corpses;
        // Zombies the spawner did not spawn (the tutorial's) become corpses as well.
        auto kill = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // Taken straight from the pool and started by hand, without passing through the
                // spawner's zombieList.
                auto* z = world->pools->SpawnObject(PoolType::Normal_zombie)->GetComponent<SpawnZombie>();
                z->OnInits();
                z->OnDead();
                corpses.push_back(z);
            }
        };
        Run(0.1f);
        kill(c.old);
        Run(5.4f);
        EXPECT_EQ(world->spawner->zombieDeadList.size(), static_cast<size_t>(c.old)) << "none is old at 5 s";
        kill(c.young);
        Run(4.7f);
        ASSERT_EQ(world->spawner->zombieDeadList.size(), corpses.size() - static_cast<size_t>(c.removed));
        // The two lists run side by side, one time for each corpse, so a removal has to shorten
        // both.
        EXPECT_EQ(world->spawner->zombieDeadTimeList.size(), world->spawner->zombieDeadList.size());
        for (size_t i = 0; i < corpses.size(); ++i) {
            // Corpses were recorded in the order they died, so the oldest have the lowest indices:
            // with three removed, 0 to 2 are gone and 3 onwards still lie there.
            bool removed = static_cast<int>(i) < c.removed;
            EXPECT_EQ(corpses[i]->node().activeSelf(), !removed) << "corpse " << i;
            EXPECT_EQ(corpses[i]->part()->resets, removed ? 1 : 0) << "reset before going back, corpse " << i;
        }
    }
}

// The dogs come at 1 s and 1.5 s, and only the first may raise the warning.
TEST_F(SpawnerTest, TheDogWarningShowsOncePerDevice) {
    Start(Levels({{WaveOf(0, {Entry(EnemyType::Dog), Entry(EnemyType::Dog, 0.5f)})}}));
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(world->spawner->zombieList.size(), 1u);
    EXPECT_EQ(world->warningText(), "DOG CAN'T BE ATTACK BY KNIFE");
    EXPECT_TRUE(world->inGame->objWarning->activeSelf());
    EXPECT_EQ(Prefs::Instance().GetInt("dogWarning"), 1);
    // Blanked because a second warning would write the same words and go unnoticed.
    world->inGame->tmpWarning->SetText("");
    Run(0.6f);
    ASSERT_EQ(world->spawner->zombieList.size(), 2u);
    EXPECT_EQ(world->warningText(), "") << "later dogs come without it";

    // The data folder outlives the restart, so the new spawner must know about the warning before
    // any level is played.
    Restart();
    EXPECT_TRUE(world->spawner->isShowDogWarning);
    world->Play(1);
    Run(1.7f);
    ASSERT_EQ(world->spawner->zombieList.size(), 2u);
    EXPECT_EQ(world->warningText(), "") << "not after a restart either";
}

// Bosses are due at 1, 2 and 3 s, and the checks fall 0.2 s after each. Each boss is killed before
// the next one comes, so bossList holds one at a time.
TEST_F(SpawnerTest, OnlyTheFirstTwoBossesOfALevelAreAnnounced) {
    Start(Levels({{WaveOf(0, {}, {BossEntry(0), BossEntry(1), BossEntry(1)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(sp->bossList.size(), 1u);
    SpawnBoss* boss = world->boss(0);
    EXPECT_FLOAT_EQ(boss->config.hp, 900) << "the entry's asset is handed over";
    EXPECT_EQ(boss->inits, 1);
    EXPECT_EQ(world->warningText(), "BOSS APPEAR");
    EXPECT_TRUE(world->map()->isBossAlive);
    boss->OnDead();
    EXPECT_FALSE(world->map()->isBossAlive) << "the last living boss is gone";
    EXPECT_EQ(VoicesOf("win"), 0u) << "the boss list is still spawning";

    world->inGame->tmpWarning->SetText("");
    Run(1);
    ASSERT_EQ(sp->bossList.size(), 1u);
    EXPECT_EQ(world->warningText(), "BOSS APPEAR");
    EXPECT_TRUE(world->map()->isBossAlive);
    world->boss(0)->OnDead();

    world->inGame->tmpWarning->SetText("");
    Run(1);
    ASSERT_EQ(sp->bossList.size(), 1u);
    EXPECT_EQ(world->warningText(), "") << "after two boss deaths the next comes silently";
    // The third boss is alive in bossList at this point, so the flag goes with the announced
    // bosses and does not tell whether any boss lives.
    EXPECT_FALSE(world->map()->isBossAlive);
    Run(0.1f);
    world->boss(0)->OnDead();
    EXPECT_EQ(VoicesOf("win"), 1u) << "a wave of bosses ends with its last boss";
    EXPECT_EQ(sp->bossDeadList.size(), 3u);
    EXPECT_EQ(sp->killedCount, 3);
}

TEST_F(SpawnerTest, ABossWithoutTemplateIsReportedAndTheWaveStillPlays) {
    Start(Levels({{WaveOf(0, {Entry(EnemyType::Normal, 0.5f)}, {BossEntry(0, "sp_no_such_boss")})}}));
    // Capture has to begin before Play, or a report made early in the level would be missed.
    Log::StartCapture();
    world->Play(1);
    Run(1.7f);
    EXPECT_TRUE(Log::CapturedContains("sp_no_such_boss"));
    EXPECT_TRUE(world->spawner->bossList.empty());
    ASSERT_EQ(world->spawner->zombieList.size(), 1u);
    // The missing boss must not be waited for: killing the only zombie is enough to win.
    world->KillAll();
    EXPECT_EQ(VoicesOf("win"), 1u);
}

// The wave is due at 1 + 2 = 3 s of game time. The pause adds 3 s of running at scale 0, so the
// checks fall at 2.8 s and 3.2 s of game time; a timer that ignored the scale would have spawned
// the zombie before the first of them.
TEST_F(SpawnerTest, APauseDuringTheAnnouncementDelaysTheWaveByItsLength) {
    Start(Levels({{WaveOf(2, {Entry(EnemyType::Normal)})}}));
    world->Play(1);
    Run(1.5f);
    world->gm->SetTimeScale(0);
    Run(3);
    world->gm->SetTimeScale(1);
    Run(1.3f);
    EXPECT_TRUE(world->spawner->zombieList.empty());
    Run(0.4f);
    EXPECT_EQ(world->spawner->zombieList.size(), 1u);
}

TEST_F(SpawnerTest, InTestModeNoWaveEverCompletes) {
    Start(Levels({{WaveOf(0, {Entry(EnemyType::Normal)}), WaveOf(0, {Entry(EnemyType::Normal)})}}));
    // Test mode is switched on before the level starts and must still hold once it is running.
    world->gm->StartTest();
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(world->spawner->zombieList.size(), 1u);
    world->KillAll();
    // Longer than the 3 s after which a finished wave would be followed by the next announcement.
    Run(5);
    EXPECT_EQ(world->spawner->waveIndex, 0);
    EXPECT_EQ(world->waveText(), "Wave 1/2");
    EXPECT_EQ(VoicesOf("win"), 0u);
    EXPECT_FALSE(world->gm->isEndGame);
}

// The second zombie is due at 2 s, but the player dies at 1.2 s. The test then follows the lost
// level, the replay that clears it, and a second death before anything is announced.
TEST_F(SpawnerTest, ThePlayersDeathStopsTheWavesAndTheNextStartClearsTheRoad) {
    Start(Levels({{WaveOf(0, {Entry(EnemyType::Normal), Entry(EnemyType::Normal, 1)}, {BossEntry(0)}),
                   WaveOf(0, {Entry(EnemyType::Normal)})}}));
    Spawner* sp = world->spawner;
    world->Play(1);
    Run(1.2f);
    ASSERT_EQ(sp->zombieList.size(), 1u);
    ASSERT_EQ(sp->bossList.size(), 1u);
    // Kept as pointers because both leave the living lists when they die, and their counters are
    // read after the replay has cleared them.
    SpawnZombie* zombie = world->zombie(0);
    SpawnBoss* boss = world->boss(0);
    world->gm->OnPlayerDead();
    EXPECT_EQ(zombie->playerDead, 1);
    EXPECT_EQ(boss->playerDead, 1);
    EXPECT_FALSE(sp->isSpawning);
    Run(2);
    EXPECT_EQ(sp->zombieList.size(), 1u) << "the rest of the wave never comes";
    boss->OnDead();
    EXPECT_EQ(sp->waveIndex, 0) << "a living zombie is left";
    world->KillAll();  // a fire wall takes the last one after the player fell
    // Past the gap of 3 s, so a next wave wrongly set off by the last kill would be on the HUD by
    // now.
    Run(4);
    EXPECT_EQ(sp->waveIndex, 0) << "a lost level does not move on";
    EXPECT_EQ(world->waveText(), "Wave 1/2") << "no next wave behind the lose popup";
    EXPECT_EQ(VoicesOf("win"), 0u);

    // An effect and a bullet left over from the lost level; the replay must switch them off and
    // also take them out from under their parents.
    Node* effect = world->pools->SpawnObject("sp_effect", {}, 0, sp->effectTf);
    Node* bullet = world->pools->SpawnObject("sp_effect", {}, 0, sp->bulletTf);
    world->gm->StartLevel();  // the lose popup's replay
    EXPECT_EQ(zombie->clears, 1);
    EXPECT_EQ(boss->clears, 1) << "dead bosses go back too";
    EXPECT_FALSE(zombie->node().activeSelf());
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(sp->effectTf->childCount(), 0u);
    EXPECT_EQ(sp->bulletTf->childCount(), 0u);
    EXPECT_TRUE(sp->zombieList.empty() && sp->bossList.empty() && sp->bossDeadList.empty());

    // A death while the next announcement is still pending: it never comes.
    world->inGame->tmpWave->SetText("");
    Run(0.5f);
    world->gm->OnPlayerDead();
    Run(4);
    EXPECT_EQ(world->waveText(), "");
    EXPECT_TRUE(sp->zombieList.empty());
}

TEST_F(SpawnerTest, ZombiesEnterPastTheRightEdgeOfTheViewOnTheRoad) {
    // With no delays the four enter together in list order, which the collision check below relies
    // on.
    WaveConfig wave = WaveOf(0, {Entry(EnemyType::Normal), Entry(EnemyType::Run), Entry(EnemyType::Dog),
                                 Entry(EnemyType::Normal)});
    wave.itemConfigList = {ItemConfig{"sp_item", 3}};
    Start(Levels({{wave}}));
    world->Play(1);
    // The player has walked on; the camera is with it.
    Node& player = world->player()->node();
    // Moved after the start, so spawning at the level's starting point instead of by the camera
    // would be caught.
    player.SetPosition({30, player.position().y});
    world->follow->ForceUpdate();
    Run(1.2f);
    Spawner* sp = world->spawner;
    ASSERT_EQ(sp->zombieList.size(), 4u);
    float camX = world->follow->node().position().x;
    ASSERT_FLOAT_EQ(camX, 30);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SpawnZombie* z = world->zombie(i);
        Vec2 p = z->node().position();
        // Nodes carry the name of their template, so whatever is not sp_normal is a runner or a
        // dog. With the camera at 30, normal zombies must stand between 40.4 and 41.6, and fast
        // ones between 41.6 and 42.8.
        bool fast = z->node().name() != "sp_normal";
        float ahead = p.x - camX - HALF_VIEW;
        EXPECT_GE(ahead, (fast ? 2.0f : 0.8f) - 1e-4f) << "out of sight, fast ones farther out";
        EXPECT_LE(ahead, (fast ? 3.2f : 2.0f) + 1e-4f);
        EXPECT_GE(p.y, -4.15f - 1e-4f);
        EXPECT_LE(p.y, -2.35f + 1e-4f);
        EXPECT_EQ(z->node().parent(), sp->enemyBodyTf);
    }
    // The zombies already on the road pass through each newcomer's ground; the
    // newcomer's own parts are left alone.
    EXPECT_EQ(world->zombie(0)->part()->ignored,
              (std::vector<Collider2D*>{world->zombie(1)->ground(), world->zombie(2)->ground(),
                                        world->zombie(3)->ground()}));
    EXPECT_TRUE(world->zombie(3)->part()->ignored.empty());
    EXPECT_EQ(sp->spawnedCount, 4);

    // The wave's items drop by the player.
    const auto& items = world->gm->itemManager->itemDropList;
    ASSERT_EQ(items.size(), 1u);
    // Worked out from where the player stands now, so the item belongs at x = 33 and not near the
    // start of the road.
    Vec2 drop = player.position() + Vec2{3, 2};
    EXPECT_FLOAT_EQ(items[0]->node().position().x, drop.x);
    EXPECT_FLOAT_EQ(items[0]->node().position().y, drop.y);
}

TEST_F(SpawnerTest, PoolsAreSizedFromTheLevelsBusiestWavesBeforeItStarts) {
    ItemConfig gift{"sp_item", 3};
    WaveConfig first =
        WaveOf(0.5f, {Entry(EnemyType::Normal), Entry(EnemyType::Normal), Entry(EnemyType::Dog)});
    WaveConfig second = WaveOf(0.5f,
                               {Entry(EnemyType::Normal), Entry(EnemyType::Normal), Entry(EnemyType::Normal),
                                Entry(EnemyType::Run), Entry(EnemyType::Porky), Entry(EnemyType::Tank)},
                               {BossEntry(0)});
    second.itemConfigList = {gift, gift};
    WaveConfig third = WaveOf(0.5f, {Entry(EnemyType::Dog)});
    auto levels = Levels({{first, second, third}});
    Start(levels);

    // Normal: three in the second wave while the first one's two may still lie
    // there; the dog of the third wave meets no dog corpse of the second; the
    // tank has no template here; bosses and items count one wave at a time.
    std::vector<Spawner::PoolNeed> needs = Spawner::PoolNeeds(levels->levelList[0], world->pools->poolAsset);
    std::map<std::string, int> got;
    // A map makes the comparison independent of the order in which the needs are listed, and an
    // unexpected template name fails it as well.
    for (const auto& n : needs) got[n.prefab] = n.count;
    EXPECT_EQ(got, (std::map<std::string, int>{
                       {"sp_normal", 5}, {"sp_dog", 1}, {"sp_run", 1}, {"sp_boss", 1}, {"sp_item", 2}}));

    SpawnPool* pool = world->pools->poolDestroy;
    world->Play(1);
    auto built = [&] {
        std::map<std::string, size_t> counts;
        for (const char* name : {"sp_normal", "sp_dog", "sp_run", "sp_boss", "sp_item"})
            counts[name] = pool->InstanceCount(pool->Find(name));
        return counts;
    };
    const auto before = built();
    // Asks for at least the need, since a pool may hold more instances than the level calls for.
    for (const auto& [name, need] : got) EXPECT_GE(before.at(name), static_cast<size_t>(need)) << name;
    // Through every wave, corpses left lying, nothing more is built.
    for (int wave = 0; wave < 3; ++wave) {
        Run(4);
        world->KillAll();
    }
    Run(4);
    EXPECT_EQ(world->spawner->spawnedCount, 8);
    // Compares the counts of all five templates, so a single instance built in the middle of the
    // fight fails the test.
    EXPECT_EQ(built(), before);
}
