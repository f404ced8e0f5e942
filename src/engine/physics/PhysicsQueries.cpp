// The queries of Physics2D on the current scene's world: ray casts, overlaps
// and the distance between two colliders.
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace ll {
using namespace physics_detail;

namespace {

constexpr float MAX_RAY_LENGTH = 10000.0f;

// Masking with 31 keeps the shift inside 32 bits, so layer 33 shares bit 1.
uint32_t LayerBit(const Collider2D& c) {
    return 1u << (static_cast<unsigned>(c.node().layer()) & 31u);
}

// The null test comes first because a fixture may have no collider behind it, and LayerBit
// dereferences it.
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
        // Box2D has this routine only in polygon-then-circle order, so the manifold's A is our b
        // until the flip is undone below.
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
    // Initialize must get the transforms and radii in the order the routine ran with. The normal
    // then points from b to a for a flipped pair, and negating it restores A to B.
    if (flip)
        wm.Initialize(&m, xb, b->m_radius, xa, a->m_radius);
    else
        wm.Initialize(&m, xa, a->m_radius, xb, b->m_radius);
    if (flip) wm.normal = -wm.normal;
    return m.pointCount;
}

// Serves both kinds of cast. With `all` set it appends each accepted hit to `out`, which must then
// be set; otherwise it keeps one hit and shortens the ray to it. The distance is left at 0 here,
// since only the callers know the ray's length.
struct RayCallback : b2RayCastCallback {
    uint32_t mask;
    bool triggers;
    bool all;
    std::vector<RaycastHit2D>* out = nullptr;
    RaycastHit2D nearest;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        // A negative answer makes Box2D skip this fixture and go on with the ray's reach
        // unchanged.
        if (!Accepts(c, mask, triggers)) return -1.0f;
        RaycastHit2D hit{c, V(point), V(normal), fraction, 0};
        if (all) {
            out->push_back(hit);
            // Answering 1 keeps the ray at full length, so colliders behind this one are reported
            // too.
            return 1.0f;
        }
        nearest = hit;  // clipped to this fraction, so the last report is the nearest
        return fraction;
    }
};

// Box2D's ray cast never reports a shape that holds the ray's start, yet a shot
// fired from inside a body (point-blank, from within a part) must hit it: such
// colliders are hits at fraction 0, facing back along the ray. Calls `fn` once
// per containing collider, in no particular order.
template <typename Fn>
void ForEachContaining(PhysicsWorld& world, b2Vec2 origin, uint32_t mask, bool triggers, Fn fn) {
    // A box of zero size finds the fixtures whose bounds hold the point; FixtureContains then
    // makes the exact test.
    b2AABB box;
    box.lowerBound = origin;
    box.upperBound = origin;
    Query(world.b2world(), box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, mask, triggers) && FixtureContains(*f, origin)) fn(c);
        return true;
    });
    // These colliders get no bounds test first. The return in the inner loop ends the work on one
    // collider at its first containing fixture, not the whole walk.
    world.ForEachUnswept([&](Collider2D* c) {
        if (!Accepts(c, mask, triggers)) return;
        for (b2Fixture* f : c->fixtures())
            if (FixtureContains(*f, origin)) {
                fn(c);
                return;
            }
    });
}

// The ray against the colliders the broad phase does not hold: each hit goes
// to the callback as Box2D's cast would report it, clipped as it answers.
void RayCastUnswept(PhysicsWorld& world, b2RayCastCallback& cb, b2Vec2 p1, b2Vec2 p2, float maxFraction) {
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = maxFraction;
    world.ForEachUnswept([&](Collider2D* c) {
        for (b2Fixture* f : c->fixtures())
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2RayCastOutput out;
                // An answer of 0 from the callback ends the search, as no later fixture is tested.
                if (input.maxFraction <= 0 || !RayCastFixture(*f, child, input, out)) continue;
                b2Vec2 point = (1.0f - out.fraction) * p1 + out.fraction * p2;
                float clip = cb.ReportFixture(f, point, out.normal, out.fraction);
                // A negative answer means the fixture was ignored and leaves the reach alone. Any
                // other can only shorten it: from a reach of 0.6, an answer of 0.4 gives 0.4,
                // while 1 leaves 0.6.
                if (clip >= 0) input.maxFraction = std::min(input.maxFraction, clip);
            }
    });
}

