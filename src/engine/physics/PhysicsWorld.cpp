#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {

namespace physics_detail {
void AddWorld(PhysicsWorld* w);
void RemoveWorld(PhysicsWorld* w);
}  // namespace physics_detail

namespace {

constexpr float MAX_RAY_LENGTH = 10000.0f;

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

uint32_t LayerBit(const Collider2D& c) {
    return 1u << (static_cast<unsigned>(c.node().layer()) & 31u);
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

int Depth(const Node* n) {
    int d = 0;
    for (const Node* p = n->parent(); p; p = p->parent()) ++d;
    return d;
}

template <typename Fn>
struct QueryFn : b2QueryCallback {
    Fn fn;
    explicit QueryFn(Fn f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* f) override { return fn(f); }
};
template <typename Fn>
void Query(const b2World& w, const b2AABB& box, Fn fn) {
    QueryFn<Fn> cb(std::move(fn));
    w.QueryAABB(&cb, box);
}

bool Accepts(const Collider2D* c, uint32_t mask, bool triggers) {
    return c && (LayerBit(*c) & mask) && (triggers || !c->isTrigger());
}

// A manifold between two shapes with its normal from A to B; the point count (0
// when apart, or when Box2D has no routine for the pair: edge against edge).
int Collide(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb,
            b2WorldManifold& wm) {
    using T = b2Shape::Type;
    b2Manifold m;
    m.pointCount = 0;
    bool flip = false;
    T ta = a->GetType(), tb = b->GetType();
    if (ta == T::e_circle && tb == T::e_circle) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(a), xa, static_cast<const b2CircleShape*>(b),
                         xb);
    } else if (ta == T::e_polygon && tb == T::e_circle) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(a), xa,
                                  static_cast<const b2CircleShape*>(b), xb);
    } else if (ta == T::e_circle && tb == T::e_polygon) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(b), xb,
                                  static_cast<const b2CircleShape*>(a), xa);
        flip = true;
    } else if (ta == T::e_polygon && tb == T::e_polygon) {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a), xa,
                          static_cast<const b2PolygonShape*>(b), xb);
    } else if (ta == T::e_edge && tb == T::e_circle) {
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(a), xa,
                               static_cast<const b2CircleShape*>(b), xb);
    } else if (ta == T::e_circle && tb == T::e_edge) {
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(b), xb,
                               static_cast<const b2CircleShape*>(a), xa);
        flip = true;
    } else if (ta == T::e_edge && tb == T::e_polygon) {
        b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(a), xa,
                                static_cast<const b2PolygonShape*>(b), xb);
    } else if (ta == T::e_polygon && tb == T::e_edge) {
        b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(b), xb,
                                static_cast<const b2PolygonShape*>(a), xa);
        flip = true;
    } else {
        return 0;
    }
    if (m.pointCount == 0) return 0;
    if (flip)
        wm.Initialize(&m, xb, b->m_radius, xa, a->m_radius);
    else
        wm.Initialize(&m, xa, a->m_radius, xb, b->m_radius);
    if (flip) wm.normal = -wm.normal;
    return m.pointCount;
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
    bodies_.push_back({rb, rb->body_, rb->GetNode(), rb->node().transformVersion(), 0, false, false, {}, 0});
    return static_cast<int>(bodies_.size()) - 1;
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    int i = rb->entry_;
    if (i < 0) return;
    bodies_[i] = bodies_.back();
    bodies_[i].rb->entry_ = i;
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

void PhysicsWorld::RegisterCollider(Collider2D* c) {
    if (c->slot_ >= 0) return;
    int slot;
    if (!freeColliderSlots_.empty()) {
        slot = freeColliderSlots_.back();
        freeColliderSlots_.pop_back();
        colliderSlots_[slot] = c;
    } else {
        slot = static_cast<int>(colliderSlots_.size());
        colliderSlots_.push_back(c);
    }
    c->slot_ = slot;
    c->id_ = nextId_++;
}

