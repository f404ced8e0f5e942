#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace ll {

// Shows one sprite of its list, picked at random, on its renderer.
class RandomSprite : public Component {
  public:
    std::vector<const Sprite*> spriteList;
    SpriteRenderer* spriteRenderer = nullptr;

    void SetUpSprite() {
        if (!spriteRenderer || spriteList.empty()) return;
        spriteRenderer->SetSprite(spriteList[Random::Range(0, static_cast<int>(spriteList.size()))]);
    }
};

}  // namespace ll
