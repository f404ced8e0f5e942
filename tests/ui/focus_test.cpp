// Keyboard and pad focus over the controls a finger could press, the ring,
// and the hover look under the mouse.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/ui/Focus.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/ScrollList.h"
#include "ui_fixture.h"

namespace ll::test {

class FocusTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        // A 3 x 2 grid around the middle: top row a b c, bottom row d e f.
        const char* names[] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i) {
            Node* n = Box(names[i], {660.0f + 300 * (i % 3), 640.0f - 200 * (i / 3)}, {200, 120});
            auto* b = n->AddComponent<Button>();
            b->onClick.AddListener([this, i] { clicks.push_back(i); });
            buttons.push_back(b);
        }
        focus = &FocusSystem::Of(*scene);
        Frame();
    }

    void Nav(NavAction a) {
        Input::InjectNav(a);
        Input::SetLastDevice(InputDevice::Keyboard);
        Frame();
    }
    void Walk(const std::string& steps) {
        for (char c : steps)
            Nav(c == 'u'   ? NavAction::Up
                : c == 'd' ? NavAction::Down
                : c == 'l' ? NavAction::Left
                : c == 'r' ? NavAction::Right
                           : NavAction::Accept);
    }
    std::string Focused() const { return focus->focused() ? focus->focused()->node().name() : "-"; }
    static void MouseAt(Vec2 canvasPoint) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        const Vec2 w = Win(canvasPoint);
        e.motion.x = static_cast<Sint32>(w.x);
        e.motion.y = static_cast<Sint32>(w.y);
        Input::HandleSdlEvent(e, Input::viewport());
    }

    FocusSystem* focus = nullptr;
    std::vector<Button*> buttons;
    std::vector<int> clicks;
};

