#pragma once
// Popups around the level loop: the weapon unlocked at a win, the trial gun,
// the rating.
#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"

namespace ll {

class PopupUnlockWp : public PopupBase {
  public:
    WeaponType weaponType = WeaponType::None;
    virtual void SetWeapon(WeaponType type) { weaponType = type; }
};

class RateUs : public PopupBase {};

// Offers a still-locked gun for one level, with a damage bonus that grows with
// the replays of the same level.
class PopupTestWp : public PopupBase {
  public:
    int dameBonusTimes = 0;
    // Whether some gun is still locked, so there is something to offer.
    static bool AllowShow();
};

}  // namespace ll