void PhysicsWorld::UnregisterCollider(Collider2D* c) {
    if (c->slot_ < 0) return;
    SetTriggerListed(c, false);
    if (c->ignoreCount_ > 0) {
        ignored_.EraseIf([&](uint64_t key) {
            uint32_t lo = static_cast<uint32_t>(key >> 32), hi = static_cast<uint32_t>(key);
            if (lo != c->id_ && hi != c->id_) return false;
            uint32_t other = lo == c->id_ ? hi : lo;
            for (Collider2D* o : colliderSlots_)
                if (o && o->id_ == other) --o->ignoreCount_;
            return true;
        });
        c->ignoreCount_ = 0;
    }
    colliderSlots_[c->slot_] = nullptr;
    freeColliderSlots_.push_back(c->slot_);
    c->slot_ = -1;
}

void PhysicsWorld::SetTriggerListed(Collider2D* c, bool listed) {
    if (listed == (c->triggerIndex_ >= 0)) return;
    if (listed) {
        c->triggerIndex_ = static_cast<int>(triggers_.size());
        triggers_.push_back(c);
    } else {
        int i = c->triggerIndex_;
        triggers_[i] = triggers_.back();
        triggers_[i]->triggerIndex_ = i;
        triggers_.pop_back();
        c->triggerIndex_ = -1;
    }
}

void PhysicsWorld::RegisterJoint(Joint2D* j) {
    if (j->index_ >= 0) return;
    int slot;
    if (!freeJointSlots_.empty()) {
        slot = freeJointSlots_.back();
        freeJointSlots_.pop_back();
        jointSlots_[slot] = j;
    } else {
        slot = static_cast<int>(jointSlots_.size());
        jointSlots_.push_back(j);
    }
    j->index_ = slot;
    j->id_ = nextId_++;
}

void PhysicsWorld::UnregisterJoint(Joint2D* j) {
    if (j->index_ < 0) return;
    jointSlots_[j->index_] = nullptr;
    freeJointSlots_.push_back(j->index_);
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

bool PhysicsWorld::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
    if (!((Physics2D::LayerCollisionMask(a.node().layer() & 31) >> (b.node().layer() & 31)) & 1u))
        return false;
    if (a.ignoreCount_ > 0 && b.ignoreCount_ > 0 && ignored_.contains(PairKey(a.id_, b.id_))) return false;
    return true;
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    if (a.slot_ < 0 || b.slot_ < 0) {
        Log::Warning("IgnoreCollision needs colliders on active nodes");
        return;
    }
    uint64_t key = PairKey(a.id_, b.id_);
    if (ignore) {
        if (!ignored_.insert(key)) return;
        ++a.ignoreCount_;
        ++b.ignoreCount_;
    } else {
        if (!ignored_.erase(key)) return;
        --a.ignoreCount_;
        --b.ignoreCount_;
    }
    a.Refilter();
    b.Refilter();
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
    return a.ignoreCount_ > 0 && b.ignoreCount_ > 0 && ignored_.contains(PairKey(a.id_, b.id_));
}

