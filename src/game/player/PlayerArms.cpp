#include "game/player/PlayerArms.h"

#include <algorithm>
#include <cmath>

#include "game/player/Player.h"

namespace ll {

LimbAngles SolveLimb(Vec2 shoulder, Vec2 target, float upperLength, float lowerLength) {
    const Vec2 d = target - shoulder;
    const float reach = upperLength + lowerLength;
    // Clamped to what the limb can span; the cosines are clamped as well, so a
    // straight or fully folded limb stays defined.
    const float dist = std::max(
        std::clamp(std::sqrt(d.x * d.x + d.y * d.y), std::abs(upperLength - lowerLength), reach), 1e-5f);
    const float toTarget = std::atan2(d.y, d.x) * RAD2DEG;
    auto angle = [](float adjacentA, float adjacentB, float opposite) {
        float c = (adjacentA * adjacentA + adjacentB * adjacentB - opposite * opposite) /
                  (2 * adjacentA * adjacentB);
        return std::acos(std::clamp(c, -1.0f, 1.0f)) * RAD2DEG;
    };
    const float atShoulder = angle(upperLength, dist, lowerLength);
    const float atElbow = angle(upperLength, lowerLength, dist);
    // A part at rotation 0 points along -y, that is at -90 degrees.
    return {toTarget - atShoulder + 90, 180 - atElbow};
}

void PlayerArms::Reach(const Arm& arm) {
    if (!arm.upper || !arm.lower || !arm.hand || !arm.upper->parent()) return;
    if (arm.upperLength <= 0 || arm.lowerLength <= 0) return;
    // A hand still on its own forearm would chase itself.
    if (!arm.hand->activeInHierarchy() || arm.hand->IsChildOf(arm.upper)) return;
    const Node* frame = arm.upper->parent();
    const Vec2 target = frame->InverseTransformPoint(arm.hand->position());
    LimbAngles a = SolveLimb(arm.upper->localPosition(), target, arm.upperLength, arm.lowerLength);
    arm.upper->SetLocalRotation(a.upper);
    arm.lower->SetLocalRotation(a.lower);
}

void PlayerArms::LateUpdate() {
    // A dead player's arms belong to the ragdoll.
    if (!player || !player->isActive || player->isDead) return;
    for (const Arm& arm : arms) Reach(arm);
}

}  // namespace ll
