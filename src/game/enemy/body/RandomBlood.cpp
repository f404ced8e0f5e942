/*
 * Gives a decal random sprites and, when a time is passed, schedules its return to the pool; with
 * an empty spriteList the sprites stay but the return still happens.
 */
#include "game/enemy/body/RandomBlood.h"

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace ll {

void RandomBlood::OnInits() {
    if (spriteList.empty()) return;
    for (SpriteRenderer* sr : spriteRendererList)
        if (sr) sr->SetSprite(spriteList[Random::Range(0, static_cast<int>(spriteList.size()))]);
}

void RandomBlood::OnInits(float time) {
    OnInits();
    // Replaces an earlier pending return, which could otherwise cut the new life short.
    tween.Kill();
    tween =
        Tween::DelayedCall(time, [this] { DespawnSelf(); }).SetUpdate(UpdateType::Real).SetLink(GetNode());
}

void RandomBlood::OnDisable() {
    PoolElement::OnDisable();
    tween.Kill();
}

}  // namespace ll
