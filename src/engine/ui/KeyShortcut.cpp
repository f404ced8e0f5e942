#include "engine/ui/KeyShortcut.h"

#include "engine/core/Node.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {

void KeyShortcut::OnEnable() {
    UISystem::Of(scene()).AddShortcut(this);
}

void KeyShortcut::OnDisable() {
    Release();
    UISystem::Of(scene()).RemoveShortcut(this);
}

bool KeyShortcut::PressPoint(Vec2& canvas) const {
    if (atMouse) {
        canvas = Input::viewport().WindowToCanvas(Input::mousePosition());
        return true;
    }
    auto* rect = node().GetComponent<UIRect>();
    if (!rect) return false;
    rect->Refresh();
    canvas = (rect->CanvasMin() + rect->CanvasMax()) * 0.5f;
    return true;
}

void KeyShortcut::Send(PointerPhase phase, Vec2 canvas) {
    PointerEvent e;
    e.phase = phase;
    e.id = KeyPointerId(key);
    e.canvas = canvas;
    e.window = Input::viewport().CanvasToWindow(canvas);
    InputSystem::Of(scene()).Dispatch(e);
}

void KeyShortcut::Release() {
    if (!held_) return;
    held_ = false;
    Send(PointerPhase::Up, at_);
}

bool KeyShortcut::Poll() {
    if (key == Key::Unknown) return false;
    if (held_) {
        if (!Input::GetKey(key)) {
            Release();
            return false;
        }
        Vec2 c;
        if (atMouse && PressPoint(c) && (c - at_).SqrLength() > 0) {
            at_ = c;
            Send(PointerPhase::Move, c);
        }
        return false;
    }
    if (!Input::GetKeyDown(key) || !IsActiveAndEnabled()) return false;
    if (auto* focus = scene().GetSystem<FocusSystem>(); focus && focus->editing()) return false;
    if (allowed && !allowed()) return false;
    Vec2 c;
    if (!PressPoint(c)) return false;
    // Only a press that a finger at that point would give this control.
    if (UISystem::Of(scene()).PressTarget(c) != GetNode()) return false;
    held_ = true;
    at_ = c;
    Send(PointerPhase::Down, c);
    // Down and up within one frame: a tap.
    if (held_ && !Input::GetKey(key)) Release();
    return true;
}

}  // namespace ll
