/*
 * Turns joint settings into Box2D joints and takes them down again. OnEnable and Rebuild go
 * through TryCreate, which works out bodies, anchors and reference angle and hands them to the
 * subclass's Create; if that fails, the joint is queued with the PhysicsWorld. DestroyJoint is the
 * one way back and also cancels a pending build. Settings written directly to the fields wait for
 * the next build, while the hinge's limit setters also reach a live joint.
 */
#include "engine/physics/Joint2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {
using namespace physics_detail;

// OnDestroy may have taken the same steps already; DestroyJoint nulls joint_, so the Box2D joint
// is not destroyed twice.
Joint2D::~Joint2D() {
    DestroyJoint();
    Unregister();
}

void Joint2D::Awake() {
    world_ = &PhysicsWorld::Of(scene());
    world_->RegisterJoint(this);
}

void Joint2D::OnEnable() {
    broken_ = false;
    // A joint kept through a node deactivation is reused as it is, and one already pending is not
    // queued again.
    if (!joint_ && !TryCreate() && world_ && !pending_) world_->QueueJoint(this);
}

void Joint2D::OnDisable() {
    // A deactivated node keeps its joint (its bodies are switched off); a disabled joint lets go.
    if (!enabled()) DestroyJoint();
}

void Joint2D::OnDestroy() {
    DestroyJoint();
    Unregister();
}