// Turns origin, direction and distance into the two end points Box2D wants. The direction is
// normalized, so `length` is in world units: a distance of 50 stays 50, while an infinite or NaN
// one becomes MAX_RAY_LENGTH, which keeps p2 finite. Returns false for a zero direction or a
// length of zero or less, and p1 and p2 are then left unset.
bool RayEnds(Vec2 origin, Vec2 direction, float distance, b2Vec2& p1, b2Vec2& p2, float& length) {
    Vec2 dir = direction.Normalized();
    length = std::isfinite(distance) ? std::min(distance, MAX_RAY_LENGTH) : MAX_RAY_LENGTH;
    if (dir.SqrLength() == 0 || !(length > 0)) return false;
    p1 = B2(origin);
    p2 = B2(origin + dir * length);
    return true;
}

}  // namespace

namespace physics_detail {
namespace {

// A polygon whose rounding is more than Box2D's skin: a capsule, a rounded box.
const b2PolygonShape* Rounded(const b2Shape* s) {
    // Ordinary polygons carry a radius of b2_polygonRadius, so the factor 1.5 keeps them clear of
    // this test. Null sends the caller to Box2D's own point and ray tests, which ignore a
    // polygon's radius.
    if (s->GetType() != b2Shape::e_polygon || !(s->m_radius > 1.5f * b2_polygonRadius)) return nullptr;
    return static_cast<const b2PolygonShape*>(s);
}

// Projects p on the segment and clamps to its ends. For a = (0,0), b = (4,0) and p = (6,0), t is
// 24/16 = 1.5, clamped to 1, and the result is 4. A segment of no length takes t = 0, which avoids
// dividing by zero and measures to a.
float SegmentDistanceSquared(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
    b2Vec2 e = b - a;
    float len2 = b2Dot(e, e);
    float t = len2 > 0 ? b2Clamp(b2Dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
    return b2DistanceSquared(p, a + t * e);
}

}  // namespace

// A rounded polygon holds a point that is inside its core or within the radius of one of its
// sides. With radius 0.5, a point 0.3 outside a side gives 0.09 against 0.25 and is inside.
bool FixtureContains(const b2Fixture& f, b2Vec2 worldPoint) {
    const b2PolygonShape* poly = Rounded(f.GetShape());
    if (!poly) return f.TestPoint(worldPoint);
    // Vertices and normals are stored in body space, so the point is brought there once instead of
    // moving every vertex out.
    b2Vec2 p = b2MulT(f.GetBody()->GetTransform(), worldPoint);
    bool inCore = true;
    float nearest2 = FLT_MAX;
    for (int32 i = 0; i < poly->m_count; ++i) {
        b2Vec2 v1 = poly->m_vertices[i], v2 = poly->m_vertices[(i + 1) % poly->m_count];
        // The core is convex: being in front of a single side is enough to be outside it.
        if (b2Dot(poly->m_normals[i], p - v1) > 0) inCore = false;
        nearest2 = std::min(nearest2, SegmentDistanceSquared(p, v1, v2));
    }
    return inCore || nearest2 <= poly->m_radius * poly->m_radius;
}

// Casts against one child of a fixture, with Box2D's own test unless the shape is a rounded
// polygon. For those, `out` is written only on a hit.
bool RayCastFixture(const b2Fixture& f, int child, const b2RayCastInput& in, b2RayCastOutput& out) {
    const b2PolygonShape* poly = Rounded(f.GetShape());
    if (!poly) return f.RayCast(&out, in, child);
    // The core grown by the radius: each side moved out along its normal, and
    // a circle at each corner. The first entry along the ray is the hit.
    const b2Transform& xf = f.GetBody()->GetTransform();
    // The ray goes into body space. A rigid transform keeps lengths, so fractions found there hold
    // for the world ray as well.
    b2Vec2 p = b2MulT(xf.q, in.p1 - xf.p);
    b2Vec2 d = b2MulT(xf.q, in.p2 - in.p1);
    const float r = poly->m_radius, dd = b2Dot(d, d);
    // dd is a divisor below, so a ray of almost no length counts as a miss.
    if (dd < b2_epsilon) return false;
    // Starting from the caller's reach drops hits beyond it. Arcs of the corner circles also lie
    // inside the grown outline, but a ray from outside meets the outline first, so the smallest t
    // wins.
    float best = in.maxFraction;
    b2Vec2 normal;
    bool hit = false;
    for (int32 i = 0; i < poly->m_count; ++i) {
        b2Vec2 v1 = poly->m_vertices[i], v2 = poly->m_vertices[(i + 1) % poly->m_count];
        b2Vec2 n = poly->m_normals[i];
        float towards = b2Dot(n, d);
        // A ray can enter only through a side that faces it. This also keeps a parallel side,
        // where `towards` is 0, out of the division.
        if (towards < 0) {
            b2Vec2 a = v1 + r * n, e = v2 - v1;
            // t is where the ray meets the moved-out side's line, and s is the place along that
            // side, with 0 to 1 lying on it. For a side at x = 1 with normal (1,0), radius 0.5, p
            // = (5,0) and d = (-10,0), t is -3.5 / -10 = 0.35, which lands on x = 1.5.
            float t = b2Dot(n, a - p) / towards;
            float s = b2Dot(p + t * d - a, e) / b2Dot(e, e);
            if (t >= 0 && t <= best && s >= 0 && s <= 1) best = t, normal = n, hit = true;
        }
        b2Vec2 m = p - v1;
        // Solves |m + t * d| = r for the corner circle. With m = (-2,0), d = (4,0) and r = 0.5, b
        // is -8, c is 3.75 and sigma is 4, so the nearer root is 6/16 = 0.375, or 1.5 units along.
        // A positive c means the ray starts outside this circle.
        float b = b2Dot(m, d), c = b2Dot(m, m) - r * r, sigma = b * b - dd * c;
        if (c > 0 && sigma >= 0) {
            float t = -(b + std::sqrt(sigma)) / dd;
            if (t >= 0 && t <= best) {
                best = t, hit = true;
                // The vector from the corner to the hit point is the outward normal once its
                // length is made 1.
                normal = m + t * d;
                normal.Normalize();
            }
        }
    }
    if (!hit) return false;
    out.fraction = best;
    // A normal is a direction, so it takes the rotation but not the translation.
    out.normal = b2Mul(xf.q, normal);
    return true;
}

// Stands in for b2World's own ray cast so that each candidate goes through RayCastFixture and
// rounded polygons are hit on their rounded surface. The broad phase calls the wrapper's
// RayCastCallback for each proxy the ray may meet.
void RayCast(const b2World& w, b2RayCastCallback& cb, b2Vec2 p1, b2Vec2 p2) {
    struct Wrapper {
        const b2BroadPhase* broadPhase;
        b2RayCastCallback* callback;
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2RayCastOutput output;
            // On a miss the present reach is handed back, so the tree walk goes on unshortened.
            if (!RayCastFixture(*proxy->fixture, proxy->childIndex, input, output)) return input.maxFraction;
            const float fraction = output.fraction;
            b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
            return callback->ReportFixture(proxy->fixture, point, output.normal, fraction);
        }
    };
    const b2BroadPhase& bp = w.GetContactManager().m_broadPhase;
    Wrapper wrapper{&bp, &cb};
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    bp.RayCast(&wrapper, input);
}

}  // namespace physics_detail

