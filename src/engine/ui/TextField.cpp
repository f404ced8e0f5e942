#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"

namespace ll {

namespace Utf8 {

namespace {
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
// Bytes of the well-formed sequence starting at s[i], 0 when broken.
size_t SequenceAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!Continuation(static_cast<unsigned char>(s[i + k]))) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    return n;
}
}  // namespace

int Length(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t k = SequenceAt(s, i);
        i += k ? k : 1;
        ++n;
    }
    return n;
}

size_t Offset(std::string_view s, int index) {
    size_t i = 0;
    for (int n = 0; n < index && i < s.size(); ++n) {
        const size_t k = SequenceAt(s, i);
        i += k ? k : 1;
    }
    return i;
}

std::string Printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t k = SequenceAt(s, i);
        if (k == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        // C0 controls, DEL and the C1 controls (U+0080..U+009F: C2 80..C2 9F).
        const bool control = (k == 1 && (c < 0x20 || c == 0x7F)) ||
                             (k == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
        if (!control) out.append(s.substr(i, k));
        i += k;
    }
    return out;
}

}  // namespace Utf8

int TextField::length() const {
    return Utf8::Length(value_);
}

void TextField::SetValue(std::string_view v) {
    value_.clear();
    caret_ = 0;
    Insert(v);
}

void TextField::Insert(std::string_view utf8) {
    const std::string clean = Utf8::Printable(utf8);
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
    if (isEditing()) Refresh();
}

void TextField::Refresh() {
    if (!text) return;
    std::string shown;
    Color color = textColor;
    if (isEditing()) {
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
    text->richText = false;
    text->wrap = false;
    text->color = color;
    if (shown != shown_) {
        shown_ = shown;
        text->SetText(shown);
    }
}

}  // namespace ll
