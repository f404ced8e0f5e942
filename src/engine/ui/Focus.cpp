#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {

namespace {

// The focus presses with a pointer of its own, apart from the mouse, the
// fingers, the keys (-0x10000...) and the pad buttons (-0x20000...).
constexpr int64_t FOCUS_POINTER_ID = -0x30000;
// The ring: a band this far outside the control, this thick (canvas units).
constexpr float RING_GAP = 8;
constexpr float RING_WIDTH = 6;
const Color RING_COLOR{1.0f, 0.84f, 0.2f, 1};
// Views stack a few deep at most (screen, popup, a popup over it).
constexpr size_t HISTORY = 8;

bool RectOf(const Node* n, Vec2& lo, Vec2& hi) {
    auto* r = n ? n->GetComponent<UIRect>() : nullptr;
    if (!r) return false;
    r->Refresh();
    lo = r->CanvasMin();
    hi = r->CanvasMax();
    return true;
}

// The nearest list above a node (a cell's), or null.
ScrollList* ListAbove(const Node* n) {
    for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent())
        if (auto* l = p->GetComponent<ScrollList>(); l && l->IsActiveAndEnabled()) return l;
    return nullptr;
}

bool Inside(const Node* n, const Node* root) {
    return n && (n == root || n->IsChildOf(root));
}

}  // namespace

namespace UI {

bool ReachPoint(const Node* node, Vec2& canvasPoint) {
    Vec2 lo, hi;
    if (!node || !node->activeInHierarchy() || !RectOf(node, lo, hi)) return false;
    canvasPoint = (lo + hi) * 0.5f;
    auto* ui = node->scene().GetSystem<UISystem>();
    return ui && ui->PressTarget(canvasPoint) == node;
}

bool Tap(Selectable* control) {
    Vec2 at;
    if (!control || !control->IsInteractable() || !ReachPoint(control->GetNode(), at)) return false;
    InputSystem& input = InputSystem::Of(control->scene());
    PointerEvent e;
    e.id = FOCUS_POINTER_ID;
    e.canvas = at;
    e.window = Input::viewport().CanvasToWindow(at);
    e.phase = PointerPhase::Down;
    input.Dispatch(e);
    e.phase = PointerPhase::Up;
    input.Dispatch(e);
    return true;
}

}  // namespace UI

FocusSystem& FocusSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<FocusSystem>()) return *s;
    auto* s = scene.AddSystem<FocusSystem>();
    OverlaySystem::Of(scene).Add(s);
    return *s;
}

void FocusSystem::Add(Selectable* s) {
    if (std::find(all_.begin(), all_.end(), s) == all_.end()) all_.push_back(s);
}

void FocusSystem::Remove(Selectable* s) {
    std::erase(all_, s);
    if (focus_ == s) focus_ = nullptr;
    std::erase(history_, s);
    if (editing_ && static_cast<Selectable*>(editing_) == s) SetEditing(nullptr);
}

void FocusSystem::OnNodeDestroyed(Node* node) {
    std::erase_if(all_, [&](Selectable* s) { return Inside(s->GetNode(), node); });
    if (focus_ && Inside(focus_->GetNode(), node)) focus_ = nullptr;
    std::erase_if(history_, [&](Selectable* s) { return Inside(s->GetNode(), node); });
    if (editing_ && Inside(editing_->GetNode(), node)) SetEditing(nullptr);
    if (hovered_ && Inside(hovered_, node)) hovered_ = nullptr;
}

bool FocusSystem::RingVisible() const {
    return focus_ && Input::lastDevice() != InputDevice::Pointer;
}

bool FocusSystem::CanFocus(const Selectable* s) const {
    if (!s || !s->focusable || !s->IsInteractable()) return false;
    // A hidden view's controls are out at once, before any hit test.
    if (!CanvasGroup::ChainBlocksRaycasts(s->GetNode())) return false;
    Vec2 at;
    if (UI::ReachPoint(s->GetNode(), at)) return true;
    // A cell scrolled (partly) out of its list's window: reachable while a
    // press on the list where the cell would enter reaches the same list.
    ScrollList* list = ListAbove(s->GetNode());
    Vec2 lo, hi, cellLo, cellHi;
    if (!list || !RectOf(list->GetNode(), lo, hi) || !RectOf(s->GetNode(), cellLo, cellHi)) return false;
    const Vec2 c = (cellLo + cellHi) * 0.5f;
    const Vec2 edge{Clamp(c.x, lo.x + 1, hi.x - 1), Clamp(c.y, lo.y + 1, hi.y - 1)};
    auto* ui = s->scene().GetSystem<UISystem>();
    Node* there = ui ? ui->PressTarget(edge) : nullptr;
    if (!there) {
        // Between cells the list's own backdrop takes the press.
        Graphic* g = ui ? ui->Raycast(edge) : nullptr;
        there = g ? g->GetNode() : nullptr;
    }
    return Inside(there, list->GetNode());
}

