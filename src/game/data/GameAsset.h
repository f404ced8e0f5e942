#pragma once
#include <string>

#include "engine/core/Math.h"

namespace ll {

// Base of the read-only configuration assets, looked up by type through the
// data manager.
class GameAsset {
  public:
    virtual ~GameAsset() = default;
};

// One colour band of a health bar: the colour shown while the health fraction
// is at most `rate` (and above the band before it).
struct HealthColor {
    Color color;
    float rate = 0;
};

}  // namespace ll
