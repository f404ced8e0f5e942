#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2MassData;

namespace ll {

class Rigidbody2D;
class PhysicsWorld;

// Base of the collider shapes. A collider belongs to the Rigidbody2D on its node
// or, failing that, on the nearest ancestor (a compound: its fixtures are placed
// by the node's pose relative to the body's node when built). A collider with no
// body above it gets a static body of its own that follows its node.
//
// Shape values (size, radius, offset, points, density, friction, bounciness) are
// read when the fixtures are built: on enable, and on Refresh(). The node's
// lossy scale is taken at the same moment.
//
// A collider on a body whose layer meets no layer can make no contact and no
// trigger pair, so it stays out of Box2D's broad phase (where a moving one is
// found against everything it passes): its fixtures sit on a disabled body of
// their own that takes the attached body's pose when a query asks, and the
// queries test such colliders one by one. It still counts for the body's mass.
class Collider2D : public Component {
  public:
    // Room for an edge chain's first fixtures, made with the template rather than at its first spawn.
    Collider2D() { fixtures_.reserve(3); }
    ~Collider2D() override;

    Vec2 offset{};
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // Rebuilds the fixtures from the current values, pose and scale, and re-resolves the body.
    void Refresh();
    // Contacts of this collider are filtered again at the next step (after a layer change).
    void Refilter();

    // Colliders of two different nonzero groups never meet, whatever their
    // layers say: a group is one owner's colliders (a ragdoll and the ground it
    // rests on) kept apart from every other owner's at the cost of one compare.
    // Group 0, the default, belongs to no one and meets every group by layer.
    uint32_t collisionGroup() const { return group_; }
    void SetCollisionGroup(uint32_t group);

    Rigidbody2D* attachedRigidbody() const { return body_; }
    // The Box2D body the fixtures live on (the attached body's or the collider's own static one).
    b2Body* b2body() const { return b2body_; }
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    bool HasFixtures() const { return !fixtures_.empty(); }
    uint32_t id() const { return id_; }

    bool OverlapPoint(Vec2 worldPoint) const;
    // Whether a circle in world units touches this collider's shapes.
    bool OverlapCircle(Vec2 center, float radius) const;
    ColliderDistance2D Distance(const Collider2D& other) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Receives shapes in body-local space.
    struct ShapeSink {
        virtual ~ShapeSink() = default;
        virtual void Add(const b2Shape& shape) = 0;
    };

  protected:
    // `toBody` maps the collider node's local space to the body's local space.
    virtual void BuildShapes(const Affine2& toBody, ShapeSink& sink) const = 0;
    // Whether the shapes differ on a dynamic body; such colliders are rebuilt
    // when their body turns dynamic or stops being so.
    virtual bool ShapeFollowsBodyType() const { return false; }
    bool onDynamicBody() const { return onDynamicBody_; }
    // Adds this collider's mass at its density to `sum` (centre times mass, and
    // inertia about the body origin, summed): by default its fixtures' own.
    virtual void AddMass(b2MassData& sum) const;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend struct Physics2D;
    void Attach();
    void Detach();
    void Unregister();
    bool MeetsNoLayer() const;
    // An off-broad-phase collider's fixtures take the attached body's pose.
    void SyncShadow() const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* body_ = nullptr;
    b2Body* b2body_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the implicit static body, when there is no Rigidbody2D
    int implicitEntry_ = -1;
    std::vector<b2Fixture*> fixtures_;
    bool isTrigger_ = false;
    uint32_t id_ = 0;
    int slot_ = -1;
    int triggerIndex_ = -1;
    uint32_t group_ = 0;
    bool onDynamicBody_ = false;
    bool unswept_ = false;  // off the broad phase (see above)
    int unsweptIndex_ = -1;
    // The per-pair ignores this collider is in: the other side, and where the
    // other side's link back to this one sits, so either end drops a pair at once.
    struct IgnoreLink {
        Collider2D* other;
        uint32_t back;
    };
    std::vector<IgnoreLink> ignoring_;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    float edgeRadius = 0;

  protected:
    void BuildShapes(const Affine2& toBody, ShapeSink& sink) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    void BuildShapes(const Affine2& toBody, ShapeSink& sink) const override;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// A box with a circle at each end. `size` is the full extent. On a dynamic
// body it is those three fixtures (they roll and land as tuned); on a body
// that is moved rather than simulated (a living ragdoll's animated limb) it is
// one, a sliver of a polygon rounded by the radius, so the limb is one proxy
// in the broad phase rather than three. Its mass is the three shapes' either way.
class CapsuleCollider2D : public Collider2D {
  public:
    Vec2 size{0.5f, 1};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

  protected:
    void BuildShapes(const Affine2& toBody, ShapeSink& sink) const override;
    void AddMass(b2MassData& sum) const override;
    bool ShapeFollowsBodyType() const override { return true; }

  private:
    struct Outline {
        Vec2 a, b;        // end centres in body space
        Vec2 corners[4];  // the straight part's box
        float radius;
        bool round;  // a circle only: too short for a straight part
    };
    Outline OutlineIn(const Affine2& toBody) const;
    mutable Outline built_{};  // as the fixture was last built, for its mass
};

// Convex, 3 to 8 points in the node's local space (plus offset).
class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  protected:
    void BuildShapes(const Affine2& toBody, ShapeSink& sink) const override;
};

// An open line through the points, solid from both sides.
class EdgeCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};

  protected:
    void BuildShapes(const Affine2& toBody, ShapeSink& sink) const override;
};

}  // namespace ll
