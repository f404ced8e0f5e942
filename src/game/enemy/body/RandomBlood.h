#pragma once
#include <vector>

#include "engine/tween/TweenSystem.h"
#include "game/framework/PoolManager.h"

namespace ll {

struct Sprite;
class SpriteRenderer;

// A blood decal on the road (the pooled Blood effect): random sprites, and
// back to its pool after the life it is started with.
class RandomBlood : public PoolElement {
  public:
    std::vector<const Sprite*> spriteList;
    std::vector<SpriteRenderer*> spriteRendererList;
    TweenHandle tween;  // the pending return to the pool

    // New sprites, then back to the pool `time` seconds of real time later.
    void OnInits(float time);
    // New sprites only; the decal stays until someone returns it.
    void OnInits();
    // A decal returned early forgets its pending return.
    void OnDisable() override;
};

}  // namespace ll