void Joint2D::Unregister() {
    if (world_) world_->UnregisterJoint(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
    return GetNode() ? node().GetComponent<Rigidbody2D>() : nullptr;
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    if (body == connectedBody_) return;
    connectedBody_ = body;
    // With neither a joint nor a pending build there is nothing to redo: the new body is read at
    // the next enable.
    if (joint_ || pending_) Rebuild();
}

void Joint2D::Rebuild() {
    DestroyJoint();
    if (IsActiveAndEnabled() && !TryCreate() && world_) world_->QueueJoint(this);
}

void Joint2D::DestroyJoint() {
    pending_ = false;
    if (joint_ && world_) world_->b2world().DestroyJoint(joint_);
    joint_ = nullptr;
}

// True means a joint exists, whether new or from before. The callers queue the joint on false, so
// a body that has no Box2D body yet only delays it.
bool Joint2D::TryCreate() {
    if (!world_ || joint_) return joint_ != nullptr;
    Rigidbody2D* own = attachedRigidbody();
    if (!own || !own->body()) return false;
    if (connectedBody_ == own) {
        Log::Error("Joint on {} is connected to its own body", node().name());
        return false;
    }
    // Waits for the connected body instead of falling through to the world's anchor body, which
    // would pin the joint to the wrong thing.
    if (connectedBody_ && !connectedBody_->body()) return false;
    Frames f;
    f.bodyB = own->body();
    f.bodyA = connectedBody_ ? connectedBody_->body() : world_->anchorBody();
    const Node& n = node();
    Vec2 worldAnchor = n.TransformPoint(anchor);
    f.localAnchorB = RigidFrame(n).Inverse().Apply(worldAnchor);
    float otherDeg = 0;
    if (connectedBody_) {
        const Node& cn = connectedBody_->node();
        // Overwrites the field at each build so that both anchors start on the same world point; a
        // value set by hand lasts only with the automatic anchor off.
        if (autoConfigureConnectedAnchor) connectedAnchor = cn.InverseTransformPoint(worldAnchor);
        f.localAnchorA = RigidFrame(cn).Inverse().Apply(cn.TransformPoint(connectedAnchor));
        otherDeg = cn.rotation();
    } else {
        if (autoConfigureConnectedAnchor) connectedAnchor = worldAnchor;
        // The world point serves unchanged as the anchor body's local point, which relies on that
        // body sitting unrotated at the origin.
        f.localAnchorA = connectedAnchor;
    }
    // The solver measures Box2D's angles, which may differ from the nodes' by whole turns.
    float bodyDelta = f.bodyB->GetAngle() - f.bodyA->GetAngle();
    float nodeDelta = (n.rotation() - otherDeg) * DEG2RAD;
    // Takes the nodes' angle but keeps the bodies' whole turns. With bodies 370 degrees apart and
    // nodes 12, DeltaAngle gives 2 and the reference is 372; using 12 would start the joint a full
    // turn off.
    f.referenceAngle = bodyDelta + DeltaAngle(bodyDelta * RAD2DEG, nodeDelta * RAD2DEG) * DEG2RAD;
    joint_ = Create(f);
    pending_ = false;
    return joint_ != nullptr;
}

Vec2 Joint2D::reactionForce() const {
    if (!joint_) return {};
    // Box2D wants the inverse time step to turn the step's impulse into a force: at a step of 0.02
    // s an impulse of 2 reads as 100.
    return V(joint_->GetReactionForce(1.0f / Time::fixedDeltaTime));
}

float Joint2D::reactionTorque() const {
    return joint_ ? joint_->GetReactionTorque(1.0f / Time::fixedDeltaTime) : 0.0f;
}

// Sets connectedBody_ directly, not through SetConnectedBody, so that the caller rebuilds once,
// after its own settings are copied too. onBreak and the broken state stay this joint's own.
void Joint2D::CopyBaseFrom(const Joint2D& o) {
    anchor = o.anchor;
    connectedAnchor = o.connectedAnchor;
    autoConfigureConnectedAnchor = o.autoConfigureConnectedAnchor;
    enableCollision = o.enableCollision;
    breakForce = o.breakForce;
    breakTorque = o.breakTorque;
    connectedBody_ = o.connectedBody_;
}

template <typename Def>
void Joint2D::FillDef(Def& d, const Frames& f) const {
    d.bodyA = f.bodyA;
    d.bodyB = f.bodyB;
    d.localAnchorA = B2(f.localAnchorA);
    d.localAnchorB = B2(f.localAnchorB);
    d.referenceAngle = f.referenceAngle;
    d.collideConnected = enableCollision;
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
}

// ---- hinge --------------------------------------------------------------

b2Joint* HingeJoint2D::Create(const Frames& f) {
    b2RevoluteJointDef d;
    FillDef(d, f);
    d.enableLimit = useLimits;
    // Box2D needs lower <= upper, so limits given as 30 and -10 are built as -10 to 30; the fields
    // keep the order they were given in.
    d.lowerAngle = std::min(lowerAngle, upperAngle) * DEG2RAD;
    d.upperAngle = std::max(lowerAngle, upperAngle) * DEG2RAD;
    return f.bodyB->GetWorld()->CreateJoint(&d);
}

void HingeJoint2D::SetLimits(float lowerDeg, float upperDeg) {
    lowerAngle = lowerDeg;
    upperAngle = upperDeg;
    if (auto* j = static_cast<b2RevoluteJoint*>(joint()))
        j->SetLimits(std::min(lowerDeg, upperDeg) * DEG2RAD, std::max(lowerDeg, upperDeg) * DEG2RAD);
}

void HingeJoint2D::SetUseLimits(bool on) {
    useLimits = on;
    if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->EnableLimit(on);
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointAngle() * RAD2DEG : 0.0f;
}

void HingeJoint2D::CopySettingsFrom(const HingeJoint2D& o) {
    CopyBaseFrom(o);
    useLimits = o.useLimits;
    lowerAngle = o.lowerAngle;
    upperAngle = o.upperAngle;
    // A rebuild takes the current pose as the new zero angle. A joint not yet built needs none, as
    // it reads the copied values when it is created.
    if (HasJoint()) Rebuild();
}

// ---- fixed --------------------------------------------------------------

b2Joint* FixedJoint2D::Create(const Frames& f) {
    b2WeldJointDef d;
    FillDef(d, f);
    // The stiffness is derived from the bodies' rotational inertia at this moment, so a later
    // change of mass does not retune it until a rebuild. At frequency 0 it stays 0, which Box2D
    // solves as a rigid weld.
    if (frequency > 0) b2AngularStiffness(d.stiffness, d.damping, frequency, dampingRatio, d.bodyA, d.bodyB);
    return f.bodyB->GetWorld()->CreateJoint(&d);
}

void FixedJoint2D::CopySettingsFrom(const FixedJoint2D& o) {
    CopyBaseFrom(o);
    frequency = o.frequency;
    dampingRatio = o.dampingRatio;
    if (HasJoint()) Rebuild();
}

}  // namespace ll
