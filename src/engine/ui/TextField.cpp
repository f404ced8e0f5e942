/*
 * Edits a UTF-8 string at a caret counted in characters and mirrors it into a Text label. Whether
 * a field is being edited is held by the FocusSystem, not here: BeginEdit and EndEdit change it
 * there, and isEditing asks for it. TakeInput applies a frame's keys to the value, and Refresh
 * rebuilds what the label shows.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"

namespace ll {

int TextField::length() const {
    return Utf8::Length(value_);
}

void TextField::SetValue(std::string_view v) {
    // Emptying the value first gives Insert the full maxLength of room.
    value_.clear();
    caret_ = 0;
    Insert(v);
}

void TextField::Insert(std::string_view utf8) {
    const std::string clean = Utf8::Printable(utf8);
    // Room is in characters: with 30 of 32 used, a paste of 5 puts in 2. Utf8::Offset turns such
    // counts into the byte positions std::string needs.
    const int room = maxLength - length();
    if (room <= 0 || clean.empty()) return;
    const size_t take = Utf8::Offset(clean, room);
    value_.insert(Utf8::Offset(value_, caret_), clean, 0, take);
    caret_ += Utf8::Length(std::string_view(clean).substr(0, take));
    blinkFrom_ = Time::unscaledTime;
    Refresh();
}

bool TextField::isEditing() const {
    auto* f = GetNode() ? scene().GetSystem<FocusSystem>() : nullptr;
    return f && f->editing() == this;
}

void TextField::BeginEdit() {
    if (!IsInteractable() || isEditing()) return;
    FocusSystem& f = FocusSystem::Of(scene());
    f.SetFocus(this);
    f.SetEditing(this);
    caret_ = length();
    blinkFrom_ = Time::unscaledTime;
    Refresh();
}

void TextField::EndEdit() {
    // Without this check, disabling one field would end the typing in another.
    if (!isEditing()) return;
    scene().GetSystem<FocusSystem>()->SetEditing(nullptr);
}

void TextField::EditingEnded() {
    Refresh();
    onEndEdit.Invoke(value_);
}

void TextField::OnDisable() {
    EndEdit();
    Selectable::OnDisable();
}

void TextField::TakeInput() {
    if (!Input::frameText().empty()) Insert(Input::frameText());
    if (Input::GetKeyDown(Key::Backspace) && caret_ > 0) {
        const size_t to = Utf8::Offset(value_, caret_);
        // For "aé" with the caret at 2 the range is bytes 1 to 3, so both bytes of the é go.
        const size_t from = Utf8::Offset(value_, caret_ - 1);
        value_.erase(from, to - from);
        --caret_;
        blinkFrom_ = Time::unscaledTime;
    }
    if (Input::NavPressed(NavAction::Left) && caret_ > 0) --caret_;
    if (Input::NavPressed(NavAction::Right) && caret_ < length()) ++caret_;
    if (Input::NavPressed(NavAction::Left) || Input::NavPressed(NavAction::Right))
        blinkFrom_ = Time::unscaledTime;
    Refresh();
    // Enter keeps what was typed, Esc too (there is nothing to undo to). Space
    // is a navigation Accept as well, but here it is only a typed space.
    const bool enter = Input::NavPressed(NavAction::Accept) && !Input::GetKeyDown(Key::Space);
    if (enter || Input::NavPressed(NavAction::Back)) EndEdit();
}

void TextField::Update() {
    Selectable::Update();
    // The caret blinks with time alone, so the label needs rebuilding even without input.
    if (isEditing()) Refresh();
}

void TextField::Refresh() {
    if (!text) return;
    std::string shown;
    Color color = textColor;
    if (isEditing()) {
        // Time within a one-second cycle: 1.3 s after blinkFrom_ gives 0.3, bar shown; 1.7 gives
        // 0.7, a space. Resetting blinkFrom_ on a key makes the bar visible at once.
        const double t = std::fmod(Time::unscaledTime - blinkFrom_, 2 * CARET_BLINK);
        shown = value_;
        // The caret as a bar between characters; a space while blinked off
        // keeps the text from jumping.
        shown.insert(Utf8::Offset(value_, caret_), t < CARET_BLINK ? "|" : " ");
    } else if (value_.empty()) {
        shown = placeholder;
        color = placeholderColor;
    } else {
        shown = value_;
    }
    // Typed tags such as "<b>" must appear as written.
    text->richText = false;
    text->wrap = false;
    text->color = color;
    if (shown != shown_) {
        shown_ = shown;
        text->SetText(shown);
    }
}

}  // namespace ll
