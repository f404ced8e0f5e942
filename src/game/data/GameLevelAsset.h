#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/data/ConfigAssets.h"
#include "game/data/GameAsset.h"
#include "game/data/GameTypes.h"

namespace ll {

struct LevelConfig {
    int level = 0;  // 1-based
    WeaponType wpUnlock = WeaponType::None;
};

// Spelled so in the game's data.
struct WaveProerties {
    float interval = 0;  // game seconds from the wave's announcement to its first spawn
    float hpRate = 1;
};

struct EnemyWaveConfig {
    EnemyType type = EnemyType::Normal;
    float delaySpawn = 0;  // after the previous entry (or the wave start)
};

struct ItemConfig {
    std::string pf;  // item template
    float pos = 0;   // x offset of the drop from the player
};

struct BossWaveConfig {
    float delaySpawn = 0;
    std::shared_ptr<const BossAsset> asset;
    std::string pf;  // boss template
};

struct WaveConfig {
    WaveProerties config;
    std::vector<EnemyWaveConfig> enemyConfigList;
    std::vector<ItemConfig> itemConfigList;
    std::vector<BossWaveConfig> bossConfigList;

    // A wave ends only on a death, so it must spawn someone.
    bool CanEnd() const;
};

struct GameLevelConfig {
    LevelConfig levelConfig;
    std::vector<WaveConfig> WaveList;
};

class GameLevelAsset : public GameAsset {
  public:
    std::vector<GameLevelConfig> levelList;

    // First entry with this level number, or nothing.
    const GameLevelConfig* GetConfig(int level) const;
    // The first level that unlocks the weapon, or 0.
    int GetLevelUnLock(WeaponType weapon) const;
    int LevelCount() const { return static_cast<int>(levelList.size()); }

    // Authoring checks: log the level index of every item (CheckNullItem) or
    // boss entry (CheckNullBoss) that names no template or asset.
    void CheckNullItem() const;
    void CheckNullBoss() const;
};

}  // namespace ll