void FocusSystem::Candidates(std::vector<Selectable*>& out) const {
    out.clear();
    for (Selectable* s : all_)
        if (CanFocus(s)) out.push_back(s);
}

Selectable* FocusSystem::Seed(bool autoOnly) const {
    auto allowed = [autoOnly](const Selectable* s) {
        if (!autoOnly) return true;
        auto* scope = s->node().GetComponentInParent<FocusScope>();
        return !scope || scope->autoFocus;
    };
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (allowed(*it) && CanFocus(*it)) return *it;
    // The control nearest the middle of the screen: on a popup its main
    // buttons, on a list its middle rather than a corner.
    const Vec2 middle{CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2};
    Selectable* best = nullptr;
    float bestD = 0;
    for (Selectable* s : all_) {
        // The scope first: it is cheaper than the hit test.
        if (!allowed(s) || !CanFocus(s)) continue;
        Vec2 lo, hi;
        RectOf(s->GetNode(), lo, hi);
        const float d = Vec2::Distance((lo + hi) * 0.5f, middle);
        if (!best || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    return best;
}

Selectable* FocusSystem::Nearest(Vec2 dir) const {
    Vec2 lo, hi;
    if (!RectOf(focus_->GetNode(), lo, hi)) return nullptr;
    const Vec2 from = (lo + hi) * 0.5f;
    const Vec2 across{std::fabs(dir.y), std::fabs(dir.x)};
    Candidates(scratch_);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : scratch_) {
        if (s == focus_) continue;
        Vec2 clo, chi;
        RectOf(s->GetNode(), clo, chi);
        const Vec2 to = (clo + chi) * 0.5f;
        const Vec2 d = to - from;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;  // not in that direction
        // The gap between the two rectangles across the step; 0 when they
        // overlap there (a row or a column), so those win over diagonals.
        const float gap = across.x > 0 ? std::max({0.0f, clo.x - hi.x, lo.x - chi.x})
                                       : std::max({0.0f, clo.y - hi.y, lo.y - chi.y});
        const float offset = std::fabs(d.x * across.x + d.y * across.y);
        const float score = along + 3 * gap + 0.25f * offset;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

void FocusSystem::KeepInView(Selectable* s) {
    ScrollList* list = s ? ListAbove(s->GetNode()) : nullptr;
    Vec2 lo, hi, cellLo, cellHi;
    if (!list || !RectOf(list->GetNode(), lo, hi) || !RectOf(s->GetNode(), cellLo, cellHi)) return;
    // Canvas y is up; the list's offset grows downwards.
    if (cellHi.y > hi.y)
        list->SetScrollOffset(list->scrollOffset() - (cellHi.y - hi.y));
    else if (cellLo.y < lo.y)
        list->SetScrollOffset(list->scrollOffset() + (lo.y - cellLo.y));
}

void FocusSystem::SetFocus(Selectable* s) {
    if (s && !s->focusable) return;
    focus_ = s;
    if (!s) history_.clear();  // cleared on purpose: nothing to come back to
    if (s) {
        std::erase(history_, s);
        history_.push_back(s);
        if (history_.size() > HISTORY) history_.erase(history_.begin());
        KeepInView(s);
    }
}

bool FocusSystem::Step(NavAction action) {
    Vec2 dir;
    switch (action) {
        case NavAction::Up:
            dir = {0, 1};
            break;
        case NavAction::Down:
            dir = {0, -1};
            break;
        case NavAction::Left:
            dir = {-1, 0};
            break;
        case NavAction::Right:
            dir = {1, 0};
            break;
        default:
            return false;
    }
    Selectable* next = Nearest(dir);
    if (!next && dir.y != 0) {
        // At the edge of a list's window: scroll one row on and look again.
        if (ScrollList* list = ListAbove(focus_->GetNode())) {
            const float before = list->scrollOffset();
            list->SetScrollOffset(before - dir.y * (list->cellHeight + list->spacing));
            if (list->scrollOffset() != before) next = Nearest(dir);
        }
    }
    if (next) SetFocus(next);
    return next != nullptr;
}

void FocusSystem::SetEditing(TextField* field) {
    if (editing_ == field) return;
    TextField* was = editing_;
    editing_ = field;
    Input::SetTextInput(field != nullptr);
    if (was) was->EditingEnded();
}

void FocusSystem::UpdateHover() {
    hovered_ = nullptr;
    if (Input::lastDevice() != InputDevice::Pointer) return;
    auto* ui = scene ? scene->GetSystem<UISystem>() : nullptr;
    if (!ui) return;
    // A finger or the mouse held down shows its press, not a hover elsewhere.
    for (const PointerState& p : Input::pointers())
        if (!p.releasedThisFrame) return;
    hovered_ = ui->PressTarget(Input::viewport().WindowToCanvas(Input::mousePosition()));
}

void FocusSystem::PreUpdate() {
    UpdateHover();

    if (editing_) {
        Vec2 at;
        if (!editing_->IsInteractable() || !UI::ReachPoint(editing_->GetNode(), at)) {
            SetEditing(nullptr);
        } else {
            // A press anywhere else ends the typing (the press goes on as usual).
            for (const PointerState& p : Input::pointers())
                if (p.pressedThisFrame && p.id != FOCUS_POINTER_ID) {
                    auto* ui = scene->GetSystem<UISystem>();
                    if (!ui || ui->PressTarget(p.canvas) != editing_->GetNode()) SetEditing(nullptr);
                    break;
                }
        }
        if (editing_) {
            editing_->TakeInput();
            for (int a = 0; a < NAV_ACTION_COUNT; ++a) Input::ConsumeNav(static_cast<NavAction>(a));
            return;
        }
    }

    // Its view went away or something covers it.
    if (focus_ && !CanFocus(focus_)) focus_ = nullptr;

    bool step = false;
    for (NavAction a : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right, NavAction::Accept})
        step = step || Input::NavPressed(a);
    if (!focus_) {
        // While the keyboard or a pad is in use the focus lands on the top
        // view by itself, where that view allows it; a step lands it
        // anywhere. Either way the step only shows where it is.
        if (step || Input::lastDevice() != InputDevice::Pointer)
            if (Selectable* s = Seed(!step)) SetFocus(s);
        return;
    }
    for (NavAction a : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right})
        if (Input::NavPressed(a)) Step(a);
    if (Input::NavPressed(NavAction::Accept)) {
        // A key bound to a control of its own (Space on the HUD) pressed
        // that control; it does not press the focused one as well.
        auto* ui = scene->GetSystem<UISystem>();
        if (!(ui && ui->ShortcutPressedThisFrame())) {
            KeepInView(focus_);
            UI::Tap(focus_);
        }
    }
}

void FocusSystem::DrawOverlay(Renderer& renderer) {
    if (!RingVisible() || !CanFocus(focus_)) return;
    Vec2 lo, hi;
    if (!RectOf(focus_->GetNode(), lo, hi)) return;
    const Viewport& v = renderer.viewport();
    // Canvas y is up, the window's down: the canvas top-left is the window's.
    const Vec2 a = v.CanvasToWindow({lo.x - RING_GAP, hi.y + RING_GAP});
    const Vec2 b = v.CanvasToWindow({hi.x + RING_GAP, lo.y - RING_GAP});
    const float t = std::max(2.0f, RING_WIDTH * v.CanvasScale());
    const float w = b.x - a.x, h = b.y - a.y;
    renderer.FillRect({a.x - t, a.y - t, w + 2 * t, t}, RING_COLOR);
    renderer.FillRect({a.x - t, b.y, w + 2 * t, t}, RING_COLOR);
    renderer.FillRect({a.x - t, a.y, t, h}, RING_COLOR);
    renderer.FillRect({b.x, a.y, t, h}, RING_COLOR);
}

}  // namespace ll
