#include "game/enemy/ZombieLayers.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/prefabs/MapPrefabs.h"

namespace ll {
namespace {

uint32_t Bit(int layer) {
    return layer >= 0 ? 1u << layer : 0u;
}

}  // namespace

void SetupZombieLayers() {
    const int body = EnsurePhysicsLayer(ZombieLayers::BODY);
    const int dead = EnsurePhysicsLayer(ZombieLayers::DEAD_BODY);
    const int root = EnsurePhysicsLayer(ZombieLayers::ROOT);
    const int ground = EnsurePhysicsLayer(ZombieLayers::GROUND);
    const int playerGround = EnsurePhysicsLayer(ZombieLayers::PLAYER_GROUND);
    const int player = EnsurePhysicsLayer(ZombieLayers::PLAYER);
    if (body < 0 || dead < 0 || root < 0 || ground < 0 || playerGround < 0 || player < 0) return;

    for (int l = 0; l < LAYER_COUNT; ++l) {
        // The root collider only marks the zombie for queries: the walk moves it,
        // the parts do the touching.
        Physics2D::SetLayerCollision(root, l, false);
        // The player's ground holds up the player alone.
        Physics2D::SetLayerCollision(playerGround, l, l == player);
    }
    // Living parts follow the animation: they must not shove corpses or props,
    // nor each other across lanes; weapons' triggers and the player still meet them.
    Physics2D::SetLayerCollision(body, body, false);
    Physics2D::SetLayerCollision(body, dead, false);
    Physics2D::SetLayerCollision(body, ground, false);
    // Lanes are depth: corpses at different depths never touch, so parts meet
    // the ground only (and the bombs and blades that maul them).
    Physics2D::SetLayerCollision(dead, dead, false);
    Physics2D::SetLayerCollision(dead, ground, true);
    Physics2D::SetLayerCollision(ground, ground, false);
}

void GiveOwnCollisionGroup(Node* root) {
    static uint32_t last = 0;
    if (!root) return;
    if (++last == NO_ZOMBIE_GROUND_GROUP) last = 1;  // 0 is no group
    std::vector<Collider2D*> colliders;
    root->GetComponentsInChildren(colliders, true);
    for (Collider2D* c : colliders) c->SetCollisionGroup(last);
}

int ZombieBodyLayer() {
    return Physics2D::NameToLayer(ZombieLayers::BODY);
}
int ZombieDeadBodyLayer() {
    return Physics2D::NameToLayer(ZombieLayers::DEAD_BODY);
}
int ZombieRootLayer() {
    return Physics2D::NameToLayer(ZombieLayers::ROOT);
}
int GroundLayer() {
    return Physics2D::NameToLayer(ZombieLayers::GROUND);
}

uint32_t LivingPartMask() {
    return Bit(ZombieBodyLayer());
}
uint32_t PlayerMask() {
    return Bit(Physics2D::NameToLayer(ZombieLayers::PLAYER));
}

}  // namespace ll
