#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ll {

class Collider2D;
class Rigidbody2D;
class Node;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Force: a push for one fixed step (applied as force × fixed delta).
// Impulse: applied as given.
enum class ForceMode2D { Force, Impulse };

constexpr int LAYER_COUNT = 32;
constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

struct ContactPoint2D {
    Vec2 point{};
    float separation = 0;  // negative when penetrating
};

// One collision as seen by one side: `collider` is the other collider,
// `thisCollider` the receiver's own.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* thisCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;      // the other's body, null for a body-less collider
    Rigidbody2D* thisRigidbody = nullptr;  // the receiver's body
    Vec2 normal{};                         // from the other collider towards this one
    Vec2 relativeVelocity{};               // the other's velocity minus this one's, at the contact
    int contactCount = 0;
    ContactPoint2D contacts[2];
    Node* node() const;  // the other collider's node
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float fraction = 0;  // along the cast length
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Minimum separation of two colliders. When they overlap, distance is the
// (negative) penetration depth where the shapes allow computing it.
struct ColliderDistance2D {
    bool isValid = false;
    bool isOverlapped = false;
    float distance = 0;
    Vec2 pointA{};  // nearest point on A
    Vec2 pointB{};  // nearest point on B
    Vec2 normal{};  // from A towards B
};

// Project-wide layer names and collision matrix, plus queries on the physics
// world of the current scene.
struct Physics2D {
    // Layers.
    static int NameToLayer(std::string_view name);  // -1 when unnamed
    static const std::string& LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    // Collision matrix; a change re-filters every world at its next step.
    static void SetLayerCollision(int a, int b, bool collide);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) { SetLayerCollision(a, b, !ignore); }
    static bool GetLayerCollision(int a, int b);
    static uint32_t LayerCollisionMask(int layer);
    static void ResetLayers();  // names cleared, every pair collides

    // Per-collider-pair ignores (the colliders' world). Colliders of two
    // different collision groups are always apart: for them an ignore is a
    // no-op and GetIgnoreCollision says true.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    // Queries on the current scene's world; layer masks select the colliders'
    // node layers. Ray casts skip triggers unless asked, overlaps include them.
    // A ray that starts inside a collider hits it at fraction 0.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                uint32_t layerMask = ALL_LAYERS, bool hitTriggers = false);
    // Every collider hit once, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                                uint32_t layerMask = ALL_LAYERS, bool hitTriggers = false);
    // The same into `out` (cleared first), which keeps its capacity from call to call.
    static void RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           uint32_t layerMask = ALL_LAYERS, bool hitTriggers = false);
    // The overlapping collider with the lowest id, or null.
    static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = ALL_LAYERS,
                                     bool hitTriggers = true);
    // Every overlapping collider once, in id order, into `out` (cleared first).
    static void OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out,
                                 uint32_t layerMask = ALL_LAYERS, bool hitTriggers = true);
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, uint32_t layerMask = ALL_LAYERS,
                                  bool hitTriggers = true);
    static void OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg, std::vector<Collider2D*>& out,
                              uint32_t layerMask = ALL_LAYERS, bool hitTriggers = true);
    static ColliderDistance2D Distance(const Collider2D& a, const Collider2D& b);

  private:
    friend class PhysicsWorld;
    static PhysicsWorld* CurrentWorld();
};

}  // namespace ll
