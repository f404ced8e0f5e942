#pragma once
// Private to the physics files: where the engine's types meet Box2D's. Nothing
// outside src/engine/physics includes this (or Box2D).
#include <box2d/box2d.h>

#include <cstdint>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {

template <typename Fn>
void PhysicsWorld::ForEachUnswept(Fn fn) const {
    for (Collider2D* c : unswept_) {
        if (!c->body_ || !c->body_->body_ || !c->body_->body_->IsEnabled()) continue;
        c->SyncShadow();
        fn(c);
    }
}

}  // namespace ll

namespace ll::physics_detail {

// Every live world, so a change of the layer matrix reaches them all.
void AddWorld(PhysicsWorld* w);
void RemoveWorld(PhysicsWorld* w);

inline b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}

inline Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Rigid frame of a node: its world position and rotation, no scale. Bodies
// carry no scale, so shapes and anchors are placed relative to this.
inline Affine2 RigidFrame(const Node& n) {
    return Affine2::TRS(n.position(), n.rotation(), {1, 1});
}

// Every fixture is made by a Collider2D and carries it as user data.
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Point and ray tests of a fixture's shape as contacts see it: a polygon's
// rounding (a capsule is one rounded sliver) counts, which Box2D's own tests
// leave out. Plain polygons keep Box2D's answer (their skin is not hit).
bool FixtureContains(const b2Fixture& f, b2Vec2 worldPoint);
bool RayCastFixture(const b2Fixture& f, int child, const b2RayCastInput& in, b2RayCastOutput& out);

// Box2D's ray cast through its broad phase, with the shapes tested as above.
void RayCast(const b2World& w, b2RayCastCallback& cb, b2Vec2 p1, b2Vec2 p2);

// The key of an unordered pair of collider ids.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Box2D's AABB query with a callable: fn(b2Fixture*) returns false to stop.
template <typename Fn>
void Query(const b2World& w, const b2AABB& box, Fn fn) {
    struct Callback : b2QueryCallback {
        Fn& fn;
        explicit Callback(Fn& f) : fn(f) {}
        bool ReportFixture(b2Fixture* f) override { return fn(f); }
    } cb(fn);
    w.QueryAABB(&cb, box);
}

}  // namespace ll::physics_detail
