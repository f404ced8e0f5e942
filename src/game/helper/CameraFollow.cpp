/*
 * Eases its node toward the target's x each frame and leaves y as it was.
 */
#include "game/helper/CameraFollow.h"

#include "engine/core/Time.h"

namespace ll {

void CameraFollow::LateUpdate() {
    if (!target) return;
    Vec2 p = node().position();
    // Clamped to 1 so a long frame lands on the target instead of overshooting.
    float t = Clamp01(moveSpeed * Time::deltaTime);
    p.x += (target->position().x - p.x) * t;
    node().SetPosition(p);
}

void CameraFollow::ForceUpdate() {
    if (!target) return;
    Vec2 p = node().position();
    p.x = target->position().x;
    node().SetPosition(p);
}

}  // namespace ll
