#pragma once
// Keyboard and pad focus over the controls a finger could press now.
//
// A view exposes its buttons to focus by doing nothing special: every
// Selectable (Button, Toggle, TextField) registers itself while enabled, and
// it is a focus target exactly while a press at its centre would reach it:
// active, interactable, its groups catching touches and nothing drawn over
// it. So the focus stays on the top view (a popup covers the screen under
// it), skips hidden and switched-off buttons, and follows any view without a
// list of its own. Cells of a scroll list count while the list itself can be
// reached; focusing one scrolls it into view.
//
// `Selectable::focusable = false` keeps a control out. A FocusScope on a view
// says whether the focus may land in it by itself (see FocusScope).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace ll {

class Node;
class Selectable;
class TextField;

// Drawn above every canvas.
constexpr int FOCUS_RING_ORDER = 1 << 20;

// The nearest scope above a control decides whether the focus, when it has
// nowhere to be (the view it was on went away), lands on that control by
// itself. A level's HUD turns it off: a ring sitting on a button while the
// player fights helps nobody; the arrows still reach its buttons.
class FocusScope : public Component {
  public:
    bool autoFocus = true;
};

namespace UI {

// The canvas point where a pointer would press `node`: its rectangle's centre.
// False when a press there would reach something else (hidden, covered,
// switched off, outside its list's window).
bool ReachPoint(const Node* node, Vec2& canvasPoint);
// Presses and releases a control through the pointer path at its centre, as
// a finger's tap: its pressed look, its press and release lists and its click
// all run. False (and nothing done) when the control is out of reach or not
// interactable.
bool Tap(Selectable* control);

}  // namespace UI

// Runs after the UI's pointers and keys: moves the focus on the navigation
// steps of the frame (Input::NavPressed), presses the focused control on
// Accept, hands the frame's typing to a text field being edited, tracks the
// control under the mouse (hover) and draws the focus ring while the
// keyboard or a pad was used last.
class FocusSystem : public SceneSystem, public OverlayDrawer {
  public:
    static FocusSystem& Of(Scene& scene);
    int order() const override { return 10; }
    void PreUpdate() override;
    void OnNodeDestroyed(Node* node) override;
    int overlayOrder() const override { return FOCUS_RING_ORDER; }
    void DrawOverlay(Renderer& renderer) override;

    void Add(Selectable* s);
    void Remove(Selectable* s);

    Selectable* focused() const { return focus_; }
    // Focuses a control (scrolling its list to show it); null clears it and
    // the places it would come back to.
    void SetFocus(Selectable* s);
    // The ring shows while a focus is set and the keyboard or a pad was used last.
    bool RingVisible() const;
    // Whether a control can take the focus now (see the file comment).
    bool CanFocus(const Selectable* s) const;

    // The control under the mouse a click would reach, null when none.
    Node* hovered() const { return hovered_; }

    // The text field being typed into: it takes the frame's text and keeps
    // the navigation steps to itself; keys then press no shortcut.
    TextField* editing() const { return editing_; }
    void SetEditing(TextField* field);

  private:
    void UpdateHover();
    void Candidates(std::vector<Selectable*>& out) const;
    Selectable* Seed(bool autoOnly) const;
    Selectable* Nearest(Vec2 dir) const;
    bool Step(NavAction action);
    void KeepInView(Selectable* s);

    std::vector<Selectable*> all_;
    mutable std::vector<Selectable*> scratch_;
    Selectable* focus_ = nullptr;
    // Where the focus was, latest last: closing a popup brings it back.
    std::vector<Selectable*> history_;
    Node* hovered_ = nullptr;
    TextField* editing_ = nullptr;
};

}  // namespace ll
