#pragma once
// The bot's gamepad: its presses are injected pad events, queued like a real
// controller's and applied at the start of the next frame, so the HUD reads
// them exactly as it reads a pad in a player's hands.
#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"

namespace ll {

class BotPad {
  public:
    // Plugs the pad in (once); everything it holds is let go on unplugging.
    void Connect();
    void Disconnect();
    bool connected() const { return connected_; }

    // A short press: down now, up at the next Sync. A trigger button pulls
    // its trigger fully. False while an earlier tap is still down, and for a
    // frame after it (a release and a press in one frame would read as held on).
    bool Tap(PadButton button);
    bool Tapping() const { return tapped_ != PadButton::None || rest_ > 0; }
    // Holds or lets go of a button (a trigger button pulls its trigger).
    void Hold(PadButton button, bool down);
    bool IsHeld(PadButton button) const;
    // A stick pushed along `dir` (y up, length up to 1); zero centres it.
    void LeftStick(Vec2 dir);
    void RightStick(Vec2 dir);
    Vec2 leftStick() const { return left_; }

    // Call once a frame before deciding anything.
    void Sync();
    void ReleaseAll();

  private:
    void Send(PadButton button, bool down);
    bool connected_ = false;
    PadButton tapped_ = PadButton::None;
    int rest_ = 0;  // Syncs to wait before the next tap
    bool held_[PAD_BUTTON_COUNT] = {};
    Vec2 left_{}, right_{};
};

}  // namespace ll
