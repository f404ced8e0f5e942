// A single-line text field typed into through the input queue: UTF-8 in,
// a character out per Backspace, the length cap, and the keys it keeps.
#include <string>

#include "engine/ui/Focus.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/TextField.h"
#include "ui_fixture.h"

namespace ll::test {

class TextFieldTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        Node* n = Box("Field", {960, 540}, {700, 120});
        label = Box("Label", {0, 0}, {660, 100}, n)->AddComponent<Text>();
        field = n->AddComponent<TextField>();
        field->text = label;
        field->placeholder = "Say something";
        field->maxLength = 8;
        // A control with a letter key of its own, clear of the field.
        Node* b = Box("Button", {300, 200}, {120, 120});
        button = b->AddComponent<Button>();
        button->onClick.AddListener([this] { ++buttonClicks; });
        b->AddComponent<KeyShortcut>()->key = Key::R;
        Frame();
    }
    void Type(const std::string& utf8) {
        Input::InjectText(utf8);
        Frame();
    }
    void Key1(Key k) {
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        Frame();
    }

    Text* label = nullptr;
    TextField* field = nullptr;
    Button* button = nullptr;
    int buttonClicks = 0;
};

TEST_F(TextFieldTest, AClickStartsTypingAndTheTextGoesInAtTheCaret) {
    EXPECT_EQ(label->text, "Say something");
    Type("ignored");
    EXPECT_EQ(field->value(), "") << "no typing before the field is entered";
    Tap(field->GetNode());
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(Input::textInput());
    Type("héllo");
    EXPECT_EQ(field->value(), "héllo");
    Key1(Key::Left);
    Key1(Key::Left);
    Type("✓");
    EXPECT_EQ(field->value(), "hél✓lo");
    EXPECT_EQ(field->caret(), 4);
}

// Backspace takes one character whatever its UTF-8 length; the cap counts
// characters, not bytes; control characters and broken sequences stay out.
TEST_F(TextFieldTest, BackspaceAndTheCapWorkInCharacters) {
    Tap(field->GetNode());
    Type("a€😀");
    EXPECT_EQ(field->length(), 3);
    Key1(Key::Backspace);
    EXPECT_EQ(field->value(), "a€");
    Key1(Key::Backspace);
    EXPECT_EQ(field->value(), "a");
    Type(std::string("b\tc\x01\xff\xc3") + "d");
    EXPECT_EQ(field->value(), "abcd");
    Type("éééééééé");
    EXPECT_EQ(field->value(), "abcdéééé") << "cut at 8 characters";
    Key1(Key::Backspace);
    EXPECT_EQ(field->value(), "abcdééé");
}

// Enter and Esc end the typing and keep the text; Esc is then not a back key
// and Enter presses nothing else. Space is a space.
TEST_F(TextFieldTest, EnterAndEscEndTheTypingAndGoNoFurther) {
    for (Key end : {Key::Return, Key::Escape}) {
        SCOPED_TRACE(static_cast<int>(end));
        field->SetValue("");
        Tap(field->GetNode());
        Input::InjectKey(Key::Space, true);
        Input::InjectText(" ");
        Frame();
        Input::InjectKey(Key::Space, false);
        Type("x");
        ASSERT_TRUE(field->isEditing()) << "Space is typed, not an Accept";
        Input::InjectKey(end, true);
        Frame();
        EXPECT_FALSE(field->isEditing());
        EXPECT_FALSE(Input::NavPressed(NavAction::Back)) << "nobody else sees the step";
        EXPECT_FALSE(Input::NavPressed(NavAction::Accept));
        Input::InjectKey(end, false);
        Frame();
        EXPECT_EQ(field->value(), " x");
        EXPECT_FALSE(Input::textInput());
    }
}

// While typing, a letter is a letter: its key presses no control.
TEST_F(TextFieldTest, TypedKeysPressNothing) {
    Key1(Key::R);
    ASSERT_EQ(buttonClicks, 1);
    Tap(field->GetNode());
    Key1(Key::R);
    Type("r");
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(field->value(), "r");
    // A press elsewhere ends the typing.
    Tap(&button->node());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(buttonClicks, 2);
}

// The keyboard alone gets in: the focus reaches the field and Enter opens it.
TEST_F(TextFieldTest, EnterOnTheFocusedFieldStartsTyping) {
    FocusSystem::Of(*scene).SetFocus(field);
    Key1(Key::Return);
    EXPECT_TRUE(field->isEditing());
    Type("ok");
    EXPECT_EQ(field->value(), "ok");
    field->node().SetActive(false);
    Frame();
    EXPECT_FALSE(Input::textInput()) << "a hidden field stops the typing";
}

}  // namespace ll::test
