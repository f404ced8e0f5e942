/*
 * Gives each collider its Box2D fixtures and keeps them in step with the rigidbody, layer and
 * trigger state. Attach chooses a body, has the subclass's BuildShapes emit shapes in that body's
 * frame through a ShapeSink, and enters the collider in the lists of the world and the rigidbody;
 * Detach undoes all of it. Changes that cannot be made on live fixtures go through Refresh, which
 * does both in turn. The shape classes at the end differ in BuildShapes, and the capsule also in
 * how it reports mass.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {
using namespace physics_detail;
namespace {

// The factor by which m stretches local x (column 0) or local y (column 1), whatever its rotation:
// a scale of 2 by 3 gives 2 and 3.
float ColumnLength(const Affine2& m, int column) {
    return column == 0 ? std::sqrt(m.a * m.a + m.b * m.b) : std::sqrt(m.c * m.c + m.d * m.d);
}

}  // namespace

// The same teardown as OnDestroy. After that call, Detach finds no fixtures, own body or rigidbody
// left to release.
Collider2D::~Collider2D() {
    Detach();
    Unregister();
}

// Until this sets world_, Attach and Detach return without doing anything.
void Collider2D::Awake() {
    world_ = &PhysicsWorld::Of(scene());
    world_->RegisterCollider(this);
}

void Collider2D::OnEnable() {
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
}

void Collider2D::OnDestroy() {
    Detach();
    Unregister();
}

void Collider2D::Unregister() {
    if (world_) world_->UnregisterCollider(this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // Without fixtures the stored flag is enough, since Attach reads it when it builds them.
    if (fixtures_.empty()) return;
    for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
    Refilter();
    world_->SetTriggerListed(this, trigger);
}

void Collider2D::SetCollisionGroup(uint32_t group) {
    if (group == group_) return;
    group_ = group;
    Refilter();
}

void Collider2D::Refresh() {
    Detach();
    Attach();
}

void Collider2D::Refilter() {
    // A layer that now meets something (or nothing) moves the fixtures into
    // (or out of) the broad phase.
    if (!fixtures_.empty() && body_ && unswept_ != MeetsNoLayer()) {
        Refresh();
        return;
    }
    for (b2Fixture* f : fixtures_) f->Refilter();
}

// The mask keeps the layer within 0 to 31, so 33 would be looked up as 1.
bool Collider2D::MeetsNoLayer() const {
    return Physics2D::LayerCollisionMask(node().layer() & 31) == 0;
}

// An unswept collider's fixtures sit on a body of their own that does not follow the rigidbody, so
// shape tests call this first. The comparison avoids a SetTransform when nothing has moved.
void Collider2D::SyncShadow() const {
    if (!unswept_ || !ownBody_ || !body_ || !body_->body_) return;
    const b2Body* b = body_->body_;
    if (ownBody_->GetPosition() != b->GetPosition() || ownBody_->GetAngle() != b->GetAngle())
        ownBody_->SetTransform(b->GetPosition(), b->GetAngle());
}

namespace {
// Box2D clones the shape, so callers may pass one from the stack. The user data is the raw owner
// pointer that ColliderOf reads back, so a fixture must not outlive its collider; Detach in the
// destructor sees to that.
struct FixtureSink final : Collider2D::ShapeSink {
    b2Body* body;
    const Collider2D* owner;
    std::vector<b2Fixture*>* out;
    void Add(const b2Shape& shape) override {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = std::max(owner->density, 0.0f);
        def.friction = owner->friction;
        def.restitution = owner->bounciness;
        def.isSensor = owner->isTrigger();
        def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
        out->push_back(body->CreateFixture(&def));
    }
};
}  // namespace

// Picks one of three homes: a disabled body of its own when a rigidbody is found but the layer
// meets nothing, the rigidbody's body otherwise, or a static body at the node when there is no
// rigidbody. Box2D does not allow bodies or fixtures to be created or destroyed during a step, so
// this and Detach must run outside one.
void Collider2D::Attach() {
    if (!world_ || !fixtures_.empty() || !IsActiveAndEnabled()) return;
    Rigidbody2D* rb = nullptr;
    // The nearest rigidbody wins, starting with the collider's own node. One without a live Box2D
    // body is passed over and the search goes on upwards.
    for (Node* n = GetNode(); n && !rb; n = n->parent())
        if (auto* candidate = n->GetComponent<Rigidbody2D>(); candidate && candidate->body_) rb = candidate;
    Affine2 frame;
    unswept_ = rb && MeetsNoLayer();
    if (unswept_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = rb->body_->GetPosition();
        def.angle = rb->body_->GetAngle();
        // Fixtures of a disabled body get no broad-phase proxies, so they cost nothing in a step.
        // Queries reach them through ForEachUnswept instead.
        def.enabled = false;
        ownBody_ = world_->b2world().CreateBody(&def);
        b2body_ = ownBody_;
        frame = RigidFrame(rb->node());
    } else if (rb) {
        b2body_ = rb->body_;
        frame = RigidFrame(rb->node());
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B2(node().position());
        def.angle = node().rotation() * DEG2RAD;
        ownBody_ = world_->b2world().CreateBody(&def);
        implicitEntry_ = world_->AddImplicit(this, ownBody_);
        b2body_ = ownBody_;
        frame = RigidFrame(node());
    }
    // Asks the rigidbody's own body, since the separate one of an unswept collider is static. It
    // must be set before BuildShapes, where the capsule chooses its shapes by it.
    onDynamicBody_ = (rb ? rb->body_ : b2body_)->GetType() == b2_dynamicBody;
    FixtureSink sink;
    sink.body = b2body_;
    sink.owner = this;
    sink.out = &fixtures_;
    // Maps node space to the body's unscaled frame, so scale ends up in the shape's points. With
    // the body at x = 10 and the node at x = 12, both unrotated, the node's origin lands at 2.
    BuildShapes(frame.Inverse() * node().localToWorld(), sink);
    body_ = rb;
    if (rb) {
        rb->colliders_.push_back(this);
        // Comes after the fixtures, because Box2D recomputes a body's mass itself when one with
        // density is added.
        rb->ApplyMass();
    }
    if (unswept_) world_->SetUnswept(this, true);
    if (isTrigger_ && !fixtures_.empty()) world_->SetTriggerListed(this, true);
}

void Collider2D::Detach() {
    if (!world_) return;
    world_->SetTriggerListed(this, false);
    world_->SetUnswept(this, false);
    unswept_ = false;
    // When b2body_ is the rigidbody's, that body must still exist here.
    if (b2body_)
        for (b2Fixture* f : fixtures_) b2body_->DestroyFixture(f);
    fixtures_.clear();
    if (ownBody_) {
        world_->RemoveImplicit(this);
        world_->b2world().DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    if (body_) {
        // Off the list before ApplyMass, so that a sum over the list no longer includes this
        // collider.
        std::erase(body_->colliders_, this);
        body_->ApplyMass();
        body_ = nullptr;
    }
    b2body_ = nullptr;
}

// center gathers mass times position, so the caller has to divide by the total: masses 1 at x = 0
// and 3 at x = 4 add up to 12, and 12 / 4 puts the centre at 3.
void Collider2D::AddMass(b2MassData& sum) const {
    for (b2Fixture* f : fixtures_) {
        b2MassData md;
        f->GetMassData(&md);
        sum.mass += md.mass;
        sum.center += md.mass * md.center;
        sum.I += md.I;
    }
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    SyncShadow();
    for (b2Fixture* f : fixtures_)
        if (FixtureContains(*f, B2(p))) return true;
    return false;
}

bool Collider2D::OverlapCircle(Vec2 center, float radius) const {
    if (radius <= 0) return OverlapPoint(center);
    SyncShadow();
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(B2(center), 0);
    for (b2Fixture* f : fixtures_) {
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, shape, child, at, f->GetBody()->GetTransform())) return true;
    }
    return false;
}

ColliderDistance2D Collider2D::Distance(const Collider2D& other) const {
    return Physics2D::Distance(*this, other);
}

namespace {

// False means that nothing was added. The count is checked first because v has a fixed size.
bool AddPolygon(const Vec2* pts, int count, float radius, Collider2D::ShapeSink& sink) {
    if (count < 3 || count > b2_maxPolygonVertices) {
        Log::Error("Polygon collider needs 3 to {} points, has {}", b2_maxPolygonVertices, count);
        return false;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) v[i] = B2(pts[i]);
    // Reject slivers up front: Box2D's hull asserts on them.
    float area2 = 0;
    for (int i = 0; i < count; ++i) area2 += b2Cross(v[i], v[(i + 1) % count]);
    // area2 is twice the signed area, and its absolute value accepts either winding, as a mirrored
    // scale produces. With Box2D's default slop of 0.005 the limit is 0.0001, so a box of 0.01 by
    // 0.004 (0.00008) is skipped.
    if (std::fabs(area2) < 4 * b2_linearSlop * b2_linearSlop) {
        Log::Warning("Polygon collider is degenerate; skipped");
        return false;
    }
    b2PolygonShape shape;
    shape.Set(v, count);
    shape.m_radius = std::max(radius, b2_polygonRadius);
    sink.Add(shape);
    return true;
}

void AddCircle(Vec2 center, float radius, Collider2D::ShapeSink& sink) {
    if (!(radius > 0)) return;
    b2CircleShape c;
    c.m_p = B2(center);
    c.m_radius = radius;
    sink.Add(c);
}

}  // namespace

// Each corner goes through m by itself, so rotation and uneven scale are kept. The edge radius can
// only grow evenly and takes the larger scale.
void BoxCollider2D::BuildShapes(const Affine2& m, ShapeSink& sink) const {
    Vec2 h = size * 0.5f;
    Vec2 pts[4] = {m.Apply(offset + Vec2{-h.x, -h.y}), m.Apply(offset + Vec2{h.x, -h.y}),
                   m.Apply(offset + Vec2{h.x, h.y}), m.Apply(offset + Vec2{-h.x, h.y})};
    AddPolygon(pts, 4, edgeRadius * std::max(ColumnLength(m, 0), ColumnLength(m, 1)), sink);
}

// Stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale 2 by 3 becomes
// 1.5.
void CircleCollider2D::BuildShapes(const Affine2& m, ShapeSink& sink) const {
    AddCircle(m.Apply(offset), radius * std::max(ColumnLength(m, 0), ColumnLength(m, 1)), sink);
}

// A vertical 1 by 3 capsule has r = 0.5 and half = 1.5 - 0.5 = 1, so its end centres lie at y = 1
// and -1 around the offset. One wider than it is long gets half = 0 and counts as round. The
// radius scales with the axis across the capsule.
CapsuleCollider2D::Outline CapsuleCollider2D::OutlineIn(const Affine2& m) const {
    const bool vertical = direction == CapsuleDirection2D::Vertical;
    float r = 0.5f * (vertical ? size.x : size.y);
    float half = std::max(0.0f, 0.5f * (vertical ? size.y : size.x) - r);
    Vec2 axis = vertical ? Vec2{0, half} : Vec2{half, 0};
    Vec2 across = vertical ? Vec2{r, 0} : Vec2{0, r};
    Outline o;
    o.radius = r * ColumnLength(m, vertical ? 0 : 1);
    o.round = !(half > b2_linearSlop);
    o.a = m.Apply(offset + axis);
    o.b = m.Apply(offset - axis);
    o.corners[0] = m.Apply(offset - axis - across);
    o.corners[1] = m.Apply(offset - axis + across);
    o.corners[2] = m.Apply(offset + axis + across);
    o.corners[3] = m.Apply(offset + axis - across);
    return o;
}

void CapsuleCollider2D::BuildShapes(const Affine2& m, ShapeSink& sink) const {
    const Outline o = OutlineIn(m);
    // Kept for AddMass, which works from the outline and not from the fixtures.
    built_ = o;
    if (o.round) {
        AddCircle((o.a + o.b) * 0.5f, o.radius, sink);
        return;
    }
    if (onDynamicBody()) {
        // If the box is rejected as degenerate, the end circles are left out too.
        if (AddPolygon(o.corners, 4, 0, sink)) {
            AddCircle(o.a, o.radius, sink);
            AddCircle(o.b, o.radius, sink);
        }
        return;
    }
    // The segment between the end centres, widened and lengthened by a slop
    // so Box2D takes it as a polygon; the rounding makes up the rest.
    const float e = b2_linearSlop;
    Vec2 u = (o.a - o.b).Normalized();
    Vec2 n{-u.y, u.x};
    Vec2 pts[4] = {o.b - u * e - n * e, o.b - u * e + n * e, o.a + u * e + n * e, o.a + u * e - n * e};
    // The sliver already reaches e to each side, so the rounding is e less: for a radius of 0.5
    // and a slop of 0.005 it is 0.495.
    AddPolygon(pts, 4, std::max(o.radius - e, b2_polygonRadius), sink);
}

// Sums the box and two end circles that a dynamic body gets, whichever shapes were built. Box2D
// leaves a polygon's rounding out of its mass, so the sliver fixture would report almost none.
void CapsuleCollider2D::AddMass(b2MassData& sum) const {
    if (!HasFixtures() || !(density > 0)) return;
    const Outline& o = built_;
    auto add = [&](const b2Shape& shape) {
        b2MassData md;
        shape.ComputeMass(&md, density);
        sum.mass += md.mass;
        sum.center += md.mass * md.center;
        sum.I += md.I;
    };
    if (!(o.radius > 0)) return;
    b2CircleShape end;
    end.m_radius = o.radius;
    if (o.round) {
        end.m_p = B2((o.a + o.b) * 0.5f);
        add(end);
        return;
    }
    b2Vec2 v[4];
    for (int i = 0; i < 4; ++i) v[i] = B2(o.corners[i]);
    b2PolygonShape box;
    box.Set(v, 4);
    add(box);
    end.m_p = B2(o.a);
    add(end);
    end.m_p = B2(o.b);
    add(end);
}

void PolygonCollider2D::BuildShapes(const Affine2& m, ShapeSink& sink) const {
    Vec2 pts[b2_maxPolygonVertices];
    int count = static_cast<int>(points.size());
    if (count > b2_maxPolygonVertices) {
        // pts is still unset here; AddPolygon turns the count down before it reads any point.
        AddPolygon(pts, count, 0, sink);  // logs the error
        return;
    }
    for (int i = 0; i < count; ++i) pts[i] = m.Apply(points[i] + offset);
    AddPolygon(pts, count, 0, sink);
}

// An open line: 4 points give up to 3 two-sided edges, and the last is not joined to the first.
void EdgeCollider2D::BuildShapes(const Affine2& m, ShapeSink& sink) const {
    if (points.size() < 2) {
        Log::Error("Edge collider needs at least 2 points");
        return;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        b2Vec2 a = B2(m.Apply(points[i] + offset)), b = B2(m.Apply(points[i + 1] + offset));
        // Box2D cannot use an edge of almost no length. The next edge starts from its own point,
        // so the gap left is shorter than the slop.
        if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape e;
        e.SetTwoSided(a, b);
        sink.Add(e);
    }
}

}  // namespace ll
