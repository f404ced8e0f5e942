#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace ll {

// Marks a badge object on a button that leads to the gun or melee list, so
// the scene's UiNotification picks it up without every view having to know it.
class NotiBadge : public Component {
  public:
    bool isMelee = false;
};

// New-weapon badges on the buttons that lead to the weapon lists. The badges'
// active flags and the preferences "UnlockGun" / "unlockMelee" always change
// together, so the badges come back after a restart.
class UiNotification : public Component {
  public:
    std::vector<Node*> notiGunList;
    std::vector<Node*> notiMeleeList;

    // Shows each kind's badges when its preference is 1, hides them otherwise.
    void OnInits();
    // Show or hide the badges of the gun and melee buttons, and remember it.
    void ShowNotiGun(bool isShow);
    void ShowNotiMelee(bool isShow);

  private:
    // Adds the scene's marked badges (inactive ones too) to the lists, once.
    void CollectBadges();
    bool collected_ = false;
};

}  // namespace ll
