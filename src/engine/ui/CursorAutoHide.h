#pragma once
#include "engine/core/Math.h"

namespace ll {

// Hides the mouse cursor once the mouse has rested HIDE_AFTER seconds of real
// time during play, so it does not sit over the road; it comes back as soon
// as the mouse moves or play stops (a pause, a popup, a menu).
class CursorAutoHide {
  public:
    static constexpr double HIDE_AFTER = 2.0;

    // Once a frame; `playing` while the level's controls are live.
    void Tick(bool playing);
    bool hidden() const { return hidden_; }

  private:
    void Apply(bool hidden);
    Vec2 last_{};
    double movedAt_ = 0;
    bool hidden_ = false;
};

}  // namespace ll
