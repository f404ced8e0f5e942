/*
 * Lets the parts of a human zombie's body answer pushes. Force gathers in each part's own
 * downForce, and the next ForceBack compares it with a threshold from the zombie's config: a chest
 * then topples the zombie on its back, a thigh makes it kneel. Either one sets its gathered force
 * back to zero when that happens.
 */
#include "game/enemy/body/ZombieBodyHuman.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/GameManager.h"

namespace ll {

void ZombieBodyHuman::AddForce(float f) {
    ZombieBody::AddForce(f);
    downForce += f;
}

void HumanChest::IncreaseDrag() {
    if (!r2d) return;
    r2d->SetMass(r2d->mass() * GameManager::Instance()->deadMassRate);
}

void HumanChest::ForceBack(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (!control) return;
    control->ForceBack(weaponConfig.forceBack);
    if (downForce >= control->GetConfig().forceFallDownBack) {
        downForce = 0;
        control->FallDownBack();
    } else {
        control->Protected(bodyType);
    }
}

void HumanThigh::IncreaseDrag() {
    if (!r2d) return;
    r2d->SetMass(r2d->mass() * GameManager::Instance()->deadMassRate);
}

void HumanThigh::ForceBack(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (!control) return;
    // Kneeling replaces the push here, while the chest pushes first and falls as well.
    if (downForce >= control->GetConfig().forceKneelDown) {
        downForce = 0;
        control->KneelDown();
    } else {
        control->ForceBack(weaponConfig.forceBack);
    }
}

}  // namespace ll
