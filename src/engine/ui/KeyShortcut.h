#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace ll {

// The pointer id a key presses with: apart from the mouse's and every finger's.
constexpr int64_t KeyPointerId(Key key) {
    return -0x10000 - static_cast<int64_t>(key);
}
// The pointer id a pad button presses with, apart from every key's.
constexpr int64_t PadPointerId(PadButton button) {
    return -0x20000 - static_cast<int64_t>(button);
}

// A key that presses the control on its node as a finger would: the key's
// down and up are a pointer's down and up on the control, through the same
// hit test and handlers. So a key does nothing while its control is hidden,
// switched off, cooling down or covered by anything that takes touches, and
// whatever the control does on a press, release and click, the key does too.
// A pad button does the same in place of the key: set `pad` instead.
class KeyShortcut : public Component {
  public:
    Key key = Key::Unknown;
    PadButton pad = PadButton::None;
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
    // A pad button pressing its control is not also a step of the focus (the
    // walk buttons sit on the d-pad and the stick, which step menus): the
    // press and its repeats while held are taken from the frame's navigation.
    void KeepFromFocus() const;
    bool SourceHeld() const;
    bool SourcePressed() const;
    int64_t PointerId() const;
    bool PressPoint(Vec2& canvas) const;
    void Send(PointerPhase phase, Vec2 canvas);
    bool held_ = false;
    Vec2 at_{};  // canvas point of the held press
};

}  // namespace ll