void PhysicsWorld::RefilterAll() {
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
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
    for (auto& e : bodies_) {
        e.driven = e.followsNode = false;
        Rigidbody2D* rb = e.rb;
        b2Body* b = e.body;
        if (!b->IsEnabled()) continue;
        const bool isStatic = b->GetType() == b2_staticBody;
        if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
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
        const uint32_t version = e.node->transformVersion();
        if (version == e.seenVersion) continue;
        e.seenVersion = version;
        Vec2 p = e.node->position();
        float deg = e.node->rotation();
        float delta = DeltaAngle(b->GetAngle() * RAD2DEG, deg) * DEG2RAD;
        // Box2D caps the motion of one step; a longer jump is a teleport.
        bool sweepable = b2DistanceSquared(B2(p), b->GetPosition()) < 0.81f * b2_maxTranslationSquared &&
                         std::fabs(delta) < 0.9f * b2_maxRotation;
        if (b->GetType() == b2_kinematicBody && sweepable) {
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
    for (auto& e : bodies_)
        if (e.driven) {
            e.body->SetLinearVelocity(B2(e.savedVelocity));
            e.body->SetAngularVelocity(e.savedAngular);
        }
}

void PhysicsWorld::CheckJointBreaks(float dt) {
    brokenJoints_.clear();
    const float invDt = 1.0f / dt;
    for (Joint2D* j : jointSlots_) {
        if (!j || !j->joint_ || !j->joint_->IsEnabled()) continue;
        if (!std::isfinite(j->breakForce) && !std::isfinite(j->breakTorque)) continue;
        float force = j->joint_->GetReactionForce(invDt).Length();
        float torque = std::fabs(j->joint_->GetReactionTorque(invDt));
        if (force > j->breakForce || torque > j->breakTorque) {
            j->DestroyJoint();
            j->broken_ = true;
            brokenJoints_.push_back({j->index_, j->id_});
        }
    }
}

void PhysicsWorld::WriteBackPoses() {
    writeOrder_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        auto& e = bodies_[i];
        if (e.followsNode || !e.body->IsEnabled() || !e.body->IsAwake()) continue;
        if (e.body->GetType() == b2_staticBody) continue;
        e.depth = Depth(e.node);
        writeOrder_.push_back(static_cast<int>(i));
    }
    // Parents first: a parent's write moves its children's nodes.
    std::sort(writeOrder_.begin(), writeOrder_.end(), [this](int a, int b) {
        return bodies_[a].depth != bodies_[b].depth ? bodies_[a].depth < bodies_[b].depth : a < b;
    });
    for (int i : writeOrder_) {
        auto& e = bodies_[i];
        e.node->SetPositionAndRotation(V(e.body->GetPosition()), e.body->GetAngle() * RAD2DEG);
        e.node->localToWorld();
        e.seenVersion = e.node->transformVersion();
    }
}

void PhysicsWorld::ComputeTriggers() {
    curTriggers_.clear();
    for (Collider2D* t : triggers_) {
        if (t->fixtures_.empty() || !t->b2body_->IsEnabled()) continue;
        const bool tStatic = t->b2body_->GetType() == b2_staticBody;
        for (b2Fixture* f : t->fixtures_) {
            const b2Shape* shape = f->GetShape();
            const b2Transform& xf = f->GetBody()->GetTransform();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                Query(*world_, f->GetAABB(child), [&](b2Fixture* g) {
                    Collider2D* o = ColliderOf(g);
                    if (!o || o == t || g->GetBody() == f->GetBody()) return true;
                    if (tStatic && g->GetBody()->GetType() == b2_staticBody) return true;
                    if (!ShouldCollide(*t, *o)) return true;
                    const b2Shape* gs = g->GetShape();
                    for (int32 gc = 0; gc < gs->GetChildCount(); ++gc)
                        if (b2TestOverlap(shape, child, gs, gc, xf, g->GetBody()->GetTransform())) {
                            Handle ht = HandleOf(t), ho = HandleOf(o);
                            if (t->id_ > o->id_) std::swap(ht, ho);
                            curTriggers_.push_back({PairKey(t->id_, o->id_), ht, ho});
                            break;
                        }
                    return true;
                });
            }
        }
    }
    std::sort(curTriggers_.begin(), curTriggers_.end());
    curTriggers_.erase(std::unique(curTriggers_.begin(), curTriggers_.end(),
                                   [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                       curTriggers_.end());
    exits_.clear();
    enters_.clear();
    std::set_difference(prevTriggers_.begin(), prevTriggers_.end(), curTriggers_.begin(), curTriggers_.end(),
                        std::back_inserter(exits_));
    std::set_difference(curTriggers_.begin(), curTriggers_.end(), prevTriggers_.begin(), prevTriggers_.end(),
                        std::back_inserter(enters_));
    prevTriggers_.swap(curTriggers_);
}

// ---- delivery -----------------------------------------------------------

namespace {
bool Live(const Collider2D* c) {
    return c && c->HasFixtures() && c->IsActiveAndEnabled();
}
}  // namespace

template <typename Fn>
void PhysicsWorld::SendTo(Collider2D* receiver, Handle self, Handle other, Fn&& fn) {
    Node* nodes[2] = {receiver->GetNode(), nullptr};
    if (Rigidbody2D* rb = receiver->attachedRigidbody(); rb && rb->GetNode() != nodes[0])
        nodes[1] = rb->GetNode();
    for (Node* n : nodes) {
        if (!n) continue;
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->componentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            Collider2D* otherCollider = Resolve(other);
            if (!otherCollider || !Resolve(self)) return;
            try {
                fn(c, *otherCollider);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            if (!Resolve(self)) return;
        }
    }
}

void PhysicsWorld::DeliverCollision(const CollisionEvent& e) {
    Collider2D* a = Resolve(e.a);
    Collider2D* b = Resolve(e.b);
    if (!Live(a) || !Live(b)) return;
    Collision2D col;
    col.contactCount = e.count;
    for (int i = 0; i < e.count; ++i) col.contacts[i] = e.points[i];
    for (int side = 0; side < 2; ++side) {
        Collider2D* self = Resolve(side == 0 ? e.a : e.b);
        Collider2D* other = Resolve(side == 0 ? e.b : e.a);
        if (!Live(self) || !other) continue;
        col.normal = side == 0 ? -e.normal : e.normal;
        col.relativeVelocity = side == 0 ? e.relVelocity : -e.relVelocity;
        Handle hs = side == 0 ? e.a : e.b, ho = side == 0 ? e.b : e.a;
        SendTo(self, hs, ho, [&](Component* c, Collider2D& o) {
            Collider2D* me = Resolve(hs);
            if (!Live(me)) return;
            col.collider = &o;
            col.thisCollider = me;
            col.rigidbody = o.attachedRigidbody();
            col.thisRigidbody = me->attachedRigidbody();
            c->OnCollisionEnter2D(col);
        });
    }
}

void PhysicsWorld::DeliverTrigger(const TriggerPair& p, bool enter) {
    for (int side = 0; side < 2; ++side) {
        Handle hs = side == 0 ? p.a : p.b, ho = side == 0 ? p.b : p.a;
        Collider2D* self = Resolve(hs);
        if (!self || (enter && !Live(self))) continue;
        SendTo(self, hs, ho, [&](Component* c, Collider2D& o) {
            if (!enter) {
                c->OnTriggerExit2D(o);
            } else if (Live(Resolve(hs))) {
                c->OnTriggerEnter2D(o);
            }
        });
    }
}

void PhysicsWorld::Deliver() {
    delivering_ = true;
    for (Handle h : brokenJoints_) {
        Joint2D* j = ResolveJoint(h);
        if (!j) continue;
        j->SetEnabled(false);
        j->broken_ = true;
        if (j->onBreak) {
            // Moved out so a handler may replace or clear it, or free the joint.
            auto fn = std::move(j->onBreak);
            try {
                fn(*j);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            j = ResolveJoint(h);
            if (!j) continue;
            if (!j->onBreak) j->onBreak = std::move(fn);
        }
        Node* n = j->GetNode();
        for (size_t i = 0; i < n->componentCount(); ++i) {
            auto* listener = dynamic_cast<JointBreakListener2D*>(n->componentAt(i));
            if (!listener || !n->componentAt(i)->IsActiveAndEnabled()) continue;
            try {
                listener->OnJointBreak2D(*j);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            j = ResolveJoint(h);
            if (!j) break;
        }
    }
    std::sort(collisions_.begin(), collisions_.end(), [](const CollisionEvent& x, const CollisionEvent& y) {
        return x.a.id != y.a.id ? x.a.id < y.a.id : x.b.id < y.b.id;
    });
    for (const auto& e : collisions_) DeliverCollision(e);
    for (const auto& p : exits_) DeliverTrigger(p, false);
    for (const auto& p : enters_) {
        if (!Live(Resolve(p.a)) || !Live(Resolve(p.b))) {
            // Never announced, so it must not produce an exit later.
            auto it = std::lower_bound(prevTriggers_.begin(), prevTriggers_.end(), p);
            if (it != prevTriggers_.end() && it->key == p.key) prevTriggers_.erase(it);
            continue;
        }
        DeliverTrigger(p, true);
    }
    collisions_.clear();
    delivering_ = false;
}

// ---- queries ------------------------------------------------------------

namespace {

struct RayCallback : b2RayCastCallback {
    uint32_t mask;
    bool triggers;
    bool all;
    std::vector<RaycastHit2D>* out = nullptr;
    RaycastHit2D nearest;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, mask, triggers)) return -1.0f;
        RaycastHit2D hit{c, V(point), V(normal), fraction, 0};
        if (all) {
            out->push_back(hit);
            return 1.0f;
        }
        nearest = hit;  // clipped to this fraction, so the last report is the nearest
        return fraction;
    }
};

// Box2D's ray cast never reports a shape that holds the ray's start, yet a shot
// fired from inside a body part (a zombie biting the player) must hit it: such
// colliders are hits at fraction 0, facing back along the ray. Calls `fn` once
// per containing collider, in no particular order.
template <typename Fn>
void ForEachContaining(const b2World& w, b2Vec2 origin, uint32_t mask, bool triggers, Fn fn) {
    b2AABB box;
    box.lowerBound = origin;
    box.upperBound = origin;
    Query(w, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, mask, triggers) && f->TestPoint(origin)) fn(c);
        return true;
    });
}

