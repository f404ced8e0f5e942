#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/GameTypes.h"

namespace ll {

class Zombie;
class BossBase;
class GameLevelAsset;
struct GameLevelConfig;
class PoolAsset;
struct WaveConfig;
struct EnemyWaveConfig;
struct BossWaveConfig;
struct ItemConfig;

// Plays a level: announces each wave on the HUD, spawns its zombies, bosses and
// field items through the pools, keeps the living and the dead, decides when a
// wave and the level are over, clears old corpses off the road and clears
// everything when the level is left or restarted. Every timer runs in game
// time, so a pause freezes the waves.
class Spawner : public Component {
  public:
    static constexpr const char* BOSS_WARNING = "BOSS APPEAR";
    static constexpr float BOSS_APPEAR_TIME = 5.0f;
    static constexpr const char* DOG_WARNING = "DOG CAN'T BE ATTACK BY KNIFE";
    static constexpr float DOG_WARNING_TIME = 5.0f;
    static constexpr float LEVEL_START_DELAY = 1.0f;  // from the level start to the first announcement
    static constexpr float WAVE_BREAK = 3.0f;         // from a cleared wave to the next announcement

    std::vector<Zombie*> zombieList;  // unordered: a removal moves the last one into the gap
    std::vector<BossBase*> bossList;
    Node* enemyBodyTf = nullptr;          // torn-off limbs (and the spawned zombies)
    Node* bulletTf = nullptr;             // thrown bombs and other projectiles
    Node* effectTf = nullptr;             // blood, shells and other short effects
    std::vector<Zombie*> zombieDeadList;  // corpses, oldest first
    std::vector<BossBase*> bossDeadList;
    std::vector<double> zombieDeadTimeList;  // game time of each corpse's death
    // Spawn areas: the node's position is the centre, its local scale the width and height.
    Node* slowSpawn = nullptr;
    Node* fastSpawn = nullptr;  // dogs and runners
    Node* bossSpawn = nullptr;
    int waveIndex = 0;
    int minDeadBody = 7;     // corpses that always stay on the road
    float cleanTime = 5;     // corpse age before removal, and the clean-up period
    TweenHandle spawnTween;  // the pending announcement or wave start
    bool isSpawning = false;
    bool isTest = false;  // no wave ever completes
    bool isShowDogWarning = false;
    bool isPlayerDead = false;  // from the player's death to the next level start
    const GameLevelAsset* asset = nullptr;
    const GameLevelConfig* gameLevelConfig = nullptr;
    WaitForSeconds delay{0};  // the clean-up's period, made once
    RoutineHandle spawnWaveRoutine;
    RoutineHandle spawnBossRoutine;

    // Zombies and bosses that joined the road, and those of them that died, in
    // the current level (for run summaries).
    int spawnedCount = 0;
    int killedCount = 0;
    int bossKilledCount = 0;  // of killedCount, the bosses

    void OnInits();
    void SpawnLevel(int level);
    // What a level's waves can have out of the pools at once: per zombie kind,
    // the largest count one wave and the corpses of the wave before it add up
    // to; per boss and item template, the most one wave spawns. Kinds and
    // templates in no wave are left out.
    struct PoolNeed {
        std::string prefab;
        int count;
    };
    static std::vector<PoolNeed> PoolNeeds(const GameLevelConfig& level, const PoolAsset& pools);
    // Builds those copies now, and the torn-limb props their parts take when
    // first spawned, so no template is built while the waves run.
    void PreloadPools(const GameLevelConfig& level);
    void SpawnWaveDelay();
    Zombie* SpawnEnemy(const EnemyWaveConfig& entry, float rate);
    BossBase* SpawnBoss(const BossWaveConfig& entry);
    void SpawnItem(const ItemConfig& entry);
    void OnZombieDead(Zombie* zombie);
    void OnBossDead(BossBase* boss);
    bool CheckWaveComplete() const;
    void OnWaveComplete();
    void OnLevelComplete();
    // The level's reward weapon when not owned yet (unlocked and saved now), else None.
    WeaponType GetWpUnlock();
    void OnPlayerDead();
    void ClearWaveSpawn();
    void ClearlAll();
    void ClearZombieDead();
    void StartTest() { isTest = true; }

    // The one step by which a zombie fresh from its pool joins the road: set
    // up, given the health rate, the zombies already there pass through its
    // own ground strip, and it is listed. Nothing when the node carries no zombie.
    Zombie* AddZombie(Node* node, float hpRate);

    // Waves of the level being played (0 when none).
    int WaveCount() const;

    // The game scene's layout: the three spawn areas as children of the camera
    // (so they follow it along the road), just past the right edge of the view
    // on the road the zombies walk, and the three parent nodes under this one.
    void BuildSceneLayout(Node* cameraNode);
    // The three parent nodes under this one, where they are not set yet.
    void EnsureParents();

  private:
    Routine CleanRoutine();
    Routine SpawnWaveRoutine(const WaveConfig* wave);
    Routine SpawnBossRoutine(const WaveConfig* wave);
    const WaveConfig* CurrentWave() const;
    Vec2 RandomPointIn(const Node* area) const;
    void ShowWarning(const std::string& text, float time);
};

}  // namespace ll
