#pragma once
// How the bot picks what to shoot and where to put the finger so the shot
// lands: plain geometry over what it can see, no game objects involved.
#include <span>

#include "engine/core/Math.h"

namespace ll {

// A part of an enemy the bot might aim at.
struct AimCandidate {
    int owner = 0;     // which enemy (parts of one enemy share it)
    Vec2 point{};      // world position of the part
    int priority = 0;  // among one enemy's parts, lower is preferred (the head before the chest)
};

// What the gun in hand can reach from where it is.
struct GunReach {
    Vec2 pivot{};                         // the aim pivot the finger turns
    float pivotAngle = 0;                 // its rotation now, degrees
    Vec2 muzzle{};                        // where the ray starts
    Vec2 shotDir{1, 0};                   // the ray's direction now (unit)
    float range = 10;                     // ray length
    float minAngle = -60, maxAngle = 20;  // the pivot's limits, degrees
    Vec2 viewMin{}, viewMax{};            // the visible world rectangle
};

// The pivot rotation (degrees) that puts the ray through `target`, allowing
// for the muzzle sitting off the pivot's line; false when no rotation within
// the limits does, or the target is out of the ray's reach or off screen.
bool SolveAim(const GunReach& gun, Vec2 target, float& pivotAngle);

// A world point the finger can press to get that rotation, `distance` from the pivot.
Vec2 AimPoint(const GunReach& gun, float pivotAngle, float distance);

// The candidate to shoot: the preferred reachable part of the enemy nearest
// to `from` that has one; -1 when none can be hit.
int ChooseTarget(std::span<const AimCandidate> candidates, const GunReach& gun, Vec2 from);

}  // namespace ll
