/*
 * Adds to the base movement by reporting walking speed to the animator whenever the direction is
 * set.
 */
#include "game/enemy/zombie/ZombieMove.h"

#include <cmath>

#include "game/enemy/zombie/AnimationKey.h"
#include "game/enemy/zombie/Zombie.h"

namespace ll {

void ZombieMove::OnInits(Enemy* control) {
    EnemyMove::OnInits(control);
    // Null for an enemy that is not a Zombie; SetDir then skips the animator.
    zControl = dynamic_cast<Zombie*>(control);
}

void ZombieMove::SetDir(Vec2 direction) {
    EnemyMove::SetDir(direction);
    // Uses horizontal speed without its sign: x of -1 at moveSpeed 0.5 sends 0.5.
    if (zControl) zControl->AnimFloat(AnimationKey::velocity, std::abs(direction.x) * moveSpeed);
}

}  // namespace ll
