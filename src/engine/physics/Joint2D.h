#pragma once
#include <cmath>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Joint;
class b2Body;

namespace ll {

class Rigidbody2D;
class PhysicsWorld;
class Joint2D;

// Components on a joint's node that implement this hear when the joint breaks.
class JointBreakListener2D {
  public:
    virtual ~JointBreakListener2D() = default;
    virtual void OnJointBreak2D(Joint2D& joint) = 0;
};

// Base of the joints. A joint ties the Rigidbody2D on its own node to
// `connectedBody` (or to a fixed point of the world when that is null).
// Settings are read when the Box2D joint is built: when the component is
// enabled, and on Rebuild(). Deactivating the node keeps the joint (the bodies
// are switched off); disabling the component removes it.
//
// After each step a joint whose reaction force exceeds breakForce, or whose
// reaction torque exceeds breakTorque, is removed: the component is disabled,
// broken() turns true, and `onBreak` and the node's JointBreakListener2D
// components are told. Enabling it again (for example after CopySettingsFrom a
// disabled template) builds a fresh joint.
class Joint2D : public Component {
  public:
    ~Joint2D() override;

    Vec2 anchor{};           // in this node's local space
    Vec2 connectedAnchor{};  // in the connected node's local space (world when not connected)
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;
    float breakForce = INFINITY;
    float breakTorque = INFINITY;
    std::function<void(Joint2D&)> onBreak;

    Rigidbody2D* connectedBody() const { return connectedBody_; }
    void SetConnectedBody(Rigidbody2D* body);
    Rigidbody2D* attachedRigidbody() const;

    bool broken() const { return broken_; }
    bool HasJoint() const { return joint_ != nullptr; }
    b2Joint* joint() const { return joint_; }
    // Force and torque the joint applied during the last step.
    Vec2 reactionForce() const;
    float reactionTorque() const;
    void Rebuild();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    struct Frames {
        b2Body* bodyA;  // the connected body (or the world's anchor body)
        b2Body* bodyB;  // this node's body
        Vec2 localAnchorA, localAnchorB;
        float referenceAngle;  // radians
    };
    virtual b2Joint* Create(const Frames& frames) = 0;
    // What every kind's Box2D definition takes from the frames and the base
    // settings (bodies, anchors, reference angle, collision, owner).
    template <typename Def>
    void FillDef(Def& def, const Frames& frames) const;
    void CopyBaseFrom(const Joint2D& other);

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    bool TryCreate();
    void DestroyJoint();
    void Unregister();

    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* connectedBody_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool broken_ = false;
    bool pending_ = false;
    int index_ = -1;
    uint32_t id_ = 0;
};

// A pin between the two bodies, with optional angle limits (degrees): the angle
// is this body's rotation relative to the connected body, counted from the pose
// when the joint was built, counter-clockwise positive.
class HingeJoint2D : public Joint2D {
  public:
    bool useLimits = false;
    float lowerAngle = 0;
    float upperAngle = 0;

    void SetLimits(float lowerDeg, float upperDeg);
    void SetUseLimits(bool on);
    float jointAngle() const;  // degrees
    // The game's "clone joint": connected body, anchors, automatic anchor, limits,
    // break force and torque, collision flag.
    void CopySettingsFrom(const HingeJoint2D& other);

  protected:
    b2Joint* Create(const Frames& frames) override;
};

// Welds the two bodies in their relative pose when built. frequency 0 is rigid.
class FixedJoint2D : public Joint2D {
  public:
    float frequency = 0;
    float dampingRatio = 0;
    void CopySettingsFrom(const FixedJoint2D& other);

  protected:
    b2Joint* Create(const Frames& frames) override;
};

}  // namespace ll
