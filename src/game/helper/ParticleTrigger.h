#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace ll {

class Collider2D;
class ParticleSystem;

// Relays a particle system's world collisions and trigger contacts as events.
class ParticleTrigger : public Component {
  public:
    ParticleSystem* ps = nullptr;
    std::function<void(int inside, int outside, int enter, int exit)> triggerEvent;
    std::function<void()> collisionEvent;
    // The counts of the latest trigger report.
    int inside = 0, outside = 0, enter = 0, exit = 0;

    void Awake() override;
    // The one collider the particles' trigger contacts are tested against.
    void SetTrigger(Collider2D* collider);
    Collider2D* GetTrigger() const;

  private:
    void Hook();
};

}  // namespace ll