// Looks first for colliders that hold the origin, then casts through the broad phase, then through
// the unswept colliders. With no world or no usable ray the result is a default hit.
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                bool hitTriggers) {
    PhysicsWorld* world = CurrentWorld();
    b2Vec2 p1, p2;
    float length;
    if (!world || !RayEnds(origin, direction, distance, p1, p2, length)) return {};
    const b2World& w = world->b2world();
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.all = false;
    // What holds the origin is nearer than anything the cast can report; among
    // several, the lowest id keeps the answer independent of the tree's order.
    Collider2D* inside = nullptr;
    ForEachContaining(*world, p1, layerMask, hitTriggers, [&](Collider2D* c) {
        if (!inside || c->id() < inside->id()) inside = c;
    });
    if (inside) return RaycastHit2D{inside, origin, -direction.Normalized(), 0, 0};
    physics_detail::RayCast(w, cb, p1, p2);
    // Starting from the fraction already found, an unswept collider replaces that hit only if it
    // is no farther along.
    RayCastUnswept(*world, cb, p1, p2, cb.nearest ? cb.nearest.fraction : 1.0f);
    // The fraction is of the capped length: 0.25 on a ray of 40 is a distance of 10.
    cb.nearest.distance = cb.nearest.fraction * length;
    return cb.nearest;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit2D> out;
    RaycastAll(origin, direction, distance, out, layerMask, hitTriggers);
    return out;
}

