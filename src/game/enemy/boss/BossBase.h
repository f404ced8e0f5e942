#pragma once
#include "game/data/ConfigAssets.h"
#include "game/enemy/Enemy.h"

namespace ll {

// The root of a boss: the enemy frame with the boss's configuration, which the
// spawner hands over before set-up. A boss reports its death to the game
// controller and goes back to its pool when the level is cleared.
class BossBase : public Enemy {
  public:
    BossConfig config;

    void OnInits() override;
    void OnDead() override;
    void OnPlayerDead() override;
    void OnClear() override;
    void SetConfig(const BossConfig& c) { config = c; }
};

}  // namespace ll
