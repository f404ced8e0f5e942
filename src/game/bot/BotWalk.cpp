#include "game/bot/BotWalk.h"

#include <algorithm>
#include <cmath>

namespace ll {

namespace {

// Units a retreat must gain to count as getting away, and the feet must move
// after a stalled one before another may start.
constexpr float RETREAT_GAIN = 0.25f;

// The nearest of `xs` ahead of (or level with) px; one behind is not left
// behind by a step back, that only walks into it.
float NearestAhead(std::span<const float> xs, float px) {
    float nearest = 1e9f;
    for (float x : xs)
        if (x >= px) nearest = std::min(nearest, x - px);
    return nearest;
}

}  // namespace

int BotWalk::Decide(const WalkSight& s, const WalkRules& r, int walking, double now) {
    const bool back = walking < 0;
    bool inPuddle = false;
    for (Vec2 span : s.puddles) inPuddle = inPuddle || (s.px >= span.x - 0.3f && s.px <= span.y + 0.3f);
    int want = 0;
    if (inPuddle || NearestAhead(s.bosses, s.px) < (back ? r.bossKeepUntil : r.bossKeepAway) ||
        NearestAhead(s.enemies, s.px) < (back ? r.walkBackUntil : r.walkBackBelow)) {
        want = -1;
    } else if (NearestAhead(s.enemies, s.px) < 1e9f && !s.anyInReach &&
               (walking > 0 || s.quietFor > r.advanceAfter)) {
        // Everything alive ahead is out of reach for a while: go and find it
        // (walking on from one behind never brings it in front).
        want = 1;
    }

    // A retreat against the road's end (or a body in the way) gets nowhere: a
    // person stops pressing back and fights where they stand, and steps back
    // again only once they have moved from there.
    if (stalled_ && std::fabs(s.px - stalledX_) > RETREAT_GAIN) stalled_ = false;
    if (want < 0 && back) {
        if (markAt_ < 0 || s.px < markX_ - RETREAT_GAIN) {
            markX_ = s.px;
            markAt_ = now;
        } else if (now - markAt_ > r.stallAfter) {
            stalled_ = true;
            stalledX_ = s.px;
        }
    } else {
        markAt_ = -1;
    }
    if (want < 0 && stalled_) want = 0;

    // A person sees the danger a moment late and keeps doing what they were doing till then.
    if (r.retreatDelay > 0) {
        if (want >= 0) {
            retreatWantAt_ = -1;
        } else if (walking >= 0) {
            if (retreatWantAt_ < 0) retreatWantAt_ = now;
            if (now - retreatWantAt_ < r.retreatDelay) want = walking;
        }
    }
    return want;
}

}  // namespace ll
