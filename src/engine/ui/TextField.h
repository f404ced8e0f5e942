#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace ll {

// One line of typed text. A click (or Enter on it when focused) starts the
// typing: the platform's text input comes on, typed characters go in at the
// caret, Backspace takes out the whole character before it (however many
// bytes its UTF-8 takes), Left and Right move the caret. Enter, Esc, a press
// elsewhere or the field going away end the typing; while it lasts the keys
// press nothing else and Esc is not a back key. `maxLength` caps the length
// in characters.
class TextField : public Selectable {
  public:
    Text* text = nullptr;     // shows the value, or the placeholder while empty
    std::string placeholder;  // shown while empty and not typing
    Color textColor = Color::White();
    Color placeholderColor{1, 1, 1, 0.45f};
    int maxLength = 32;
    static constexpr double CARET_BLINK = 0.5;  // seconds on, then off

    UIEvent<const std::string&> onEndEdit;

    const std::string& value() const { return value_; }
    // Replaces the value (cut to maxLength, control characters dropped); the caret goes to its end.
    void SetValue(std::string_view v);
    // Characters (code points) in the value, and the caret's place among them.
    int length() const;
    int caret() const { return caret_; }

    bool isEditing() const;
    void BeginEdit();
    void EndEdit();

    // The frame's typing while editing (the focus system calls it).
    void TakeInput();
    // The focus system ended the typing.
    void EditingEnded();

    void Start() override { Refresh(); }
    void Update() override;
    void OnDisable() override;

  protected:
    void Clicked() override { BeginEdit(); }

  private:
    void Insert(std::string_view utf8);
    void Refresh();
    std::string value_;
    int caret_ = 0;
    double blinkFrom_ = 0;
    std::string shown_;
};

}  // namespace ll
