#pragma once
#include "game/enemy/EnemyComponent.h"

namespace ll {

class Zombie;

// Base of every zombie component but the walking one; they reach their zombie
// through zControl (eControl is left unset).
class ZombieComponent : public EnemyComponent {
  public:
    Zombie* zControl = nullptr;

    void OnInits(Enemy* control) override;
};

}  // namespace ll
