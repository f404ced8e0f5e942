#pragma once
#include <vector>

#include "game/enemy/body/ZombieBody.h"

namespace ll {

// A head that bursts when the killing blow carries enough break force.
class DogHead : public ZombieBody {
  public:
    static constexpr float joinRate = 3.0f;

    std::vector<SpriteRenderer*> hideList;  // hidden by the burst
    std::vector<SpriteRenderer*> showList;  // shown again at reset
    SpriteRenderer* mouthRender = nullptr;

    void ForceBreak(Vec2 dir) override;
    void ResetBody() override;
    void SetUp(Zombie* control) override;
    virtual void ExplosionHead();
};

// A human head: protect poses, falls on the back, the critical-hit sound.
class HumanHead : public DogHead {
  public:
    // A corpse's head is light.
    static constexpr float deadMass = 0.35f;

    float downForce = 0;

    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void OnDead() override;
    // Takes its corpse mass before the throw: pushes act at once here, so the
    // throw would otherwise be measured against the living head's mass.
    void ForceBreak(Vec2 dir) override;
    using ZombieBody::AddForce;
    void AddForce(float f) override;
    void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir) override;
};

}  // namespace ll
