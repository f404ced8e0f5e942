#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "game/framework/PoolManager.h"

namespace ll {

class WeaponGun;

// Ejects a pooled shell from the gun's port on each shot (or cocking event).
class DropBullet : public Component {
  public:
    Vec2 dropDir{0, 1};
    float timeAlive = 3;
    float force = 0.01f;
    Node* bulletPos = nullptr;
    WeaponGun* weapon = nullptr;

    void OnInit(WeaponGun* owner) { weapon = owner; }
    // Returns the shell (null when the pool gave none).
    Node* OnDrop();
};

// The pooled shell: clinks on every contact.
class BulletShell : public PoolElement {
  public:
    static constexpr float VOLUME = 0.75f;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace ll
