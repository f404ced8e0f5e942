#include "game/enemy/zombie/Vomit.h"

#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"

namespace ll {

void Vomit::TakeDame(const WeaponConfig& /*weaponConfig*/, Vec2 /*dir*/) {
    // Shooting a glob down does no damage.
    Explosion();
}

void Vomit::OnTriggerEnter2D(Collider2D& other) {
    if (!node().activeInHierarchy()) return;  // already burst this step
    if (!other.node().CompareTag("Player") && !other.node().CompareTag("MeleeWeapon")) return;
    Explosion();
    GameManager* gm = GameManager::Instance();
    if (Player* player = gm ? gm->GetPlayer() : nullptr)
        if (auto* health = player->GetCom<PlayerHealth>()) health->TakeDame(static_cast<float>(damage));
}

void Vomit::Explosion() {
    if (!node().activeInHierarchy()) return;  // back in the pool already
    Tween::Kill(GetNode());                   // the spin and the flight; the arrival call is dropped
    Vec2 at = node().position();
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    pools->DespawnObject(GetNode());
    GameManager* gm = GameManager::Instance();
    Node* effects = gm && gm->spawner ? gm->spawner->effectTf : nullptr;
    if (Node* impact = pools->SpawnObject(PoolType::Vomit_Impact, at, 0, effects))
        Tween::DelayedCall(
            3, [pools, impact] { pools->DespawnObject(impact); }, &impact->scene())
            .SetUpdate(UpdateType::Real)
            .SetLink(impact);
}

}  // namespace ll
