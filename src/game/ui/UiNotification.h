#pragma once
#include "engine/core/Scene.h"

namespace ll {

// New-weapon badges on the buttons that lead to the weapon lists.
class UiNotification : public Component {
  public:
    void OnInits() {}
    // Show or hide the badges of the gun and melee buttons.
    void ShowNotiGun(bool /*isShow*/) {}
    void ShowNotiMelee(bool /*isShow*/) {}
};

}  // namespace ll