bool RayEnds(Vec2 origin, Vec2 direction, float distance, b2Vec2& p1, b2Vec2& p2, float& length) {
    Vec2 dir = direction.Normalized();
    length = std::isfinite(distance) ? std::min(distance, MAX_RAY_LENGTH) : MAX_RAY_LENGTH;
    if (dir.SqrLength() == 0 || !(length > 0)) return false;
    p1 = B2(origin);
    p2 = B2(origin + dir * length);
    return true;
}

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                   bool hitTriggers) const {
    b2Vec2 p1, p2;
    float length;
    if (!RayEnds(origin, direction, distance, p1, p2, length)) return {};
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.all = false;
    // What holds the origin is nearer than anything the cast can report; among
    // several, the lowest id keeps the answer independent of the tree's order.
    Collider2D* inside = nullptr;
    ForEachContaining(*world_, p1, layerMask, hitTriggers, [&](Collider2D* c) {
        if (!inside || c->id() < inside->id()) inside = c;
    });
    if (inside) return RaycastHit2D{inside, origin, -direction.Normalized(), 0, 0};
    world_->RayCast(&cb, p1, p2);
    cb.nearest.distance = cb.nearest.fraction * length;
    return cb.nearest;
}

void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                              uint32_t layerMask, bool hitTriggers) const {
    out.clear();
    b2Vec2 p1, p2;
    float length;
    if (!RayEnds(origin, direction, distance, p1, p2, length)) return;
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.all = true;
    cb.out = &out;
    world_->RayCast(&cb, p1, p2);
    const Vec2 back = -direction.Normalized();
    ForEachContaining(*world_, p1, layerMask, hitTriggers, [&](Collider2D* c) {
        out.push_back(RaycastHit2D{c, origin, back, 0, 0});
    });
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id() < b.collider->id();
    });
    // One hit per collider (a capsule or an edge chain has several fixtures).
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k) seen = out[k].collider == out[i].collider;
        if (seen) continue;
        out[kept] = out[i];
        out[kept].distance = out[kept].fraction * length;
        ++kept;
    }
    out.resize(kept);
}

