#include "game/enemy/zombie/ZombieVomitAttack.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/zombie/AnimationKey.h"
#include "game/enemy/zombie/Vomit.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"

namespace ll {

void ZombieVomitAttack::OnInits(Enemy* control) {
    ZombieHumanAttack::OnInits(control);
    vomitTween.Kill();
    vomitTween = {};
    isVomit = false;
    isVomiting = false;
}

void ZombieVomitAttack::OnClear() {
    vomitTween.Kill();
    vomitTween = {};
    ZombieHumanAttack::OnClear();
}

void ZombieVomitAttack::Attack() {
    if (!zControl || !zControl->target) return;
    float distance = Vec2::Distance(zControl->node().position(), zControl->target->node().position());
    bool upright = zombieHuman && zombieHuman->isStand;
    if (isVomit || !upright || distance <= minVomitRange) {
        if (!isVomiting) ZombieHumanAttack::Attack();
        return;
    }
    if (distance <= vomitRange) {
        isVomit = true;
        isVomiting = true;
        if (moveComp) moveComp->SetDir({});
        zControl->AnimTrigger(AnimationKey::vomit);
    }
    // Farther out the zombie keeps its heading.
}

void ZombieVomitAttack::Vomit() {
    if (!zControl || !zControl->target) return;
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    float angle = Random::Range(0.0f, 2 * PI);
    float r = offset * std::sqrt(Random::Value());
    Vec2 aim =
        zControl->target->node().position() + Vec2{r * std::cos(angle), r * std::sin(angle)} + Vec2{-1, 0};
    Vec2 from = mounthPos ? mounthPos->position() : zControl->node().position();
    // In the level's projectile container, so a level clear returns a glob in flight.
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    Node* projectiles = gm && gm->spawner ? gm->spawner->bulletTf : nullptr;
    Node* glob = pools->SpawnObject(PoolType::Vomit, from, 0, projectiles);
    if (!glob) return;
    Tween::Rotate(glob, 180, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    ll::Vomit* v = glob->GetComponent<ll::Vomit>();
    Tween::Jump(glob, aim, height * Random::Range(0.9f, 1.1f), 1, vomitTime * Random::Range(0.9f, 1.1f))
        .SetEase(Ease::Linear)
        .OnComplete([v] {
            if (v) v->Explosion();
        });
}

void ZombieVomitAttack::VomitSound() {
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnceShot(AudioType::VomitAttack, 1, node().position().x);
}

void ZombieVomitAttack::VomitDone() {
    vomitTween.Kill();
    vomitTween = Tween::DelayedCall(
                     1,
                     [this] {
                         isVomiting = false;
                         vomitTween = Tween::DelayedCall(
                                          coolDown, [this] { isVomit = false; }, &scene())
                                          .SetLink(GetNode());
                     },
                     &scene())
                     .SetUpdate(UpdateType::Real)
                     .SetLink(GetNode());
}

void ZombieVomitAttack::CancleVomit() {
    // Counts as used: only a cool-down started by VomitDone makes it available again.
    isVomit = true;
    isVomiting = false;
    if (zControl) zControl->AnimResetTrigger(AnimationKey::vomit);
}

}  // namespace ll
