#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"

class b2World;
class b2Body;
class b2Fixture;

namespace ll {

class Collider2D;
class Rigidbody2D;
class Joint2D;

// Lines and circles in world units, for a debug overlay.
struct PhysicsDebugDraw {
    std::function<void(Vec2 a, Vec2 b, Color color)> line;
    std::function<void(Vec2 center, float radius, Color color)> circle;
};

// The Box2D world of a scene. Each fixed step:
//   1. nodes moved by code push their bodies (see Rigidbody2D), queued moves apply;
//   2. Box2D steps (8 velocity, 3 position iterations);
//   3. joints over their break limits are removed;
//   4. moving bodies write their poses to their nodes (parents first);
//   5. trigger overlaps are computed for every enabled trigger collider (Box2D
//      makes no contact between two non-dynamic bodies, so triggers never rely on
//      it) and compared with the previous step's;
//   6. notifications go out in this order: joint breaks, collision enters,
//      trigger exits, trigger enters; pairs in ascending collider id order.
//
// Each notification goes to the active and enabled components of the collider's
// node, then of its body's node when that is another node. Handlers may disable,
// despawn, reparent or move anything: a collider destroyed or disabled by a
// handler receives nothing more in that delivery. A trigger pair whose collider
// is disabled or deactivated while they overlap gets its exit at the next step
// (the disabled side's remaining live components hear it too); a collider freed
// before that step is simply forgotten. Trigger pairs between two static bodies,
// or within one body, are never reported.
// A set of collider pairs with open addressing: an insert allocates only when
// the table grows, so pooled objects that ignore each other again and again
// cost nothing once the table is big enough.
class PairSet {
  public:
    bool insert(uint64_t key);
    bool erase(uint64_t key);
    bool contains(uint64_t key) const;
    size_t size() const { return size_; }

  private:
    static constexpr uint64_t EMPTY = ~0ull, GONE = ~0ull - 1;
    size_t Find(uint64_t key) const;  // slot of key, or of the first free slot on its path
    void Grow();
    std::vector<uint64_t> slots_;
    size_t size_ = 0, used_ = 0;  // live keys; live keys plus tombstones
};

class PhysicsWorld : public SceneSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, created when missing.
    static PhysicsWorld& Of(Scene& scene);

    void FixedStep() override;
    // One step of dt seconds; FixedStep calls it with the fixed delta.
    void Step(float dt);

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = 8;
    int positionIterations = 3;

    // Queries, per-pair ignores and the layer matrix are Physics2D's.

    // The one decision for solid contacts, trigger overlaps and nothing else.
    bool ShouldCollide(const Collider2D& a, const Collider2D& b) const;

    void DebugDraw(const PhysicsDebugDraw& draw);

    b2World& b2world() { return *world_; }
    // The colliders the broad phase does not hold, each with its pose up to
    // date and its body enabled: queries test them one by one (Box2DBridge.h).
    template <typename Fn>
    void ForEachUnswept(Fn fn) const;
    size_t bodyCount() const { return bodies_.size(); }

  private:
    friend struct Physics2D;
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    class Listener;
    struct BodyEntry {
        Rigidbody2D* rb;
        b2Body* body;
        Node* node;
        uint32_t seenVersion;
        int depth;
        bool driven;       // velocity set for this step, restored after it
        bool followsNode;  // a kinematic body driven to its node's pose
        Vec2 savedVelocity;
        float savedAngular;
        // Kept here so a step that finds nothing to push touches only this
        // list and the nodes, not every body's component and Box2D body.
        bool moveQueued = false;  // MovePosition/MoveRotation called since the last step
        RigidbodyType2D type = RigidbodyType2D::Dynamic;
    };
    struct ImplicitEntry {
        Collider2D* collider;
        b2Body* body;
        Node* node;
        uint32_t seenVersion;
    };
    struct Handle {
        int slot = -1;
        uint32_t id = 0;
    };
    struct CollisionEvent {
        Handle a, b;
        Vec2 normal;       // from A to B
        Vec2 relVelocity;  // B minus A
        int count;
        ContactPoint2D points[2];
    };
    struct TriggerPair {
        uint64_t key;
        Handle a, b;
        bool operator<(const TriggerPair& o) const { return key < o.key; }
    };

    // Registration.
    int AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    // Enabled bodies are kept at the front of the list, so a step walks those only.
    void SetBodyListed(Rigidbody2D* rb, bool enabled);
    void SwapBodies(int i, int k);
    int AddImplicit(Collider2D* c, b2Body* body);
    void RemoveImplicit(Collider2D* c);
    void RegisterCollider(Collider2D* c);
    void UnregisterCollider(Collider2D* c);
    void SetTriggerListed(Collider2D* c, bool listed);
    void SetUnswept(Collider2D* c, bool listed);
    void RegisterJoint(Joint2D* j);
    void UnregisterJoint(Joint2D* j);
    void OnBodyDestroying(Rigidbody2D* rb);
    void QueueJoint(Joint2D* j);
    void RetryPendingJoints();
    Collider2D* Resolve(Handle h) const;
    Joint2D* ResolveJoint(Handle h) const;
    static Handle HandleOf(const Collider2D* c);
    static PhysicsWorld* WorldOf(const Collider2D& c);
    b2Body* anchorBody() const { return anchorBody_; }

    // Per-pair ignores (through Physics2D); they take effect at the next step.
    // Colliders of different groups are apart anyway: an ignore records nothing.
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    static void DropLink(Collider2D& c, uint32_t i);
    bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;
    // Every fixture is filtered again at the next step (a layer matrix change).
    void RefilterAll();

    void PushNodePoses(float dt);
    void RestoreDriven();
    void CheckJointBreaks(float dt);
    void WriteBackPoses();
    void ComputeTriggers();
    void Deliver();
    void DeliverTrigger(const TriggerPair& p, bool enter);
    void DeliverCollision(const CollisionEvent& e);
    template <typename Fn>
    void SendTo(Collider2D* receiver, Handle receiverHandle, Handle otherHandle, Fn&& fn);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* anchorBody_ = nullptr;  // static, at the origin: the far end of unconnected joints

    std::vector<BodyEntry> bodies_;
    int enabledBodies_ = 0;  // bodies_[0, enabledBodies_) are enabled
    std::vector<ImplicitEntry> implicit_;
    std::vector<Collider2D*> colliderSlots_;
    std::vector<int> freeColliderSlots_;
    std::vector<Collider2D*> triggers_;
    std::vector<Collider2D*> unswept_;  // colliders kept off the broad phase
    std::vector<Joint2D*> jointSlots_;
    std::vector<int> freeJointSlots_;
    std::vector<Handle> pendingJoints_;
    uint32_t nextId_ = 1;
    PairSet ignored_;

    // Per-step scratch, kept for its capacity.
    std::vector<int> writeList_, writeOrder_, depthStarts_;
    std::vector<CollisionEvent> collisions_;
    std::vector<TriggerPair> prevTriggers_, curTriggers_, enters_, exits_;
    std::vector<Handle> brokenJoints_;
    bool delivering_ = false;
};

}  // namespace ll
