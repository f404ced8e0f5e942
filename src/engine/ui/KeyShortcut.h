#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace ll {

// The pointer id a key presses with: apart from the mouse's and every finger's.
constexpr int64_t KeyPointerId(Key key) {
    return -0x10000 - static_cast<int64_t>(key);
}

// A key that presses the control on its node as a finger would: the key's
// down and up are a pointer's down and up on the control, through the same
// hit test and handlers. So a key does nothing while its control is hidden,
// switched off, cooling down or covered by anything that takes touches, and
// whatever the control does on a press, release and click, the key does too.
class KeyShortcut : public Component {
  public:
    Key key = Key::Unknown;
    // Press where the mouse is instead of at the control's centre, and follow
    // the mouse while held (a touch area); only when that point reaches the control.
    bool atMouse = false;
    // A further condition for a new press (empty: none).
    std::function<bool()> allowed;

    bool IsHeld() const { return held_; }
    // Lets go of a press it holds, as a lifted finger.
    void Release();

    void OnEnable() override;
    void OnDisable() override;
    // Once a frame, after the pointers of the frame (the UI system calls it).
    // True when its key pressed the control (or tried to) this frame. While a
    // text field is typed into, keys press nothing.
    bool Poll();

  private:
    bool PressPoint(Vec2& canvas) const;
    void Send(PointerPhase phase, Vec2 canvas);
    bool held_ = false;
    Vec2 at_{};  // canvas point of the held press
};

}  // namespace ll
