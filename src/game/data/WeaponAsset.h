#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameAsset.h"
#include "game/data/GameTypes.h"

namespace ll {

struct GunConfig {
    float rate = 0;  // seconds between shots
    int maxBullet = 0;
    std::string bulletSprite;  // sprite of the ejected shell
};

// One weapon's combat values. Weapons work on their own Clone().
struct WeaponConfig {
    WeaponType weaponType = WeaponType::None;
    std::string weaponPf;  // weapon template spawned when equipped
    std::string icon;      // sprite
    int uiSize = 0;
    // Shared between clones: a change through one clone reaches every holder.
    std::shared_ptr<GunConfig> gunConfig;
    float damage = 0;
    float forceBack = 0;
    float minBreak = 0;
    float maxBreak = 0;
    bool isLock = false;  // false: owned from the first start
    float moveRate = 1;
    // The behaviour the weapon template is built with.
    WeaponFamily family = WeaponFamily::WeaponGun;

    WeaponConfig Clone() const { return *this; }
};

class WeaponAsset : public GameAsset {
  public:
    std::vector<WeaponConfig> dataList;
    // First entry of this type, or nothing.
    const WeaponConfig* GetConfig(WeaponType weaponType) const;
};

// What the armory shows for a gun; the guns themselves fight with WeaponConfig.
struct GunInfoConfig {
    WeaponType type = WeaponType::None;
    std::string wpName;
    std::string discription;
    std::string firingMode = "Full-auto";
    int damage = 0;
    float rate = 1.2f;
    int magazineSize = 32;
    float reCoil = 8;
    float reloadRate = 0;
    float stoppingPower = 10;
    float size = 200;
};

class GunInfoAsset : public GameAsset {
  public:
    std::vector<GunInfoConfig> dataList;
    const GunInfoConfig* GetConfig(WeaponType type) const;
};

struct MeleeInfoConfig {
    WeaponType type = WeaponType::None;
    std::string wpName;
    std::string discription;  // a line or two for the details popup
    float damage = 20;
    std::string range = "0.5m";
    float knockBackPower = 50;
    float decapitation = 0.3f;
    float rate = 0.2f;
};

class MeleeInfoAsset : public GameAsset {
  public:
    std::vector<MeleeInfoConfig> dataList;
    const MeleeInfoConfig* GetConfig(WeaponType type) const;
};

}  // namespace ll
