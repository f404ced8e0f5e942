#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {
using namespace physics_detail;

namespace {

int Depth(const Node* n) {
    int d = 0;
    for (const Node* p = n->parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// Box2D's filter and listener: one decision for every solid pair; sensors never
// make Box2D contacts because triggers are computed by overlap after the step.
class PhysicsWorld::Listener : public b2ContactFilter, public b2ContactListener {
  public:
    explicit Listener(PhysicsWorld& w) : world(w) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return true;
        return world.ShouldCollide(*ca, *cb);
    }

    void BeginContact(b2Contact* contact) override {
        Collider2D* ca = ColliderOf(contact->GetFixtureA());
        Collider2D* cb = ColliderOf(contact->GetFixtureB());
        if (!ca || !cb) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int count = std::min(contact->GetManifold()->pointCount, 2);
        CollisionEvent e{};
        e.a = HandleOf(ca);
        e.b = HandleOf(cb);
        e.normal = V(wm.normal);
        e.count = count;
        b2Vec2 at = count > 0 ? wm.points[0] : contact->GetFixtureA()->GetBody()->GetWorldCenter();
        for (int i = 0; i < count; ++i) e.points[i] = {V(wm.points[i]), wm.separations[i]};
        if (count == 2) at = 0.5f * (wm.points[0] + wm.points[1]);
        e.relVelocity = V(contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                          contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at));
        if (e.a.id > e.b.id) {
            std::swap(e.a, e.b);
            e.normal = -e.normal;
            e.relVelocity = -e.relVelocity;
        }
        world.collisions_.push_back(e);
    }

  private:
    PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactFilter(listener_.get());
    world_->SetContactListener(listener_.get());
    b2BodyDef def;
    def.type = b2_staticBody;
    anchorBody_ = world_->CreateBody(&def);
    physics_detail::AddWorld(this);
    // A blast tears many ragdoll joints in one step; the list should not grow then.
    brokenJoints_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    physics_detail::RemoveWorld(this);
    // Components outliving the world (not expected: the scene frees nodes first)
    // must not touch freed Box2D objects.
    for (auto& e : bodies_) {
        e.rb->body_ = nullptr;
        e.rb->world_ = nullptr;
    }
    for (Collider2D* c : colliderSlots_)
        if (c) {
            c->fixtures_.clear();
            c->b2body_ = c->ownBody_ = nullptr;
            c->body_ = nullptr;
            c->world_ = nullptr;
        }
    for (Joint2D* j : jointSlots_)
        if (j) {
            j->joint_ = nullptr;
            j->world_ = nullptr;
        }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return *scene.AddSystem<PhysicsWorld>();
}

Vec2 PhysicsWorld::gravity() const {
    return V(world_->GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 g) {
    world_->SetGravity(B2(g));
}

// ---- registration -------------------------------------------------------

// A node's version only moves when its cached transform goes from clean to dirty,
// so a version is recorded only after reading the transform.
int PhysicsWorld::AddBody(Rigidbody2D* rb) {
    rb->node().localToWorld();
    bodies_.push_back({rb,
                       rb->body_,
                       rb->GetNode(),
                       rb->node().transformVersion(),
                       0,
                       false,
                       false,
                       {},
                       0,
                       rb->hasMovePosition_ || rb->hasMoveRotation_,
                       rb->type_});
    return static_cast<int>(bodies_.size()) - 1;
}

void PhysicsWorld::SwapBodies(int i, int k) {
    if (i == k) return;
    std::swap(bodies_[i], bodies_[k]);
    bodies_[i].rb->entry_ = i;
    bodies_[k].rb->entry_ = k;
}

void PhysicsWorld::SetBodyListed(Rigidbody2D* rb, bool enabled) {
    int i = rb->entry_;
    if (i < 0 || enabled == (i < enabledBodies_)) return;
    if (enabled) {
        // A body that was off missed the node's moves: its pose is read afresh.
        rb->node().localToWorld();
        bodies_[i].seenVersion = rb->node().transformVersion();
        SwapBodies(i, enabledBodies_++);
    } else {
        SwapBodies(i, --enabledBodies_);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    if (rb->entry_ < 0) return;
    SetBodyListed(rb, false);
    int i = rb->entry_;
    SwapBodies(i, static_cast<int>(bodies_.size()) - 1);
    bodies_.pop_back();
    rb->entry_ = -1;
}

int PhysicsWorld::AddImplicit(Collider2D* c, b2Body* body) {
    c->node().localToWorld();
    implicit_.push_back({c, body, c->GetNode(), c->node().transformVersion()});
    return static_cast<int>(implicit_.size()) - 1;
}

void PhysicsWorld::RemoveImplicit(Collider2D* c) {
    int i = c->implicitEntry_;
    if (i < 0) return;
    implicit_[i] = implicit_.back();
    implicit_[i].collider->implicitEntry_ = i;
    implicit_.pop_back();
    c->implicitEntry_ = -1;
}

namespace {
// Slots are reused so handles stay small; the id tells a reused slot's new
// occupant from the one a handle was taken for.
template <typename T>
int TakeSlot(std::vector<T*>& slots, std::vector<int>& freeSlots, T* item) {
    if (freeSlots.empty()) {
        slots.push_back(item);
        return static_cast<int>(slots.size()) - 1;
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    slots[slot] = item;
    return slot;
}

template <typename T>
void FreeSlot(std::vector<T*>& slots, std::vector<int>& freeSlots, int slot) {
    slots[slot] = nullptr;
    freeSlots.push_back(slot);
}
}  // namespace

void PhysicsWorld::RegisterCollider(Collider2D* c) {
    if (c->slot_ >= 0) return;
    c->slot_ = TakeSlot(colliderSlots_, freeColliderSlots_, c);
    c->id_ = nextId_++;
}

void PhysicsWorld::UnregisterCollider(Collider2D* c) {
    if (c->slot_ < 0) return;
    SetTriggerListed(c, false);
    // Each collider knows its own ignores, so this costs what it is in, not the crowd.
    for (const Collider2D::IgnoreLink& link : c->ignoring_) {
        ignored_.erase(PairKey(c->id_, link.other->id_));
        DropLink(*link.other, link.back);
    }
    c->ignoring_.clear();
    FreeSlot(colliderSlots_, freeColliderSlots_, c->slot_);
    c->slot_ = -1;
}

void PhysicsWorld::RegisterJoint(Joint2D* j) {
    if (j->index_ >= 0) return;
    j->index_ = TakeSlot(jointSlots_, freeJointSlots_, j);
    j->id_ = nextId_++;
}

void PhysicsWorld::UnregisterJoint(Joint2D* j) {
    if (j->index_ < 0) return;
    FreeSlot(jointSlots_, freeJointSlots_, j->index_);
    j->index_ = -1;
}

void PhysicsWorld::QueueJoint(Joint2D* j) {
    j->pending_ = true;
    pendingJoints_.push_back({j->index_, j->id_});
}

void PhysicsWorld::RetryPendingJoints() {
    for (size_t i = 0; i < pendingJoints_.size();) {
        Joint2D* j = ResolveJoint(pendingJoints_[i]);
        bool done = !j || !j->pending_ || j->joint_ || !j->IsActiveAndEnabled() || j->TryCreate();
        if (done) {
            if (j) j->pending_ = false;
            pendingJoints_[i] = pendingJoints_.back();
            pendingJoints_.pop_back();
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::OnBodyDestroying(Rigidbody2D* rb) {
    for (Joint2D* j : jointSlots_) {
        if (!j) continue;
        bool touches =
            j->joint_ && (j->joint_->GetBodyA() == rb->body_ || j->joint_->GetBodyB() == rb->body_);
        if (touches) j->DestroyJoint();
        // A joint that lost its far body stays unbuilt rather than pinning to the world.
        if (j->connectedBody_ == rb) j->connectedBody_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::WorldOf(const Collider2D& c) {
    return c.world_;
}

PhysicsWorld::Handle PhysicsWorld::HandleOf(const Collider2D* c) {
    return {c->slot_, c->id_};
}

Collider2D* PhysicsWorld::Resolve(Handle h) const {
    if (h.slot < 0 || h.slot >= static_cast<int>(colliderSlots_.size())) return nullptr;
    Collider2D* c = colliderSlots_[h.slot];
    return c && c->id_ == h.id ? c : nullptr;
}

Joint2D* PhysicsWorld::ResolveJoint(Handle h) const {
    if (h.slot < 0 || h.slot >= static_cast<int>(jointSlots_.size())) return nullptr;
    Joint2D* j = jointSlots_[h.slot];
    return j && j->id_ == h.id ? j : nullptr;
}

// ---- filtering ----------------------------------------------------------

// Removes link i of c by moving its last link into the gap.
void PhysicsWorld::DropLink(Collider2D& c, uint32_t i) {
    auto& links = c.ignoring_;
    if (i + 1 != links.size()) {
        links[i] = links.back();
        links[i].other->ignoring_[links[i].back].back = i;
    }
    links.pop_back();
}

namespace {
bool GroupsApart(const Collider2D& a, const Collider2D& b) {
    return a.collisionGroup() && b.collisionGroup() && a.collisionGroup() != b.collisionGroup();
}
}  // namespace

bool PhysicsWorld::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
    if (GroupsApart(a, b)) return false;
    if (!((Physics2D::LayerCollisionMask(a.node().layer() & 31) >> (b.node().layer() & 31)) & 1u))
        return false;
    if (!a.ignoring_.empty() && !b.ignoring_.empty() && ignored_.contains(PairKey(a.id_, b.id_)))
        return false;
    return true;
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    if (a.slot_ < 0 || b.slot_ < 0) {
        Log::Warning("IgnoreCollision needs colliders on active nodes");
        return;
    }
    // Their groups keep them apart already: nothing to record, nothing to refilter.
    if (GroupsApart(a, b)) return;
    uint64_t key = PairKey(a.id_, b.id_);
    if (ignore) {
        if (!ignored_.insert(key)) return;
        a.ignoring_.push_back({&b, static_cast<uint32_t>(b.ignoring_.size())});
        b.ignoring_.push_back({&a, static_cast<uint32_t>(a.ignoring_.size()) - 1});
    } else {
        if (!ignored_.erase(key)) return;
        // Found from the side with fewer ignores; the other end is dropped by its back index.
        Collider2D& from = a.ignoring_.size() <= b.ignoring_.size() ? a : b;
        Collider2D& to = &from == &a ? b : a;
        for (uint32_t i = 0; i < from.ignoring_.size(); ++i)
            if (from.ignoring_[i].other == &to) {
                DropLink(to, from.ignoring_[i].back);
                DropLink(from, i);
                break;
            }
    }
    a.Refilter();
    b.Refilter();
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
    if (GroupsApart(a, b)) return true;
    return !a.ignoring_.empty() && !b.ignoring_.empty() && ignored_.contains(PairKey(a.id_, b.id_));
}

void PhysicsWorld::RefilterAll() {
    // Through the colliders, so one whose layer now meets something (or
    // nothing) also moves into (or out of) the broad phase.
    for (Collider2D* c : colliderSlots_)
        if (c) c->Refilter();
}

// ---- the step -----------------------------------------------------------

void PhysicsWorld::FixedStep() {
    Step(Time::fixedDeltaTime);
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0 || delivering_) return;
    if (!pendingJoints_.empty()) RetryPendingJoints();
    PushNodePoses(dt);
    collisions_.clear();
    world_->Step(dt, velocityIterations, positionIterations);
    RestoreDriven();
    CheckJointBreaks(dt);
    WriteBackPoses();
    ComputeTriggers();
    Deliver();
}

void PhysicsWorld::PushNodePoses(float dt) {
    const float invDt = 1.0f / dt;
    // Every listed body is enabled (SetBodyListed keeps them at the front).
    for (int i = 0; i < enabledBodies_; ++i) {
        BodyEntry& e = bodies_[i];
        e.driven = e.followsNode = false;
        const bool isStatic = e.type == RigidbodyType2D::Static;
        if (e.moveQueued) {
            e.moveQueued = false;
            Rigidbody2D* rb = e.rb;
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                b2Body* b = e.body;
                b2Vec2 p = rb->hasMovePosition_ ? B2(rb->movePosition_) : b->GetPosition();
                float a = b->GetAngle();
                if (rb->hasMoveRotation_) a += DeltaAngle(a * RAD2DEG, rb->moveRotation_) * DEG2RAD;
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                bool sweepable = b2DistanceSquared(p, b->GetPosition()) < 0.81f * b2_maxTranslationSquared &&
                                 std::fabs(a - b->GetAngle()) < 0.9f * b2_maxRotation;
                if (isStatic || !sweepable) {
                    b->SetTransform(p, a);
                    if (!isStatic) b->SetAwake(true);
                    continue;
                }
                e.driven = true;
                e.savedVelocity = V(b->GetLinearVelocity());
                e.savedAngular = b->GetAngularVelocity();
                b->SetLinearVelocity(invDt * (p - b->GetPosition()));
                b->SetAngularVelocity((a - b->GetAngle()) * invDt);
                b->SetAwake(true);
                continue;
            }
        }
        const uint32_t version = e.node->transformVersion();
        if (version == e.seenVersion) continue;
        e.seenVersion = version;
        b2Body* b = e.body;
        Vec2 p = e.node->position();
        float deg = e.node->rotation();
        float delta = DeltaAngle(b->GetAngle() * RAD2DEG, deg) * DEG2RAD;
        // Box2D caps the motion of one step; a longer jump is a teleport.
        bool sweepable = b2DistanceSquared(B2(p), b->GetPosition()) < 0.81f * b2_maxTranslationSquared &&
                         std::fabs(delta) < 0.9f * b2_maxRotation;
        if (e.type == RigidbodyType2D::Kinematic && sweepable) {
            e.driven = e.followsNode = true;
            e.savedVelocity = V(b->GetLinearVelocity());
            e.savedAngular = b->GetAngularVelocity();
            b->SetLinearVelocity(invDt * (B2(p) - b->GetPosition()));
            b->SetAngularVelocity(delta * invDt);
            b->SetAwake(true);
        } else {
            b->SetTransform(B2(p), deg * DEG2RAD);
            if (!isStatic) b->SetAwake(true);
        }
    }
    for (auto& e : implicit_) {
        const uint32_t version = e.node->transformVersion();
        if (version == e.seenVersion) continue;
        e.seenVersion = version;
        e.body->SetTransform(B2(e.node->position()), e.node->rotation() * DEG2RAD);
    }
}

void PhysicsWorld::RestoreDriven() {
    for (int i = 0; i < enabledBodies_; ++i)
        if (BodyEntry& e = bodies_[i]; e.driven) {
            e.body->SetLinearVelocity(B2(e.savedVelocity));
            e.body->SetAngularVelocity(e.savedAngular);
        }
}

void PhysicsWorld::CheckJointBreaks(float dt) {
    brokenJoints_.clear();
    const float invDt = 1.0f / dt;
    // Box2D's list holds the joints that exist, not every pooled one.
    for (b2Joint* b = world_->GetJointList(); b; b = b->GetNext()) {
        // Box2D solves no joint between two bodies of which neither is dynamic
        // (a living ragdoll's animated parts, a frozen corpse): its reaction is
        // the one already checked when it was last solved.
        if (b->GetBodyA()->GetType() != b2_dynamicBody && b->GetBodyB()->GetType() != b2_dynamicBody)
            continue;
        if (!b->IsEnabled()) continue;
        auto* j = reinterpret_cast<Joint2D*>(b->GetUserData().pointer);
        if (!j || j->joint_ != b) continue;
        if (!std::isfinite(j->breakForce) && !std::isfinite(j->breakTorque)) continue;
        float force = b->GetReactionForce(invDt).Length();
        float torque = std::fabs(b->GetReactionTorque(invDt));
        if (force > j->breakForce || torque > j->breakTorque) brokenJoints_.push_back({j->index_, j->id_});
    }
    // Destroyed after the walk (it unlinks them from the list), in slot order as they are told.
    std::sort(brokenJoints_.begin(), brokenJoints_.end(),
              [](const Handle& a, const Handle& b) { return a.slot < b.slot; });
    for (const Handle& h : brokenJoints_) {
        Joint2D* j = ResolveJoint(h);
        j->DestroyJoint();
        j->broken_ = true;
    }
}

void PhysicsWorld::WriteBackPoses() {
    writeList_.clear();
    depthStarts_.clear();
    for (int i = 0; i < enabledBodies_; ++i) {
        auto& e = bodies_[i];
        if (e.followsNode || e.type == RigidbodyType2D::Static) continue;
        e.depth = Depth(e.node);
        if (e.depth >= static_cast<int>(depthStarts_.size())) depthStarts_.resize(e.depth + 1, 0);
        ++depthStarts_[e.depth];
        writeList_.push_back(i);
    }
    // Parents first: a parent's write moves its children's nodes. Depths are
    // few, so the list is bucketed by depth (in list order within one) rather
    // than sorted: thousands of limbs every step.
    int start = 0;
    for (int& n : depthStarts_) start += std::exchange(n, start);
    writeOrder_.resize(writeList_.size());
    for (int i : writeList_) writeOrder_[depthStarts_[bodies_[i].depth]++] = i;
    for (int i : writeOrder_) {
        auto& e = bodies_[i];
        // A sleeping body is written only when a parent's write dragged its
        // node away (a limb torn loose at rest under a settling arm); left
        // there, the next step would take the node's pose for a move.
        if (!e.body->IsAwake() && e.node->transformVersion() == e.seenVersion) continue;
        const Vec2 p = V(e.body->GetPosition());
        const float deg = e.body->GetAngle() * RAD2DEG;
        // A body at rest where its node already is (a zombie standing at the
        // player) leaves the node and its subtree clean.
        if (e.node->position() == p && e.node->rotation() == deg) {
            e.seenVersion = e.node->transformVersion();
            continue;
        }
        e.node->SetPositionAndRotation(p, deg);
        e.node->localToWorld();
        e.seenVersion = e.node->transformVersion();
    }
}

size_t PairSet::Find(uint64_t key) const {
    size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    size_t firstGone = SIZE_MAX;
    while (true) {
        uint64_t k = slots_[i];
        if (k == key) return i;
        if (k == EMPTY) return firstGone != SIZE_MAX ? firstGone : i;
        if (k == GONE && firstGone == SIZE_MAX) firstGone = i;
        i = (i + 1) & mask;
    }
}

bool PairSet::contains(uint64_t key) const {
    if (size_ == 0) return false;
    size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[i] != EMPTY) {
        if (slots_[i] == key) return true;
        i = (i + 1) & mask;
    }
    return false;
}

void PairSet::Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    size_t cap = 64;
    while (cap < (size_ + 1) * 2) cap *= 2;
    slots_.assign(cap, EMPTY);
    size_ = used_ = 0;
    for (uint64_t k : old)
        if (k != EMPTY && k != GONE) insert(k);
}

bool PairSet::insert(uint64_t key) {
    // Keep at least a quarter of the slots empty so every probe ends.
    if (slots_.empty() || (used_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t i = Find(key);
    if (slots_[i] == key) return false;
    if (slots_[i] == EMPTY) ++used_;
    slots_[i] = key;
    ++size_;
    return true;
}

bool PairSet::erase(uint64_t key) {
    if (size_ == 0) return false;
    size_t i = Find(key);
    if (slots_[i] != key) return false;
    slots_[i] = GONE;
    --size_;
    return true;
}

}  // namespace ll
