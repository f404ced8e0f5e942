#pragma once
// The in-game screen's gamepad: its buttons press the HUD's controls as a
// finger would, its right stick and trigger aim and fire through the touch
// area, and each control's prompt shows the key or the pad button for it.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace ll {

class ScreenInGame;
struct UiBuilder;

// The pad's button on a HUD control: a press of it is a finger on the
// control's centre (nothing when the control is hidden, off, cooling down or
// covered), and only while the screen's keys are live.
void AddPadButton(ScreenInGame* s, Node* control, PadButton button);

// The glyph printed for a pad button ("A", "RB", "LT", ...).
const char* PadGlyph(PadButton button);

// Sits on the touch area: the right stick aims, the right trigger is a finger
// held on the touch area at the pad's aim point (held, it keeps firing an
// automatic gun), both only while the touch area would take a finger. A pad
// unplugged while it was in use pauses the game.
class PadAimFire : public Component {
  public:
    ScreenInGame* screen = nullptr;

    bool IsFiring() const { return firing_; }
    void Update() override;
    void OnDisable() override;

  private:
    bool Live() const;
    void LetGo();
    bool firing_ = false;
};

// A small badge on a control naming what presses it from the device used
// last: the key for the keyboard and the pointer (a desktop player learns the
// keys), the pad's button while the pad was used last.
class ButtonPrompt : public Component {
  public:
    std::string keyText;
    PadButton pad = PadButton::None;
    Image* plate = nullptr;
    Text* label = nullptr;

    // What the badge shows now.
    bool ShowsPad() const { return showsPad_; }
    void Refresh();
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

  private:
    bool showsPad_ = false;
    bool styled_ = false;
};

// Puts a prompt on a corner of `control` (its rectangle `size`): -1 or 1 on
// each axis, top left by default.
ButtonPrompt* AddButtonPrompt(UiBuilder& b, Node* control, Vec2 size, const std::string& keyText,
                              PadButton pad, Vec2 corner = {-1, 1});

}  // namespace ll
