#pragma once
// The screens and popups the game controller opens. Each grows its own look
// and behaviour on top of these entry points.
#include <string>

#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"

namespace ll {

class ScreenHome : public ScreenBase {};
class ScreenLevel : public ScreenBase {};

class ScreenInGame : public ScreenBase {
  public:
    std::string bombIcon;
    int shownLevel = 0;
    void SetBombIcon(const std::string& icon) { bombIcon = icon; }
    virtual void UpdateLevel();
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
