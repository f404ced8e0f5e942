#pragma once
// The armory: the loadout chosen before or during a level.
#include "game/framework/UIManager.h"

namespace ll {

class PopupArmory : public PopupBase {
  public:
    ScreenBase* backScreen = nullptr;
    virtual void ShowBtnStart(bool /*isShow*/) {}
};

}  // namespace ll
