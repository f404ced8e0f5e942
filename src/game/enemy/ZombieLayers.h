#pragma once
#include <cstdint>

namespace ll {

class Node;

// Physics layer names of zombies and of what they stand on. Living parts are
// what weapons hit; corpses and torn limbs only ever meet the ground (each one
// its own zombie's strip: the zombie's collision group keeps it off the others'
// strips and the road's).
struct ZombieLayers {
    static constexpr const char* BODY = "ZombieBody";           // living parts, the vomit glob
    static constexpr const char* DEAD_BODY = "ZombieDeadBody";  // corpse parts and torn-limb props
    static constexpr const char* ROOT = "ZombieRoot";           // the root collider: meets nothing
    static constexpr const char* GROUND = "Ground";             // road ground and zombie strips
    static constexpr const char* PLAYER_GROUND = "PlayerGround";
    static constexpr const char* PLAYER = "Player";
};

// Names the layers and sets the collision matrix. Idempotent; run at boot
// before any zombie template is built (the template builders also run it).
void SetupZombieLayers();

// Layer indices (after SetupZombieLayers; -1 if no layer was free).
int ZombieBodyLayer();
int ZombieDeadBodyLayer();
int ZombieRootLayer();
int GroundLayer();

// The collision group of grounds that belong to no zombie (the road's): apart
// from every zombie's group, so a corpse or torn limb never meets them, while
// whatever belongs to no one (bombs, gifts, bosses) still lands on them.
constexpr uint32_t NO_ZOMBIE_GROUND_GROUP = 0xFFFFFFFFu;

// Gives every collider below a zombie's root (its parts, its ground strip and
// its root collider) one collision group of its own, so its corpse and torn
// limbs never meet another zombie's strip. Run once per built instance; the
// groups never reach NO_ZOMBIE_GROUND_GROUP.
void GiveOwnCollisionGroup(Node* root);

// Masks for queries: what a shot may hit (living parts), and the player's
// layer for bite and claw tests.
uint32_t LivingPartMask();
uint32_t PlayerMask();

}  // namespace ll
