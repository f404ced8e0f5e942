/*
 * Turns a key or pad button into a pointer that presses the control on the same node. Poll watches
 * the source: a new press that passes the checks sends Down, a held one may send Move, and letting
 * go sends Up through Release. held_ and at_ carry the press between frames, so that a Down is
 * paired with one Up at the last point sent.
 */
#include "engine/ui/KeyShortcut.h"

#include "engine/core/Node.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {

void KeyShortcut::OnEnable() {
    UISystem::Of(scene()).AddShortcut(this);
}

// Releases before unregistering: without Poll, nothing would notice the key going up and the
// control would stay pressed.
void KeyShortcut::OnDisable() {
    Release();
    UISystem::Of(scene()).RemoveShortcut(this);
}

bool KeyShortcut::SourceHeld() const {
    return pad != PadButton::None ? Gamepad::GetButton(pad) : Input::GetKey(key);
}

bool KeyShortcut::SourcePressed() const {
    return pad != PadButton::None ? Gamepad::GetButtonDown(pad) : Input::GetKeyDown(key);
}

// Worked out afresh for each event, so `key` and `pad` must not change during a press, or the Up
// would carry another id than its Down. The pad wins when both are set.
int64_t KeyShortcut::PointerId() const {
    return pad != PadButton::None ? PadPointerId(pad) : KeyPointerId(key);
}

bool KeyShortcut::PressPoint(Vec2& canvas) const {
    if (atMouse) {
        canvas = Input::viewport().WindowToCanvas(Input::mousePosition());
        return true;
    }
    auto* rect = node().GetComponent<UIRect>();
    if (!rect) return false;
    // Brings the rectangle up to date before its centre is read.
    rect->Refresh();
    canvas = (rect->CanvasMin() + rect->CanvasMax()) * 0.5f;
    return true;
}

void KeyShortcut::Send(PointerPhase phase, Vec2 canvas) {
    PointerEvent e;
    e.phase = phase;
    e.id = PointerId();
    e.canvas = canvas;
    e.window = Input::viewport().CanvasToWindow(canvas);
    InputSystem::Of(scene()).Dispatch(e);
}

void KeyShortcut::Release() {
    if (!held_) return;
    // Cleared before sending, so a handler that disables this component cannot cause a second Up.
    held_ = false;
    Send(PointerPhase::Up, at_);
}

void KeyShortcut::KeepFromFocus() const {
    NavAction a;
    if (pad != PadButton::None && Gamepad::NavStepOf(pad, a)) Input::ConsumeNav(a);
}

bool KeyShortcut::Poll() {
    if (key == Key::Unknown && pad == PadButton::None) return false;
    // A press under way is no longer tested against `allowed` or the hit test; those only gate new
    // presses.
    if (held_) {
        if (!SourceHeld()) {
            Release();
            return false;
        }
        KeepFromFocus();
        Vec2 c;
        // No Move is sent while the mouse rests.
        if (atMouse && PressPoint(c) && (c - at_).SqrLength() > 0) {
            at_ = c;
            Send(PointerPhase::Move, c);
        }
        return false;
    }
    if (!SourcePressed() || !IsActiveAndEnabled()) return false;
    if (auto* focus = scene().GetSystem<FocusSystem>(); focus && focus->editing()) return false;
    if (allowed && !allowed()) return false;
    Vec2 c;
    if (!PressPoint(c)) return false;
    // Only a press that a finger at that point would give this control.
    if (UISystem::Of(scene()).PressTarget(c) != GetNode()) return false;
    // Set before Down goes out, because a handler may disable this component at once. OnDisable
    // then finds the press and lifts it, and the check after Send sees that it is over.
    held_ = true;
    at_ = c;
    KeepFromFocus();
    Send(PointerPhase::Down, c);
    // Down and up within one frame: a tap.
    if (held_ && !SourceHeld()) Release();
    return true;
}

}  // namespace ll
