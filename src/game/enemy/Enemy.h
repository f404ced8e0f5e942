#pragma once
#include "engine/core/Scene.h"

namespace ll {

// The root of a zombie or a boss, as the game controller and the spawner see it.
class Enemy : public Component {
  public:
    // Sorting order of every renderer of the enemy (corpses draw behind the living).
    virtual void SetSortingOrder(int /*order*/) {}
    virtual void OnPlayerDead() {}
    virtual void OnClear() {}
};

}  // namespace ll
