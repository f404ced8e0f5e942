#include "game/framework/CameraShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace ll {

void CameraShake::Awake() {
    cachedPosY = node().position().y;
}

void CameraShake::Shake(float duration, float magnitude) {
    StopRoutine(routine_);
    routine_ = StartRoutine(ShakeRoutine(duration, magnitude));
}

Routine CameraShake::ShakeRoutine(float duration, float magnitude) {
    Vec2 p = node().position();
    float elapsed = 0;
    while (elapsed < duration) {
        node().SetPosition({p.x, p.y + Random::Range(-1.0f, 1.0f) * magnitude});
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
    node().SetPosition({p.x, cachedPosY});
}

}  // namespace ll
