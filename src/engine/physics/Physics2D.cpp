/*
 * Keeps one table of layer names and collision masks for the whole process, along with the list of
 * registered physics worlds. A change to the matrix is written here first and then passed on by
 * asking each of those worlds to refilter. Ignores between two colliders are not stored here but
 * go to the world of the first one.
 */
#include "engine/physics/Physics2D.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace ll {
namespace {

struct LayerTable {
    std::array<std::string, LAYER_COUNT> names;
    std::array<uint32_t, LAYER_COUNT> masks;
    LayerTable() { Reset(); }
    void Reset() {
        for (auto& n : names) n.clear();
        names[0] = "Default";
        masks.fill(ALL_LAYERS);
    }
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
LayerTable& Layers() {
    static LayerTable table;
    return table;
}

// Guards the shifts as well as the array indexes: shifting a 32-bit value by 32 or by a negative
// count is undefined.
bool ValidLayer(int l) {
    return l >= 0 && l < LAYER_COUNT;
}

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

}  // namespace

namespace physics_detail {
void AddWorld(PhysicsWorld* w) {
    Worlds().push_back(w);
}
void RemoveWorld(PhysicsWorld* w) {
    std::erase(Worlds(), w);
}
}  // namespace physics_detail

Node* Collision2D::node() const {
    return collider ? collider->GetNode() : nullptr;
}

int Physics2D::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed layer. When two layers share a
    // name, the lowest index wins.
    if (name.empty()) return -1;
    auto& t = Layers();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

const std::string& Physics2D::LayerToName(int layer) {
    static const std::string none;
    return ValidLayer(layer) ? Layers().names[layer] : none;
}

void Physics2D::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Log::Error("Layer {} is out of range", layer);
        return;
    }
    Layers().names[layer] = std::move(name);
}

uint32_t Physics2D::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names are skipped without a message, so a list of nothing else gives 0, a mask
        // that selects no layer.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Layer pair {} {} is out of range", a, b);
        return;
    }
    auto& m = Layers().masks;
    uint32_t before = m[a];
    if (collide) {
        // Both rows are written to keep the matrix symmetric: for layers 1 and 3, row 1 gets bit 3
        // and row 3 gets bit 1. That is why comparing row a alone is enough to detect a change
        // below.
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    if (m[a] != before)
        for (PhysicsWorld* w : Worlds()) w->RefilterAll();
}

bool Physics2D::GetLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (Layers().masks[a] >> b) & 1u;
}

uint32_t Physics2D::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? Layers().masks[layer] : 0;
}

void Physics2D::ResetLayers() {
    Layers().Reset();
    for (PhysicsWorld* w : Worlds()) w->RefilterAll();
}

// The colliders' own world: a spawn asks this of every part on the road, so no
// lookup of the scene's systems per call.
void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    // A collider without a node is passed over silently; the warning is for one that has a node
    // but no world.
    if (!a.GetNode()) return;
    if (PhysicsWorld* w = PhysicsWorld::WorldOf(a))
        w->IgnoreCollision(a, b, ignore);
    else
        Log::Warning("IgnoreCollision needs colliders on active nodes");
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    if (!a.GetNode()) return false;
    PhysicsWorld* w = PhysicsWorld::WorldOf(a);
    return w && w->GetIgnoreCollision(a, b);
}

PhysicsWorld* Physics2D::CurrentWorld() {
    Scene* s = Scene::Current();
    return s ? &PhysicsWorld::Of(*s) : nullptr;
}

}  // namespace ll
