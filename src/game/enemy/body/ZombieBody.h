#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"
#include "game/enemy/body/BodyType.h"
#include "game/enemy/body/IBody.h"

namespace ll {

class Zombie;
class SpriteRenderer;
class HingeJoint2D;
class Rigidbody2D;
class Collider2D;
struct WeaponConfig;

// One ragdoll part of a zombie (a dog's part as it is; base of every part).
// It takes hits, gathers break force, pushes and knocks its zombie, bleeds, and
// becomes a free body when the zombie dies. Lives as long as its zombie object,
// across pooled lives.
//
// The part's node carries its Rigidbody2D, Collider2D, SpriteRenderer (the main
// sprite) and a disabled HingeJoint2D to its parent part (`join2d`, the template
// of the live joint `cloneJoin`); an optional first child named "Blood" is its
// blood overlay.
class ZombieBody : public Component, public IBody {
  public:
    // Above this much accumulated break force a part gains no more.
    static constexpr float maxForce = 175.0f;

    float dameRate = 1;
    BodyType bodyType = BodyType::Chest;
    SpriteRenderer* bloodRender = nullptr;
    HingeJoint2D* join2d = nullptr;
    Rigidbody2D* r2d = nullptr;
    Collider2D* col2d = nullptr;
    float currentForce = 0;
    Zombie* control = nullptr;
    SpriteRenderer* bodyRender = nullptr;
    HingeJoint2D* cloneJoin = nullptr;
    Vec2 cachedPos{};
    float cachedRotation = 0;  // local, degrees
    RigidbodyType2D cachedBody = RigidbodyType2D::Kinematic;
    float cachedMass = 1;
    float cachedDrag = 0.05f;

    // Creation hook (first activation): caches the living pose and body
    // settings, fixes the mass, parks join2d and builds the live joint.
    void Awake() override;
    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    // Tints the part towards the burn colour by `speed` (clamped to 0..1).
    virtual void Burning(float speed);
    // The zombie died: a free dynamic body on the dead layer.
    virtual void OnDead();
    virtual void IncreaseDrag();
    // The corpse freezes.
    virtual void DisableR2d();
    // The killing blow flings the part with its accumulated break force.
    virtual void ForceBreak(Vec2 dir);
    // Back to the living part of a fresh spawn.
    virtual void ResetBody();
    // Adds break force (and down force on human parts).
    virtual void AddForce(float f);
    // What a hit on this part does to its zombie's stance.
    virtual void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir);
    virtual void IgnoreCollision(Collider2D* other, bool ignore);
    // Authoring step: owner and the node's own components.
    virtual void SetUp(Zombie* control);

    // Shows the overlay and leaves a splash and then a decal.
    void CreateBlood();
    void SetBodyColor(Color c);
    // Break force above which this kind of part is torn off.
    float GetForceBreak() const;
    // A push for one physics step on the part's body.
    void AddForce(Vec2 force);
    Node* GetControl() override;
    // Builds the live joint from join2d again when it is gone or broken.
    void CloneJoin();

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

  protected:
    // Extra renderers that share the skin colour (a hand or a foot).
    virtual void OnBodyColor(Color /*c*/) {}
    // The own ground of the owning zombie, or null.
    Collider2D* OwnGround() const;
    // The spawner's effect parent, or null (the pool node) without a spawner.
    static Node* EffectParent();
    // An effect of the pool kind at `position` under the effect parent, or null.
    static Node* SpawnEffect(int32_t poolType, Vec2 position);
    // Moves the part to the named physics layer (unchanged when it is not named).
    static void SetPhysicsLayer(Node& node, Collider2D* collider, const char* layerName);
};

}  // namespace ll