namespace {
void OverlapShape(const b2World& w, const b2Shape& shape, const b2Transform& xf, uint32_t mask, bool triggers,
                  std::vector<Collider2D*>& out) {
    out.clear();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    Query(w, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, mask, triggers)) return true;
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i)
            if (b2TestOverlap(&shape, 0, s, i, xf, f->GetBody()->GetTransform())) {
                out.push_back(c);
                break;
            }
        return true;
    });
    std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

b2PolygonShape BoxShape(Vec2 size, float angleDeg, b2Transform& xf, Vec2 center) {
    b2PolygonShape box;
    box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop));
    xf.Set(B2(center), angleDeg * DEG2RAD);
    return box;
}

thread_local std::vector<Collider2D*> g_overlapScratch;
}  // namespace

void PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out,
                                    uint32_t layerMask, bool hitTriggers) const {
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf;
    xf.Set(B2(center), 0);
    OverlapShape(*world_, circle, xf, layerMask, hitTriggers, out);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t layerMask,
                                        bool hitTriggers) const {
    OverlapCircleAll(center, radius, g_overlapScratch, layerMask, hitTriggers);
    return g_overlapScratch.empty() ? nullptr : g_overlapScratch.front();
}

void PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg, std::vector<Collider2D*>& out,
                                 uint32_t layerMask, bool hitTriggers) const {
    b2Transform xf;
    b2PolygonShape box = BoxShape(size, angleDeg, xf, center);
    OverlapShape(*world_, box, xf, layerMask, hitTriggers, out);
}

Collider2D* PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDeg, uint32_t layerMask,
                                     bool hitTriggers) const {
    OverlapBoxAll(center, size, angleDeg, g_overlapScratch, layerMask, hitTriggers);
    return g_overlapScratch.empty() ? nullptr : g_overlapScratch.front();
}

