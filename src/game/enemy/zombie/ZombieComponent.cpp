/*
 * Keeps the owning enemy as a Zombie, or null when it is another kind, so derived components test
 * zControl before use.
 */
#include "game/enemy/zombie/ZombieComponent.h"

#include "game/enemy/zombie/Zombie.h"

namespace ll {

void ZombieComponent::OnInits(Enemy* control) {
    zControl = dynamic_cast<Zombie*>(control);
}

}  // namespace ll
