/*
 * Keeps a Box2D body in line with a scene node and its settings, from Awake until Release. Most
 * setters store their value first and pass it on only if the body exists, so settings made earlier
 * reach it through Awake's body definition. Mass is summed from the attached colliders, so changes
 * to body type, rotation freeze or mass settings end in ApplyMass. The body's entry in
 * world_->bodies_ is shared with the stepping code and must follow its pose, type and enabled
 * state. Angles are degrees for callers and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace ll {
using namespace physics_detail;

Rigidbody2D::~Rigidbody2D() {
    Release();
}

void Rigidbody2D::Awake() {
    world_ = &PhysicsWorld::Of(scene());
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position = B2(node().position());
    def.angle = node().rotation() * DEG2RAD;
    // Starting disabled makes the first ApplyEnabled see a change, and so sync the pose and list
    // the body.
    def.enabled = false;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.linearVelocity.Set(userVelocity_.x, userVelocity_.y);
    def.angularVelocity = userAngularVelocity_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->b2world().CreateBody(&def);
    entry_ = world_->AddBody(this);
    // The body must exist by now, since the search for a collider's nearest body skips those
    // without one; mass follows because it needs the colliders.
    AdoptColliders();
    ApplyMass();
    world_->RetryPendingJoints();
}

void Rigidbody2D::OnEnable() {
    ApplyEnabled();
}

void Rigidbody2D::OnDisable() {
    ApplyEnabled();
}

void Rigidbody2D::OnDestroy() {
    Release();
}

// Runs from both OnDestroy and the destructor; the cleared body_ makes a second call do nothing.
void Rigidbody2D::Release() {
    if (!body_ || !world_) return;
    world_->OnBodyDestroying(this);
    std::vector<Collider2D*> orphans;
    // Emptying colliders_ first means that detaching a collider cannot change the list being
    // walked.
    orphans.swap(colliders_);
    for (Collider2D* c : orphans) {
        // Fixtures kept off the broad phase live on a body of their own.
        if (c->unswept_) {
            c->Detach();
            continue;
        }
        // Box2D frees the fixtures with the body.
        c->fixtures_.clear();
        c->body_ = nullptr;
        c->b2body_ = nullptr;
        world_->SetTriggerListed(c, false);
    }
    // Collider pointers into this body are already cleared, so none outlives the fixtures freed
    // here.
    world_->b2world().DestroyBody(body_);
    world_->RemoveBody(this);
    // Cleared before the orphans attach again, so a search that tests body_ passes over this one.
    body_ = nullptr;
    // Colliders still live move to the next body up, or get their own.
    for (Collider2D* c : orphans)
        if (c->IsActiveAndEnabled()) c->Attach();
}

void Rigidbody2D::AdoptColliders() {
    // A shared scratch list, so a pooled ragdoll's first spawn allocates nothing
    // here (a nested call would just start with an empty one).
    static std::vector<Collider2D*> scratch;
    std::vector<Collider2D*> list;
    list.swap(scratch);
    list.clear();
    node().GetComponentsInChildren<Collider2D>(list);
    for (Collider2D* c : list)
        if (c->HasFixtures() && c->body_ != this) {
            Rigidbody2D* nearest = nullptr;
            // The walk starts at the collider's own node and stops at the first live body, so a
            // collider below a nested body stays with that one.
            for (Node* n = c->GetNode(); n && !nearest; n = n->parent())
                if (auto* rb = n->GetComponent<Rigidbody2D>(); rb && rb->body_) nearest = rb;
            if (nearest == this) c->Refresh();
        }
    scratch.swap(list);
}

void Rigidbody2D::ApplyEnabled() {
    if (!body_) return;
    bool on = simulated_ && IsActiveAndEnabled();
    if (on == body_->IsEnabled()) return;
    // The node may have moved while the body was off; syncing before enabling keeps it from
    // entering the world at its old pose.
    if (on) SyncBodyToNode();
    body_->SetEnabled(on);
    world_->SetBodyListed(this, on);
}

void Rigidbody2D::SyncBodyToNode() {
    body_->SetTransform(B2(node().position()), node().rotation() * DEG2RAD);
    // Marks the node's present version as seen, so the pose just copied does not count as a fresh
    // move.
    if (entry_ >= 0) world_->bodies_[entry_].seenVersion = node().transformVersion();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    // Summed by the colliders rather than Box2D's fixtures: a shape's mass may
    // be other than its one fixture's (a capsule's).
    b2MassData md;
    md.mass = md.I = 0;
    md.center.SetZero();
    bool fromShapes = !colliders_.empty();
    for (Collider2D* c : colliders_) {
        // One collider without density is enough to give up the shape-based distribution for an
        // explicit mass.
        fromShapes = fromShapes && c->density > 0;
        c->AddMass(md);
    }
    // Until here the centre is a mass-weighted sum: mass 2 at x 0 and 6 at x 1 give 6, and 6 / 8 =
    // 0.75.
    if (md.mass > 0) md.center *= 1.0f / md.mass;
    if (useAutoMass_) {
        if (md.mass > 0)
            body_->SetMassData(&md);
        else
            body_->ResetMassData();  // Box2D's default for a body without mass
        return;
    }
    fromShapes = fromShapes && md.mass > 0;
    if (fromShapes) {
        // Keeps the shapes' distribution: a summed mass of 8 with an explicit mass of 4 gives k =
        // 0.5 and halves the inertia.
        float k = explicitMass_ / md.mass;
        md.I *= k;  // about the body origin, so the centre term scales too
    } else {
        md.center.SetZero();
        md.I = 0.125f * explicitMass_;  // a disc of radius 0.5
    }
    md.mass = explicitMass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToB2(type));
    if (entry_ >= 0) world_->bodies_[entry_].type = type;
    // Shapes built for the old type are built again (each Refresh re-applies the mass).
    static std::vector<Collider2D*> scratch;
    std::vector<Collider2D*> list;
    list.swap(scratch);
    list.clear();
    for (Collider2D* c : colliders_)
        if (c->ShapeFollowsBodyType() && c->onDynamicBody() != (type == RigidbodyType2D::Dynamic))
            list.push_back(c);
    // Refreshed from a separate list, as a refresh may alter colliders_.
    for (Collider2D* c : list) c->Refresh();
    scratch.swap(list);
    // Box2D's SetType recomputes mass from the fixtures, so this is needed even when no collider
    // was refreshed.
    ApplyMass();
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return userVelocity_;
    return V(body_->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    userVelocity_ = v;
    if (body_) body_->SetLinearVelocity(B2(v));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : userAngularVelocity_) * RAD2DEG;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
    userAngularVelocity_ = degPerSecond * DEG2RAD;
    if (body_) body_->SetAngularVelocity(userAngularVelocity_);
}

float Rigidbody2D::mass() const {
    if (body_ && type_ == RigidbodyType2D::Dynamic) return body_->GetMass();
    return useAutoMass_ ? 0.0f : explicitMass_;
}

void Rigidbody2D::SetMass(float mass) {
    // Box2D turns a mass of zero or less into 1, so SetMass(0) stores 0.0001 instead.
    explicitMass_ = std::max(mass, 1e-4f);
    useAutoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    if (autoMass == useAutoMass_) return;
    useAutoMass_ = autoMass;
    ApplyMass();
}

float Rigidbody2D::inertia() const {
    return body_ ? body_->GetInertia() : 0.0f;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (!body_) return node().position();
    return V(body_->GetWorldCenter());
}

void Rigidbody2D::SetLinearDrag(float d) {
    linearDrag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // SetFixedRotation also resets the mass data from the fixtures, which would lose an explicit
    // mass.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    ApplyEnabled();
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return node().position();
    return V(body_->GetPosition());
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * RAD2DEG : node().rotation();
}

void Rigidbody2D::MovePosition(Vec2 p) {
    movePosition_ = p;
    hasMovePosition_ = true;
    QueueMove();
}

void Rigidbody2D::MoveRotation(float deg) {
    moveRotation_ = deg;
    hasMoveRotation_ = true;
    QueueMove();
}

// The target waits in the members until a step applies it; a later call before then replaces it.
void Rigidbody2D::QueueMove() {
    if (entry_ >= 0) world_->bodies_[entry_].moveQueued = true;
}

void Rigidbody2D::Teleport(Vec2 p, float deg) {
    // A move still queued would otherwise pull the body away from the new pose at the next step.
    hasMovePosition_ = hasMoveRotation_ = false;
    node().SetPositionAndRotation(p, deg);
    if (body_) SyncBodyToNode();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    // A force becomes one step's impulse: 10 at a fixed delta of 0.02 adds 0.2. Velocity changes
    // at once, and a lasting push needs a call every fixed step.
    Vec2 j = mode == ForceMode2D::Force ? force * Time::fixedDeltaTime : force;
    body_->ApplyLinearImpulseToCenter(B2(j), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    Vec2 j = mode == ForceMode2D::Force ? force * Time::fixedDeltaTime : force;
    body_->ApplyLinearImpulse(B2(j), B2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    // With rotation frozen the body has no inverse inertia, so this does not turn it.
    body_->ApplyAngularImpulse(mode == ForceMode2D::Force ? torque * Time::fixedDeltaTime : torque, true);
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    if (!body_) return {};
    // Includes spin: a body turning at 2 rad/s in place moves a point 3 to the right of its centre
    // upwards at 6.
    return V(body_->GetLinearVelocityFromWorldPoint(B2(worldPoint)));
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes the velocities of a body put to sleep, so waking it does not resume its motion.
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsSleeping() const {
    return body_ && !body_->IsAwake();
}

}  // namespace ll
