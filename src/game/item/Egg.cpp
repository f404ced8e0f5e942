/*
 * Drops as a dynamic body at a random angle, freezes on collision and heals the player when taken.
 */
#include "game/item/Egg.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"

namespace ll {

void Egg::OnInis() {
    node().SetRotation(static_cast<float>(Random::Range(0, 360)));
    if (!r2d) return;
    // An egg reused from the pool was left kinematic by its last landing, so it must be made
    // dynamic again to fall.
    r2d->SetBodyType(RigidbodyType2D::Dynamic);
    r2d->SetVelocity({});
    r2d->SetAngularVelocity(0);
}

void Egg::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    if (!r2d) return;
    r2d->SetVelocity({});
    r2d->SetAngularVelocity(0);
    r2d->SetBodyType(RigidbodyType2D::Kinematic);
}

void Egg::TakeItem(Player* player) {
    Item::TakeItem(player);
    Tween::Kill(GetNode());
    if (auto* health = player ? player->GetCom<PlayerHealth>() : nullptr) health->Regen(hpRate, REGEN_TIME);
}

}  // namespace ll
