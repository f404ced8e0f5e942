#pragma once
#include "game/enemy/body/IBody.h"
#include "game/framework/PoolManager.h"

namespace ll {

// The glob a vomiting zombie throws: it hurts the player it touches (even
// through the melee weapon), bursts where it lands, and a shot bursts it
// harmlessly.
class Vomit : public PoolElement, public IBody {
  public:
    int damage = 0;

    Node* GetControl() override { return GetNode(); }
    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Stops its flight, returns to the pool and leaves an impact effect.
    void Explosion();
};

}  // namespace ll
