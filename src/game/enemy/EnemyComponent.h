#pragma once
#include "engine/core/Scene.h"

namespace ll {

class Enemy;

// Base of an enemy's behaviour components. The root drives them in its authored
// list order; none of them uses the engine's own tick hooks.
class EnemyComponent : public Component {
  public:
    Enemy* eControl = nullptr;

    virtual void OnInits(Enemy* control) { eControl = control; }
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnLateUpdate(float /*dt*/) {}
    virtual void OnFixedUpdate(float /*dt*/) {}
    virtual void OnDead() {}
    virtual void OnClear() {}
};

}  // namespace ll
