#include "game/bomb/FireBomb.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "game/bomb/BombContext.h"
#include "game/bomb/FireWall.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/player/Player.h"

namespace ll {

void FireBomb::OnEnable() {
    broken_ = false;
}

void FireBomb::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    // Several contacts can arrive in the same step; the bottle breaks once.
    if (broken_) return;
    Explosion();
    if (Player* player = bomb::CurrentPlayer()) player->SetThrow(false);
}

void FireBomb::Explosion() {
    if (broken_) return;
    broken_ = true;
    const Vec2 at = node().position();
    Node* container = bomb::ProjectileContainer();

    if (Node* splash = bomb::Spawn(dropFx, at, container)) {
        if (auto* self = splash->GetComponent<PoolElement>())
            self->DespawnSelf(SPLASH_LIFE);
        else
            Tween::DelayedCall(
                SPLASH_LIFE, [splash] { bomb::Despawn(splash); }, &scene())
                .SetUpdate(UpdateType::Real)
                .SetLink(splash);
    }

    // The bottle is gone by then: the call carries what the wall needs.
    if (!fireWallPf.empty()) {
        Tween::DelayedCall(
            WALL_DELAY,
            [prefab = fireWallPf, wallDamage = damage, at] {
                Node* wall = bomb::Spawn(prefab, at, bomb::ProjectileContainer());
                if (!wall) return;
                if (auto* fire = wall->GetComponent<FireWall>()) fire->damage = wallDamage;
            },
            &scene())
            .SetUpdate(UpdateType::Real);
    }

    bomb::Despawn(GetNode());
    if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySound(breakClip, 1, node().position().x);
}

}  // namespace ll