// The first step shows the focus on the control nearest the middle; later
// steps go to the nearest control in that direction, and stop at the edge.
TEST_F(FocusTest, ArrowsMoveToTheNearestControlInTheirDirection) {
    struct Case {
        const char* steps;
        const char* lands;
    } cases[] = {
        {"d", "b"},  // first step: only shows the focus
        {"dr", "c"},  {"drr", "c"}, {"dd", "e"},  {"ddu", "b"},
        {"ddl", "d"}, {"dlu", "a"}, {"drd", "f"}, {"dlll", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        focus->SetFocus(nullptr);
        Walk(c.steps);
        EXPECT_EQ(Focused(), c.lands);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, AcceptPressesTheFocusedControlThroughThePointerPath) {
    int downs = 0;
    buttons[2]->onPointerDown.AddListener([&](const PointerEventData&) { ++downs; });
    Walk("dr");
    ASSERT_EQ(Focused(), "c");
    Nav(NavAction::Accept);
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(downs, 1) << "the press list runs as for a finger";
    // With nothing focused, Accept only shows the focus.
    focus->SetFocus(nullptr);
    Nav(NavAction::Accept);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(Focused(), "b");
}

// Only what a finger could press now: not a switched-off, hidden or covered
// control; a focus whose control goes away moves to what is left.
TEST_F(FocusTest, SkipsWhatAFingerCouldNotPress) {
    buttons[2]->SetInteractable(false);                                      // c off
    buttons[5]->node().AddComponent<CanvasGroup>()->blocksRaycasts = false;  // f lets pointers through
    Box("Cover", CenterOf(&buttons[3]->node()), {60, 60});                   // over d's middle
    Walk("dr");
    EXPECT_EQ(Focused(), "b") << "c is off";
    Walk("dr");
    EXPECT_EQ(Focused(), "e") << "f is out of reach";
    Nav(NavAction::Left);
    EXPECT_EQ(Focused(), "a") << "d is covered: the next control that way";

    buttons[0]->node().SetActive(false);
    Frame();
    EXPECT_TRUE(Focused() == "b" || Focused() == "e")
        << "lands on a control nearest the middle, not " << Focused();
}

// A popup over the view takes the focus; once it goes, the focus returns to
// where it was.
TEST_F(FocusTest, FocusStaysOnTheTopViewAndComesBack) {
    Walk("dl");
    ASSERT_EQ(Focused(), "a");
    Node* popup = Box("Popup", {960, 540}, {1920, 1080});
    auto* ok = Box("Ok", {960, 300}, {200, 100}, nullptr)->AddComponent<Button>();
    ok->node().SetParent(popup, false);
    int okClicks = 0;
    ok->onClick.AddListener([&] { ++okClicks; });
    Frame();
    EXPECT_EQ(Focused(), "Ok") << "lands on the popup by itself while the keyboard is in use";
    Walk("lurd");
    EXPECT_EQ(Focused(), "Ok") << "nothing under the popup is reachable";
    Nav(NavAction::Accept);
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(clicks.empty());
    popup->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "a");
}

// A scope that does not take the focus by itself (the HUD in play) is still
// reached by the arrows.
TEST_F(FocusTest, AViewThatTakesNoFocusByItselfIsReachedByAStep) {
    canvasNode->AddComponent<FocusScope>()->autoFocus = false;
    Walk("dl");
    buttons[0]->node().SetActive(false);
    Frames(3);
    EXPECT_EQ(Focused(), "-");
    Nav(NavAction::Right);
    EXPECT_EQ(Focused(), "b");
}

// Space on the HUD is a control's own key: it does not press the focused
// control as well.
TEST_F(FocusTest, AKeyThatPressedItsOwnControlDoesNotPressTheFocusedOne) {
    auto* k = buttons[5]->node().AddComponent<KeyShortcut>();
    k->key = Key::Space;
    Walk("dl");
    TapKey(Key::Space);
    EXPECT_EQ(clicks, std::vector<int>{5});
    TapKey(Key::Return);
    EXPECT_EQ(clicks, (std::vector<int>{5, 0}));
}

TEST_F(FocusTest, TheRingShowsWhileTheKeyboardOrAPadWasUsedLast) {
    Walk("d");
    EXPECT_TRUE(focus->RingVisible());
    Input::SetLastDevice(InputDevice::Pad);
    EXPECT_TRUE(focus->RingVisible());
    MouseAt({100, 100});
    Frame();
    EXPECT_FALSE(focus->RingVisible()) << "the mouse moved";
    EXPECT_EQ(Focused(), "b") << "the focus itself stays for the next key";
}

// Stepping past the last visible cell scrolls the list; a focused cell is
// kept inside the list's window.
TEST_F(FocusTest, ListsScrollToKeepTheFocusedCellInView) {
    for (Button* b : buttons) b->node().SetActive(false);
    struct Rows : IScrollListSource {
        int GetCellCount() override { return 20; }
        Node* CreateCell(ScrollList& list, Node* parent) override {
            Node* n = list.scene().CreateNode("Cell", parent);
            n->AddComponent<UIRect>();
            n->AddComponent<Image>();
            n->AddComponent<Button>();
            return n;
        }
        void FillCell(Node* cell, int index) override { cell->SetName("Row" + std::to_string(index)); }
    } rows;
    Node* listNode = Box("List", {960, 540}, {600, 450});
    auto* list = listNode->AddComponent<ScrollList>();
    list->cellHeight = 100;
    list->spacing = 10;
    list->SetSource(&rows);
    Frame();
    Walk("d");
    EXPECT_EQ(Focused(), "Row2") << "the row nearest the middle";
    for (int i = 0; i < 10; ++i) Nav(NavAction::Down);
    EXPECT_EQ(Focused(), "Row12");
    auto* view = listNode->GetComponent<UIRect>();
    auto* cell = focus->focused()->node().GetComponent<UIRect>();
    view->Refresh();
    cell->Refresh();
    EXPECT_GE(cell->CanvasMin().y, view->CanvasMin().y - 0.5f);
    EXPECT_LE(cell->CanvasMax().y, view->CanvasMax().y + 0.5f);
    EXPECT_GT(list->scrollOffset(), 0);
    for (int i = 0; i < 30; ++i) Nav(NavAction::Up);
    EXPECT_EQ(Focused(), "Row0");
    EXPECT_EQ(list->scrollOffset(), 0);
}

// Under the mouse a control brightens, unless something covers it there or
// it is off; while held it shows its press instead.
TEST_F(FocusTest, HoverFollowsTheMouseOverReachableControls) {
    Button* b = buttons[1];
    auto* img = b->node().GetComponent<Image>();
    MouseAt(CenterOf(&b->node()));
    Frames(2);
    EXPECT_TRUE(b->IsHovered());
    EXPECT_EQ(img->stateTint, b->hoverColor);
    EXPECT_FALSE(buttons[0]->IsHovered());

    Press(CenterOf(&b->node()), MOUSE_POINTER_ID);
    Frames(2);
    EXPECT_EQ(img->stateTint, b->pressedColor);
    Release(CenterOf(&b->node()), MOUSE_POINTER_ID);
    Frames(2);

    b->SetInteractable(false);
    Frames(2);
    EXPECT_FALSE(b->IsHovered());
    b->SetInteractable(true);
    Box("Cover", CenterOf(&b->node()), {50, 50});
    Frames(2);
    EXPECT_FALSE(b->IsHovered());
    EXPECT_EQ(img->stateTint, b->normalColor);
}

}  // namespace ll::test
