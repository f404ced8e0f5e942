/*
 * Plays a gamepad by injecting events, while held_, left_ and right_ remember what was last sent
 * so that unchanged states are not sent again. Button changes pass through Send; a tap is a press
 * that the next Sync lifts.
 */
#include "game/bot/BotPad.h"

namespace ll {

void BotPad::Connect() {
    if (connected_) return;
    Gamepad::InjectConnected(true);
    connected_ = true;
}

void BotPad::Disconnect() {
    if (!connected_) return;
    Gamepad::InjectConnected(false);
    connected_ = false;
    // Only the bookkeeping is reset; no separate up events are sent.
    tapped_ = PadButton::None;
    rest_ = 0;
    for (bool& h : held_) h = false;
    left_ = right_ = {};
}

void BotPad::Send(PadButton button, bool down) {
    const int i = static_cast<int>(button);
    if (i >= PAD_BUTTON_COUNT) return;
    held_[i] = down;
    if (button == PadButton::LeftTrigger)
        Gamepad::InjectAxis(PadAxis::TriggerLeft, down ? 1.0f : 0.0f);
    else if (button == PadButton::RightTrigger)
        Gamepad::InjectAxis(PadAxis::TriggerRight, down ? 1.0f : 0.0f);
    else
        Gamepad::InjectButton(button, down);
}

bool BotPad::Tap(PadButton button) {
    if (Tapping() || IsHeld(button)) return false;
    Send(button, true);
    tapped_ = button;
    return true;
}

void BotPad::Hold(PadButton button, bool down) {
    if (IsHeld(button) == down) return;
    // Letting go of a tapped button ends the tap here, so Sync does not send a second up.
    if (tapped_ == button) tapped_ = PadButton::None;
    Send(button, down);
}

bool BotPad::IsHeld(PadButton button) const {
    const int i = static_cast<int>(button);
    return i < PAD_BUTTON_COUNT && held_[i];
}

void BotPad::LeftStick(Vec2 dir) {
    if (dir.x == left_.x && dir.y == left_.y) return;
    left_ = dir;
    // Devices report y down.
    Gamepad::InjectAxis(PadAxis::LeftX, dir.x);
    Gamepad::InjectAxis(PadAxis::LeftY, -dir.y);
}

void BotPad::RightStick(Vec2 dir) {
    if (dir.x == right_.x && dir.y == right_.y) return;
    right_ = dir;
    Gamepad::InjectAxis(PadAxis::RightX, dir.x);
    Gamepad::InjectAxis(PadAxis::RightY, -dir.y);
}

void BotPad::Sync() {
    // Counting down before lifting the tap keeps the new rest alive until the following Sync. A
    // tap on frame 10 is lifted on 11, when Tap still refuses, and the next may start on 12.
    if (rest_ > 0) --rest_;
    if (tapped_ == PadButton::None) return;
    Send(tapped_, false);
    tapped_ = PadButton::None;
    rest_ = 1;
}

void BotPad::ReleaseAll() {
    if (!connected_) return;
    Sync();
    for (int i = 0; i < PAD_BUTTON_COUNT; ++i)
        if (held_[i]) Send(static_cast<PadButton>(i), false);
    LeftStick({});
    RightStick({});
}

}  // namespace ll
