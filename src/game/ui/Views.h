#pragma once
// The screens and popups the game controller opens. Each grows its own look
// and behaviour on top of these entry points.
#include <string>

#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

class ScreenHome : public ScreenBase {};
class ScreenLevel : public ScreenBase {};

// The armory as the in-game screen opens it; the armory itself is built later
// and registered then. Until it is, the registry finds no armory.
class PopupArmory : public PopupBase {
  public:
    ScreenBase* backScreen = nullptr;
    virtual void ShowBtnStart(bool /*isShow*/) {}
};

class PopupUnlockWp : public PopupBase {
  public:
    WeaponType weaponType = WeaponType::None;
    virtual void SetWeapon(WeaponType type) { weaponType = type; }
};

class PopupWin : public PopupBase {
  public:
    int level = 0;
    virtual void SetLevel(int lv) { level = lv; }
};

class PopupLose : public PopupBase {};
class RateUs : public PopupBase {};

}  // namespace ll