// Gathers hits from three sources into `out`, then sorts and thins them in place. The list is
// cleared before any early return, so a failed cast never leaves old hits in it.
void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           uint32_t layerMask, bool hitTriggers) {
    out.clear();
    PhysicsWorld* world = CurrentWorld();
    b2Vec2 p1, p2;
    float length;
    if (!world || !RayEnds(origin, direction, distance, p1, p2, length)) return;
    const b2World& w = world->b2world();
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.all = true;
    cb.out = &out;
    physics_detail::RayCast(w, cb, p1, p2);
    RayCastUnswept(*world, cb, p1, p2, 1.0f);
    const Vec2 back = -direction.Normalized();
    // Order of appending does not matter, since the sort brings these hits to the front by their
    // fraction of 0.
    ForEachContaining(*world, p1, layerMask, hitTriggers, [&](Collider2D* c) {
        out.push_back(RaycastHit2D{c, origin, back, 0, 0});
    });
    // Equal fractions fall back to the id, which keeps the order independent of the tree. The
    // collider is never null here, as Accepts refuses null.
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id() < b.collider->id();
    });
    // One hit per collider (a capsule or an edge chain has several fixtures).
    size_t kept = 0;
    // The list is sorted, so a collider's first entry is its nearest and later ones are dropped:
    // A, B, A becomes A, B. Writing in place works because `kept` never passes i.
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
// Collects the colliders that touch the shape: the broad phase offers candidates by bounds and
// b2TestOverlap decides. Without a world the list comes back empty.
void OverlapShape(PhysicsWorld* world, const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                  bool triggers, std::vector<Collider2D*>& out) {
    out.clear();
    if (!world) return;
    const b2World& w = world->b2world();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    Query(w, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        // Returning true keeps the query going, so a refused collider does not end it.
        if (!Accepts(c, mask, triggers)) return true;
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i)
            if (b2TestOverlap(&shape, 0, s, i, xf, f->GetBody()->GetTransform())) {
                out.push_back(c);
                break;
            }
        return true;
    });
    world->ForEachUnswept([&](Collider2D* c) {
        if (!Accepts(c, mask, triggers)) return;
        for (b2Fixture* f : c->fixtures())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
                if (b2TestOverlap(&shape, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform())) {
                    out.push_back(c);
                    return;
                }
    });
    // A collider with several touching fixtures may have been added more than once. Sorting by id
    // puts its copies side by side, which std::unique needs: ids 7, 3, 7 become 3, 7. It also puts
    // the lowest id in front, where the single-result calls take it.
    std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// SetAsBox takes half sizes, so a size of (2, 0) gives 1 by b2_linearSlop; that floor keeps a zero
// or negative size from making a degenerate polygon. The box is centred on its own origin, and its
// place and angle are written to xf.
b2PolygonShape BoxShape(Vec2 size, float angleDeg, b2Transform& xf, Vec2 center) {
    b2PolygonShape box;
    box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop));
    xf.Set(B2(center), angleDeg * DEG2RAD);
    return box;
}

// Shared by the single-result calls on a thread, so repeated queries reuse its storage. Each call
// overwrites it.
thread_local std::vector<Collider2D*> g_overlapScratch;
}  // namespace

void Physics2D::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out, uint32_t layerMask,
                                 bool hitTriggers) {
    b2CircleShape circle;
    // A negative radius is treated as 0, which tests a single point.
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf;
    xf.Set(B2(center), 0);
    OverlapShape(CurrentWorld(), circle, xf, layerMask, hitTriggers, out);
}

