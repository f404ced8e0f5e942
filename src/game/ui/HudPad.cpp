#include "game/ui/HudPad.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UIRect.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/UiBuilder.h"

namespace ll {

namespace {

PlayerInput* HudPlayerInput() {
    if (!GameManager::HasInstance()) return nullptr;
    Player* p = GameManager::Instance()->GetPlayer();
    return p ? p->GetCom<PlayerInput>() : nullptr;
}

// Face buttons in the colours printed on most pads; the rest a neutral grey.
Color PadGlyphColor(PadButton b) {
    switch (b) {
        case PadButton::A:
            return {0.22f, 0.68f, 0.25f, 1};
        case PadButton::B:
            return {0.82f, 0.2f, 0.18f, 1};
        case PadButton::X:
            return {0.2f, 0.42f, 0.85f, 1};
        case PadButton::Y:
            return {0.9f, 0.72f, 0.12f, 1};
        default:
            return {0.32f, 0.32f, 0.36f, 1};
    }
}

bool IsPadFaceButton(PadButton b) {
    return b == PadButton::A || b == PadButton::B || b == PadButton::X || b == PadButton::Y;
}

constexpr Vec2 PAD_PROMPT_SIZE{58, 40};
const Color PROMPT_KEY_PLATE{0.92f, 0.92f, 0.92f, 0.9f};
const Color PROMPT_KEY_TEXT{0.08f, 0.08f, 0.08f, 1};

}  // namespace

void AddPadButton(ScreenInGame* s, Node* control, PadButton button) {
    auto* k = control->AddComponent<KeyShortcut>();
    k->pad = button;
    k->allowed = [s] { return s->KeysLive(); };
}

const char* PadGlyph(PadButton b) {
    switch (b) {
        case PadButton::A:
            return "A";
        case PadButton::B:
            return "B";
        case PadButton::X:
            return "X";
        case PadButton::Y:
            return "Y";
        case PadButton::Back:
            return "\u25A3";  // the view button's two squares
        case PadButton::Start:
            return "\u2261";  // the menu button's three lines
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::LeftTrigger:
            return "LT";
        case PadButton::RightTrigger:
            return "RT";
        case PadButton::LeftStick:
            return "LS";
        case PadButton::RightStick:
            return "RS";
        case PadButton::DpadLeft:
        case PadButton::LeftStickLeft:
            return "\u25C0";
        case PadButton::DpadRight:
        case PadButton::LeftStickRight:
            return "\u25B6";
        case PadButton::DpadUp:
        case PadButton::LeftStickUp:
            return "\u25B2";
        case PadButton::DpadDown:
        case PadButton::LeftStickDown:
            return "\u25BC";
        default:
            return "";
    }
}

bool PadAimFire::Live() const {
    return screen && screen->KeysLive() && IsActiveAndEnabled() && CanvasGroup::ChainInteractable(GetNode());
}

void PadAimFire::LetGo() {
    if (!firing_) return;
    firing_ = false;
    if (auto* in = HudPlayerInput()) in->TouchUp(in->PadAimPoint());
}

void PadAimFire::Update() {
    PlayerInput* in = HudPlayerInput();
    if (!in) {
        firing_ = false;
        return;
    }
    const bool live = Live();
    // A pad unplugged in the middle of play pauses, so the player who held it
    // loses nothing while picking it up again.
    if (live && Gamepad::DisconnectedThisFrame() && Input::lastDevice() == InputDevice::Pad) {
        LetGo();
        screen->OnBtnPauseClick();
        return;
    }
    if (live) in->PadAim(Gamepad::RightStick());
    if (firing_) {
        // Covered or let go: the finger lifts, and firing again takes a new pull.
        if (!live || !Gamepad::GetButton(PadButton::RightTrigger))
            LetGo();
        else
            in->TouchDrag(in->PadAimPoint());
        return;
    }
    if (live && Gamepad::GetButtonDown(PadButton::RightTrigger)) {
        firing_ = true;
        in->TouchDown(in->PadAimPoint());
        if (!Gamepad::GetButton(PadButton::RightTrigger)) LetGo();  // pulled and let go in one frame
    }
}

void PadAimFire::OnDisable() {
    LetGo();
}

void ButtonPrompt::Refresh() {
    const bool pad = this->pad != PadButton::None && Input::lastDevice() == InputDevice::Pad;
    if (styled_ && pad == showsPad_) return;
    // Styled once its parts are set (the first call comes as it is added).
    styled_ = plate && label;
    showsPad_ = pad;
    if (label) {
        label->SetText(pad ? PadGlyph(this->pad) : keyText);
        label->color = pad ? Color::White() : PROMPT_KEY_TEXT;
    }
    if (plate) {
        plate->color = pad ? PadGlyphColor(this->pad) : PROMPT_KEY_PLATE;
        plate->cornerRadius = pad && IsPadFaceButton(this->pad) ? PAD_PROMPT_SIZE.y / 2 : 8;
    }
    // A control with no key shows its prompt for the pad alone.
    if (!pad && keyText.empty()) {
        if (plate) plate->color = Color(0, 0, 0, 0);
        if (label) label->SetText("");
    }
}

ButtonPrompt* AddButtonPrompt(UiBuilder& b, Node* control, Vec2 size, const std::string& keyText,
                              PadButton pad, Vec2 corner) {
    // Over a corner of the control, a little outside it so the icon stays clear.
    const Vec2 at{corner.x * (size.x / 2 - PAD_PROMPT_SIZE.x / 2 + 10),
                  corner.y * (size.y / 2 - PAD_PROMPT_SIZE.y / 2 + 10)};
    Node* n = b.Rect("Prompt", control, UiAnchor::CENTER, PAD_PROMPT_SIZE, at);
    auto* prompt = n->AddComponent<ButtonPrompt>();
    prompt->keyText = keyText;
    prompt->pad = pad;
    prompt->plate = b.Panel(n, PROMPT_KEY_PLATE, 8);
    prompt->label = b.Label(n, "Glyph", keyText, 24, true, UiAnchor::CENTER, PAD_PROMPT_SIZE, {},
                            TextAlign::Center, PROMPT_KEY_TEXT);
    // A badge is a label: a touch on it is a touch on the control around it.
    prompt->label->raycastTarget = false;
    prompt->Refresh();
    return prompt;
}

}  // namespace ll
