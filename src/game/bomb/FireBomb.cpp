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

void FireBomb::OnDestroy() {
    for (TweenHandle& call : wallCalls_) call.Kill();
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

    // The bottle is back in its pool by then, but its component lives on and
    // holds the wall's template and damage, so the call carries only itself
    // and the place (small enough for no heap). It dies with the component.
    if (!fireWallPf.empty()) {
        TweenHandle& slot = wallCalls_[nextWallCall_++ % wallCalls_.size()];
        slot.Kill();
        slot = Tween::DelayedCall(
                   WALL_DELAY,
                   [this, at] {
                       Node* wall = bomb::Spawn(fireWallPf, at, bomb::ProjectileContainer());
                       if (!wall) return;
                       if (auto* fire = wall->GetComponent<FireWall>()) fire->damage = damage;
                   },
                   &scene())
                   .SetUpdate(UpdateType::Real);
    }

    bomb::Despawn(GetNode());
    if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySound(breakClip, 1, node().position().x);
}

}  // namespace ll