// Returns the touching collider with the lowest id, not the one nearest the centre.
Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask, bool hitTriggers) {
    OverlapCircleAll(center, radius, g_overlapScratch, layerMask, hitTriggers);
    return g_overlapScratch.empty() ? nullptr : g_overlapScratch.front();
}

void Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg, std::vector<Collider2D*>& out,
                              uint32_t layerMask, bool hitTriggers) {
    b2Transform xf;
    // BoxShape also fills xf, so it must run before OverlapShape reads it.
    b2PolygonShape box = BoxShape(size, angleDeg, xf, center);
    OverlapShape(CurrentWorld(), box, xf, layerMask, hitTriggers, out);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angleDeg, uint32_t layerMask,
                                  bool hitTriggers) {
    OverlapBoxAll(center, size, angleDeg, g_overlapScratch, layerMask, hitTriggers);
    return g_overlapScratch.empty() ? nullptr : g_overlapScratch.front();
}

// Compares each child shape of a with each of b and keeps the smallest distance. Overlaps count as
// negative depths, so the deepest one wins over mere contact. If either collider has no fixtures,
// the default result is returned.
ColliderDistance2D Physics2D::Distance(const Collider2D& a, const Collider2D& b) {
    ColliderDistance2D best;
    if (a.fixtures().empty() || b.fixtures().empty()) return best;
    a.SyncShadow();
    b.SyncShadow();
    best.isValid = true;
    best.distance = INFINITY;
    const b2Transform& xa = a.b2body()->GetTransform();
    const b2Transform& xb = b.b2body()->GetTransform();
    for (b2Fixture* fa : a.fixtures())
        for (b2Fixture* fb : b.fixtures()) {
            const b2Shape* sa = fa->GetShape();
            const b2Shape* sb = fb->GetShape();
            for (int32 ca = 0; ca < sa->GetChildCount(); ++ca)
                for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
                    b2DistanceInput in;
                    in.proxyA.Set(sa, ca);
                    in.proxyB.Set(sb, cb);
                    in.transformA = xa;
                    in.transformB = xb;
                    // Measures between the rounded surfaces instead of the cores.
                    in.useRadii = true;
                    b2SimplexCache cache;
                    // A count of 0 tells b2Distance that there is no earlier simplex to start
                    // from.
                    cache.count = 0;
                    b2DistanceOutput out;
                    b2Distance(&out, &cache, &in);
                    ColliderDistance2D r;
                    r.isValid = true;
                    r.distance = out.distance;
                    r.pointA = V(out.pointA);
                    r.pointB = V(out.pointB);
                    r.normal = (r.pointB - r.pointA).Normalized();
                    // b2Distance gives no depth for shapes that overlap, so the depth, normal and
                    // points are taken from a contact manifold instead.
                    if (out.distance <= 10.0f * b2_epsilon || b2TestOverlap(sa, ca, sb, cb, xa, xb)) {
                        r.isOverlapped = true;
                        r.distance = 0;
                        b2WorldManifold wm;
                        if (int count = Collide(sa, xa, sb, xb, wm); count > 0) {
                            // Takes the deeper of two contact points: separations of -0.1 and -0.3
                            // pick the second. Clamping to 0 keeps an overlapping pair from
                            // reporting a positive distance.
                            int k = count > 1 && wm.separations[1] < wm.separations[0] ? 1 : 0;
                            float sep = std::min(wm.separations[k], 0.0f);
                            r.distance = sep;
                            r.normal = V(wm.normal);
                            // The manifold's point lies midway between the two surfaces. With sep
                            // = -0.2, pointA moves 0.1 along the normal and pointB 0.1 against it,
                            // so they end 0.2 apart.
                            r.pointA = V(wm.points[k]) - r.normal * (0.5f * sep);
                            r.pointB = V(wm.points[k]) + r.normal * (0.5f * sep);
                        } else if (r.normal.SqrLength() == 0) {
                            // With no manifold and coinciding points, the line between the body
                            // origins gives a direction. It is no use when the origins coincide
                            // too.
                            r.normal = (V(xb.p) - V(xa.p)).Normalized();
                        }
                    }
                    if (r.distance < best.distance) best = r;
                }
        }
    return best;
}

}  // namespace ll
