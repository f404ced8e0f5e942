/*
 * Spawns icons one by one from a routine and animates each with tweens that end by handing it back
 * to the pool.
 */
#include "game/item/HealEffect.h"

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/framework/PoolManager.h"

namespace ll {

void HealEffect::ShowFx(int count) {
    if (count > 0) StartRoutine(ShowRoutine(count));
}

Routine HealEffect::ShowRoutine(int count) {
    for (int i = 0; i < count; ++i) {
        if (Node* fx = PoolManager::Instance()->SpawnObject(fxPrefab)) {
            fx->SetParent(GetNode(), true);
            Zoom(fx);
        }
        co_await WaitForSeconds(rate);
    }
}

void HealEffect::Zoom(Node* fx) {
    // Flipped before use, so from the initial 1 the first icon goes left and the second right.
    xDir = -xDir;
    float x = Random::Value() * offsetX * static_cast<float>(xDir);
    float y = Random::Range(-offsetY, offsetY);
    fx->SetPosition(node().position() + Vec2{x, y});
    fx->SetLocalScale({0, 0});
    Tween::Kill(fx);
    // The rise spans the grow and the shrink together: with animTime 1 it takes 2 s.
    Tween::MoveY(fx, fx->position().y + distance, 2 * animTime);
    Tween::Sequence(&fx->scene())
        .Append(Tween::Scale(fx, Vec2{scaleSize, scaleSize}, animTime))
        .Append(Tween::Scale(fx, Vec2{0, 0}, animTime))
        .AppendCallback([fx] { PoolManager::Instance()->DespawnObject(fx); })
        .SetLink(fx);
}

}  // namespace ll
