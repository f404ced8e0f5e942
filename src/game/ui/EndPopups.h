#pragma once
// The popups that end or interrupt a level.
#include "game/framework/UIManager.h"

namespace ll {

class PopupWin : public PopupBase {
  public:
    int currentLevel = 0;
    virtual void SetLevel(int lv) { currentLevel = lv; }
};

class PopupLose : public PopupBase {};

}  // namespace ll
