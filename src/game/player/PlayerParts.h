#pragma once
// The player's behaviour components as the frame and the game controller see
// them. Their full behaviour (input, movement, aim, health, weapons, abilities,
// kill streak) is built on top of these entry points.
#include "game/data/GameTypes.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class PlayerInput : public PlayerComponent {};
class PlayerMovement : public PlayerComponent {};
class PlayerAim : public PlayerComponent {};

class PlayerFireLine : public PlayerComponent {
  public:
    // Hides every aim line (the game pauses).
    virtual void HideAll() {}
};

class PlayerHealth : public PlayerComponent {
  public:
    // Adds rate x maximum hit points, animating the bar over duration seconds.
    virtual void Regen(float /*rate*/, float /*duration*/) {}
    // A zombie's bite, claw or vomit lands.
    virtual void TakeDame(float /*damage*/) {}
};

class PlayerWeapon : public PlayerComponent {
  public:
    // Damage bonus of a trial weapon; None clears it.
    virtual void AddDameWp(WeaponType /*type*/, float /*bonus*/) {}
    // Full magazine, throw flag cleared, HUD cooldowns reset.
    virtual void FastReloadWp() {}
};

class PlayerAbility : public PlayerComponent {};

class PlayerKill : public PlayerComponent {
  public:
    virtual void OnKillEnemy() {}
};

}  // namespace ll
