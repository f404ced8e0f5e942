#pragma once
#include <vector>

#include "game/enemy/body/ZombieBodyHuman.h"

namespace ll {

// Calf: falls the zombie on its face, and can be torn off, leaving a loose
// calf prop (pool kind Cafl_Fake) hinged to the stump.
class HumanCalf : public ZombieBodyHuman {
  public:
    SpriteRenderer* weafRender = nullptr;      // clothing of the limb
    SpriteRenderer* footRender = nullptr;      // the foot (the hand for a forearm)
    SpriteRenderer* wearFootRender = nullptr;  // the shoe
    Node* cachedFake = nullptr;                // this part's prop

    void Awake() override;
    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void Burning(float speed) override;
    void ResetBody() override;
    void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void IgnoreCollision(Collider2D* other, bool ignore) override;
    // Tears the limb off a living zombie once its break force is over the limit.
    virtual void BreakBody(Vec2 dir);
    // Takes this part's prop from the pool (once, at creation).
    virtual void SpawnFake();
    // Authoring step; also finds the clothing, foot (or hand) and shoe sprites
    // below the part by name when they are not set.
    void SetUp(Zombie* control) override;

  protected:
    void OnBodyColor(Color c) override;
    // The prop's collider, or null.
    Collider2D* FakeCollider() const;
};

// Forearm: never pushes its zombie; torn off, it leaves a loose hand (Hand_fake).
class HumanForearm : public HumanCalf {
  public:
    void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir) override;
    void SpawnFake() override;
};

}  // namespace ll
