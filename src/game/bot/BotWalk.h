#pragma once
// Where the bot's feet take it: back from what comes too close, on when
// nothing is in reach for a while. Plain numbers in, no game objects, so the
// rules can be tried on their own.
#include <span>

#include "engine/core/Math.h"

namespace ll {

// The distances and times the feet go by (the fight's tactics and the skill's late step back).
struct WalkRules {
    float walkBackBelow = 2.2f;  // units from the nearest enemy ahead that start a retreat
    float walkBackUntil = 3.6f;  // ... and end it
    float bossKeepAway = 3.4f;   // the same for a boss, whose strike reaches further
    float bossKeepUntil = 4.6f;
    float advanceAfter = 6;   // game seconds with nothing in reach before walking on
    float retreatDelay = 0;   // game seconds between a danger seen and the step back
    float stallAfter = 1.0f;  // game seconds a retreat may gain no ground before it ends
};

// What the feet see this frame.
struct WalkSight {
    float px = 0;                    // the player along the road
    std::span<const float> enemies;  // every living enemy's x (bosses among them)
    std::span<const float> bosses;   // the living bosses' x
    std::span<const Vec2> puddles;   // the x spans (x to y) of the poison puddles
    bool anyInReach = false;         // something the gun in hand can hit
    float quietFor = 0;              // game seconds without anything in reach
};

class BotWalk {
  public:
    // -1 back, 0 stand, 1 on, given what the feet do now (`walking`) at game time `now`.
    int Decide(const WalkSight& sight, const WalkRules& rules, int walking, double now);
    void Reset() { *this = BotWalk{}; }

  private:
    double retreatWantAt_ = -1;  // game time a retreat was first due (-1: none)
    float markX_ = 0;            // where the retreat last gained ground, and when
    double markAt_ = -1;
    bool stalled_ = false;  // a retreat that gained no ground ended here
    float stalledX_ = 0;
};

}  // namespace ll
