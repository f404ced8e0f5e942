#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameAsset.h"
#include "game/data/GameTypes.h"

namespace ll {

// One zombie kind's statistics.
struct EnemyConfig {
    int hp = 0;
    int damage = 0;
    float speed = 0;
    float breakDau = 0;       // head (and other parts) tear-off force
    float breakCangTay = 0;   // forearm tear-off force
    float breakCangChan = 0;  // calf tear-off force
    float forceNatDau = 0;    // head burst force on a killing hit
    float forceFallDownBack = 175;
    float forceFallDownFont = 37.5f;
    float forceKneelDown = 37.5f;
};

class EnemyAsset : public GameAsset {
  public:
    EnemyConfig data;
};

struct SkillData {
    SkillDataType skillDataType = SkillDataType::Damage;
    float value = 0;
    SkillData() = default;
    SkillData(SkillDataType type, float v) : skillDataType(type), value(v) {}
};

struct BossConfig {
    float hp = 0;
    float damage = 0;
    float speed = 0;
    std::vector<float> hpActiveSkillList;  // falling health fractions
    std::vector<SkillData> dataSkillList;

    // The first value of this type, or defaultValue.
    float GetValue(SkillDataType type, float defaultValue) const;
    void AddSkillData(SkillDataType type, float value);
};

class BossAsset : public GameAsset {
  public:
    BossConfig data;
    // Authoring presets of the three boss attacks.
    void PorkyTemplate();
    void MedixTemplate();
    void SkidibiTemplate();
};

struct AbilityConfig {
    AbilityType type = AbilityType::None;
    std::string description;
    std::string icon;  // sprite
};

class AbilityAsset : public GameAsset {
  public:
    std::vector<AbilityConfig> dataList;
    const AbilityConfig* GetConfig(AbilityType type) const;
};

struct PlayerConfig {
    int hp = 0;  // not the player's maximum health
    float frontSpeed = 0;
    float backSpeed = 0;
    std::string bombIcon;  // sprite
};

class PlayerAsset : public GameAsset {
  public:
    PlayerConfig data;
};

struct MapConfig {
    int startLevel = 1;
    std::string mapPf;     // map template
    std::string playerPf;  // player template used on this map
};

class MapAsset : public GameAsset {
  public:
    std::vector<MapConfig> dataList;  // rising startLevel
    // The last map starting at or before the level; nothing below every start.
    const MapConfig* GetMapForLevel(int level) const;
};

// Index of the first band whose rate reaches the fraction, or -1.
int GetHealthIndex(const std::vector<HealthColor>& bands, float fraction);

}  // namespace ll
