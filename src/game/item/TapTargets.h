#pragma once
#include "engine/core/Math.h"

namespace ll {

// Things on the road that a tap opens (gift boxes). A press that lands on one
// is theirs alone: the player does not also fire at the spot.
class ITapTarget {
  public:
    virtual ~ITapTarget() = default;
    // Takes the tap at `world` if it lands here.
    virtual bool TryTap(Vec2 world) = 0;
};

namespace TapTargets {
void Add(ITapTarget* target);
void Remove(ITapTarget* target);
// Offers the tap to each target in turn; true when one took it.
bool TapAt(Vec2 world);
}  // namespace TapTargets

}  // namespace ll
