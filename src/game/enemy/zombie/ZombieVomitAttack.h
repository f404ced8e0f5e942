#pragma once
#include "engine/tween/TweenSystem.h"
#include "game/enemy/zombie/ZombieAttack.h"

namespace ll {

// The vomiting zombie: from a middle distance it vomits a flying glob at the
// player, up close it attacks like any human zombie.
class ZombieVomitAttack : public ZombieHumanAttack {
  public:
    static constexpr float height = 4.0f;  // jump height of the glob
    static constexpr float offset = 0.3f;  // scatter around the player
    static constexpr float vomitTime = 2.5f;
    static constexpr float vomitRange = 9.0f;
    static constexpr float minVomitRange = 5.0f;
    static constexpr float coolDown = 5.0f;

    Node* mounthPos = nullptr;
    bool isVomit = false;     // a vomit was used and its cool-down has not ended
    bool isVomiting = false;  // the vomit animation is under way

    void OnInits(Enemy* control) override;
    void OnClear() override;
    void Attack() override;

    // Animation-event hooks.
    void Vomit();
    void VomitSound();
    void VomitDone();
    // A fall or a knock-back: the vomit counts as used.
    void CancleVomit();

  private:
    TweenHandle vomitTween;
};

}  // namespace ll
