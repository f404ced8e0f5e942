#pragma once
#include "game/enemy/EnemyMove.h"

namespace ll {

class Zombie;

// A zombie's walk: also tells the animator how fast it goes.
class ZombieMove : public EnemyMove {
  public:
    Zombie* zControl = nullptr;

    void OnInits(Enemy* control) override;
    void SetDir(Vec2 direction) override;
};

}  // namespace ll