ColliderDistance2D PhysicsWorld::Distance(const Collider2D& a, const Collider2D& b) {
    ColliderDistance2D best;
    if (a.fixtures_.empty() || b.fixtures_.empty()) return best;
    best.isValid = true;
    best.distance = INFINITY;
    const b2Transform& xa = a.b2body_->GetTransform();
    const b2Transform& xb = b.b2body_->GetTransform();
    for (b2Fixture* fa : a.fixtures_)
        for (b2Fixture* fb : b.fixtures_) {
            const b2Shape* sa = fa->GetShape();
            const b2Shape* sb = fb->GetShape();
            for (int32 ca = 0; ca < sa->GetChildCount(); ++ca)
                for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
                    b2DistanceInput in;
                    in.proxyA.Set(sa, ca);
                    in.proxyB.Set(sb, cb);
                    in.transformA = xa;
                    in.transformB = xb;
                    in.useRadii = true;
                    b2SimplexCache cache;
                    cache.count = 0;
                    b2DistanceOutput out;
                    b2Distance(&out, &cache, &in);
                    ColliderDistance2D r;
                    r.isValid = true;
                    r.distance = out.distance;
                    r.pointA = V(out.pointA);
                    r.pointB = V(out.pointB);
                    r.normal = (r.pointB - r.pointA).Normalized();
                    if (out.distance <= 10.0f * b2_epsilon || b2TestOverlap(sa, ca, sb, cb, xa, xb)) {
                        r.isOverlapped = true;
                        r.distance = 0;
                        b2WorldManifold wm;
                        if (int count = Collide(sa, xa, sb, xb, wm); count > 0) {
                            int k = count > 1 && wm.separations[1] < wm.separations[0] ? 1 : 0;
                            float sep = std::min(wm.separations[k], 0.0f);
                            r.distance = sep;
                            r.normal = V(wm.normal);
                            r.pointA = V(wm.points[k]) - r.normal * (0.5f * sep);
                            r.pointB = V(wm.points[k]) + r.normal * (0.5f * sep);
                        } else if (r.normal.SqrLength() == 0) {
                            r.normal = (V(xb.p) - V(xa.p)).Normalized();
                        }
                    }
                    if (r.distance < best.distance) best = r;
                }
        }
    return best;
}

// ---- debug draw ---------------------------------------------------------

void PhysicsWorld::DebugDraw(const PhysicsDebugDraw& draw) {
    const Color staticColor{0.5f, 0.9f, 0.5f}, kinematicColor{0.5f, 0.5f, 0.9f},
        dynamicColor{0.9f, 0.7f, 0.7f}, sleepingColor{0.6f, 0.6f, 0.6f}, triggerColor{0.9f, 0.9f, 0.3f},
        jointColor{0.5f, 0.8f, 0.8f};
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const b2Transform& xf = b->GetTransform();
        Color bodyColor = b->GetType() == b2_staticBody      ? staticColor
                          : b->GetType() == b2_kinematicBody ? kinematicColor
                          : b->IsAwake()                     ? dynamicColor
                                                             : sleepingColor;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Color color = f->IsSensor() ? triggerColor : bodyColor;
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(s);
                    Vec2 center = V(b2Mul(xf, c->m_p));
                    if (draw.circle) draw.circle(center, c->m_radius, color);
                    if (draw.line) draw.line(center, center + V(b2Mul(xf.q, b2Vec2(c->m_radius, 0))), color);
                    break;
                }
                case b2Shape::e_polygon: {
                    auto* p = static_cast<const b2PolygonShape*>(s);
                    for (int32 i = 0; i < p->m_count && draw.line; ++i)
                        draw.line(V(b2Mul(xf, p->m_vertices[i])),
                                  V(b2Mul(xf, p->m_vertices[(i + 1) % p->m_count])), color);
                    break;
                }
                case b2Shape::e_edge: {
                    auto* e = static_cast<const b2EdgeShape*>(s);
                    if (draw.line) draw.line(V(b2Mul(xf, e->m_vertex1)), V(b2Mul(xf, e->m_vertex2)), color);
                    break;
                }
                default:
                    break;
            }
        }
    }
    if (!draw.line) return;
    for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext()) {
        Vec2 a = V(j->GetAnchorA()), bpt = V(j->GetAnchorB());
        draw.line(V(j->GetBodyA()->GetPosition()), a, jointColor);
        draw.line(a, bpt, jointColor);
        draw.line(bpt, V(j->GetBodyB()->GetPosition()), jointColor);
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
