#pragma once
// Popups around the level loop: the weapon unlocked at a win, the rating.
#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"

namespace ll {

class PopupUnlockWp : public PopupBase {
  public:
    WeaponType weaponType = WeaponType::None;
    virtual void SetWeapon(WeaponType type) { weaponType = type; }
};

class RateUs : public PopupBase {};

}  // namespace ll
