#include "game/bot/BotAim.h"

#include <cmath>

namespace ll {
namespace {

constexpr float RAD = 3.14159265f / 180.0f;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float AngleOf(Vec2 v) {
    return std::atan2(v.y, v.x) / RAD;
}

bool InView(const GunReach& gun, Vec2 p) {
    return p.x >= gun.viewMin.x && p.x <= gun.viewMax.x && p.y >= gun.viewMin.y && p.y <= gun.viewMax.y;
}

}  // namespace

bool SolveAim(const GunReach& gun, Vec2 target, float& pivotAngle) {
    if (!InView(gun, target)) return false;
    if (Vec2::Distance(gun.muzzle, target) > gun.range) return false;
    const Vec2 d = target - gun.pivot;
    const float len = d.Length();
    if (len < 1e-3f) return false;
    // The muzzle turns with the pivot, so its side offset from the ray's own
    // line through the pivot stays the same: the ray passes the target when the
    // angle to the target minus the ray's angle has that offset as its sine.
    const float side = Cross(gun.shotDir, gun.muzzle - gun.pivot);
    if (std::fabs(side) >= len) return false;
    const float rayAngle = AngleOf(d) - std::asin(side / len) / RAD;
    // The ray's angle against the pivot's stays fixed while the pivot turns.
    const float mount = DeltaAngle(gun.pivotAngle, AngleOf(gun.shotDir));
    float angle = rayAngle - mount;
    angle = std::remainder(angle, 360.0f);
    if (angle < gun.minAngle - 0.01f || angle > gun.maxAngle + 0.01f) return false;
    // The muzzle must sit behind the target along the ray, not past it.
    const Vec2 dir{std::cos(rayAngle * RAD), std::sin(rayAngle * RAD)};
    const Vec2 muzzleThen = gun.pivot + (gun.muzzle - gun.pivot).Rotated(angle - gun.pivotAngle);
    if (Vec2::Dot(target - muzzleThen, dir) <= 0) return false;
    pivotAngle = angle;
    return true;
}

Vec2 AimPoint(const GunReach& gun, float pivotAngle, float distance) {
    return gun.pivot + Vec2{std::cos(pivotAngle * RAD), std::sin(pivotAngle * RAD)} * distance;
}

int ChooseTarget(std::span<const AimCandidate> candidates, const GunReach& gun, Vec2 from) {
    // The nearest enemy with a part in reach ...
    int owner = -1;
    float nearest = 0;
    for (const AimCandidate& c : candidates) {
        float angle = 0;
        if (!SolveAim(gun, c.point, angle)) continue;
        const float d = Vec2::Distance(from, c.point);
        if (owner < 0 || d < nearest) {
            owner = c.owner;
            nearest = d;
        }
    }
    if (owner < 0) return -1;
    // ... and its preferred part among those in reach.
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const AimCandidate& c = candidates[i];
        float angle = 0;
        if (c.owner != owner || !SolveAim(gun, c.point, angle)) continue;
        if (best < 0 || c.priority < candidates[static_cast<size_t>(best)].priority)
            best = static_cast<int>(i);
    }
    return best;
}

}  // namespace ll
