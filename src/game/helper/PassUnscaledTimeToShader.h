#pragma once
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace ll {

// Feeds the real-time clock to its renderer's shared material every frame as
// "_UnscaledTime" = (t / 20, t, 2t, 3t), so what animates with it keeps
// moving while the game is paused.
class PassUnscaledTimeToShader : public Component {
  public:
    static constexpr const char* PROPERTY = "_UnscaledTime";
    SpriteRenderer* render = nullptr;

    void Update() override {
        if (!render || !render->sharedMaterial) return;
        const float t = static_cast<float>(Time::unscaledTime);
        render->sharedMaterial->SetVector(PROPERTY, {t / 20, t, 2 * t, 3 * t});
    }
};

}  // namespace ll
