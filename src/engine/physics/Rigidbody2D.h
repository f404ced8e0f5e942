#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

class b2Body;

namespace ll {

class Collider2D;
class Joint2D;

// A rigid body on its node. The Box2D body exists from Awake to OnDestroy; it is
// switched off (Box2D's disabled state, joints kept) while the component is
// disabled, its node inactive, or `simulated` is off.
//
// Node and body stay in step: after each fixed step a moving body writes its pose
// to the node (converted to local under a parent). A node moved by code moves its
// body at the next step: a static or dynamic body is teleported (velocity kept), a
// kinematic body is driven there by velocity over that step so it pushes what it
// meets, then gets its own velocity back (a jump beyond what Box2D moves in one
// step, 2 units or 90 degrees, teleports instead). Teleport() moves at once.
class Rigidbody2D : public Component {
  public:
    // Room for a compound's first colliders, made with the template rather than at its first spawn.
    Rigidbody2D() { colliders_.reserve(2); }
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    // Colliders and joints stay. Switching from static starts at rest; from
    // kinematic the body keeps only the velocity it was given, not the one that
    // followed its node.
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSecond);

    // Mass: automatic from the colliders' densities, or explicit (SetMass turns
    // automatic mass off; centre and inertia keep the colliders' distribution).
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool autoMass);
    float inertia() const;
    Vec2 worldCenterOfMass() const;

    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    // The body's pose (world).
    Vec2 position() const;
    float rotation() const;  // degrees
    // Reaches this pose during the next step (by velocity, restored afterwards;
    // a static body or a jump too long for one step teleports).
    void MovePosition(Vec2 p);
    void MoveRotation(float deg);
    // Node and body jump now.
    void Teleport(Vec2 p, float deg);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);  // N·m (N·m·s as impulse)
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }
    b2Body* body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void ApplyEnabled();
    void ApplyMass();
    void Release();
    void SyncBodyToNode();
    void QueueMove();  // tells the world's list, so a step reads moves only where there are some
    void AdoptColliders();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    int entry_ = -1;  // index in the world's body list
    std::vector<Collider2D*> colliders_;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    bool useAutoMass_ = true;
    float explicitMass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    // Velocity given by code; a kinematic body driven to its node gets it back after the step.
    Vec2 userVelocity_{};
    float userAngularVelocity_ = 0;  // radians per second
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec2 movePosition_{};
    float moveRotation_ = 0;
};

}  // namespace ll
