/*
 * Runs the scene's canvases, fades, shortcuts and pointers. A press is tested against the canvases
 * from the top, and the track it leaves in pointers_ ties later moves and the release to the nodes
 * found then. Handlers and callbacks can change these lists while they run, so the code hands out
 * copies, looks tracks up again, or finishes its own step before calling out. The lists hold plain
 * pointers, which OnNodeDestroyed clears for a node and all below it.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyShortcut.h"

namespace ll {

// Created on first use, so callers need no set-up step.
UISystem& UISystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<UISystem>()) return *s;
    return *scene.AddSystem<UISystem>();
}

void UISystem::AddCanvas(Canvas* c) {
    // Without a scene the hook is tried again at the next canvas. With one it is tried once: an
    // interceptor that is already set stays, and hooked_ is set either way.
    if (!hooked_ && scene) {
        InputSystem& input = InputSystem::Of(*scene);
        if (!input.interceptor()) input.SetInterceptor(this);
        hooked_ = true;
    }
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

const std::vector<Canvas*>& UISystem::CanvasesTopFirst() const {
    // Copied in reverse so that the last added comes first among equals. Canvases A, B and C with
    // orders 0, 10 and 0 become C, B, A here and B, C, A after the sort.
    topFirst_.assign(canvases_.rbegin(), canvases_.rend());
    // Insertion sort: stable, in place (std::stable_sort takes a buffer), and
    // there are only a few canvases.
    for (size_t i = 1; i < topFirst_.size(); ++i) {
        Canvas* c = topFirst_[i];
        size_t j = i;
        // The strict comparison keeps equal orders as they are; with <= they would swap back to
        // the order of adding.
        for (; j > 0 && topFirst_[j - 1]->sortOrder < c->sortOrder; --j) topFirst_[j] = topFirst_[j - 1];
        topFirst_[j] = c;
    }
    return topFirst_;
}

Graphic* UISystem::Raycast(Vec2 p) const {
    for (Canvas* c : CanvasesTopFirst()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (Graphic* g = c->Raycast(p)) return g;
    }
    return nullptr;
}

namespace {

// The node a press on `hit` reaches: the nearest press handler up to its canvas.
Node* PressHandlerOf(Graphic* hit, Node* canvasNode) {
    Node* n = hit->GetNode();
    Node* press = FindUIHandler<IPointerDownHandler>(n, canvasNode);
    // A node that handles clicks but not presses still counts as pressed, which PointerUp needs to
    // find its click.
    return press ? press : FindUIHandler<IPointerClickHandler>(n, canvasNode);
}

}  // namespace

Node* UISystem::PressTarget(Vec2 p) const {
    for (Canvas* c : CanvasesTopFirst()) {
        if (!c->IsActiveAndEnabled()) continue;
        // The first canvas hit settles it, even when the answer is null: a graphic without a
        // handler still covers the canvases below.
        if (Graphic* g = c->Raycast(p)) return PressHandlerOf(g, c->GetNode());
    }
    return nullptr;
}

void UISystem::AddShortcut(KeyShortcut* s) {
    if (std::find(shortcuts_.begin(), shortcuts_.end(), s) == shortcuts_.end()) shortcuts_.push_back(s);
}

void UISystem::RemoveShortcut(KeyShortcut* s) {
    std::erase(shortcuts_, s);
}

void UISystem::PreUpdate() {
    // A press may enable or disable shortcuts: poll a copy, skipping the gone.
    polling_.assign(shortcuts_.begin(), shortcuts_.end());
    shortcutPressed_ = false;
    // Poll stands before the || so that a shortcut is polled even after another one has already
    // pressed its control.
    for (KeyShortcut* s : polling_)
        if (std::find(shortcuts_.begin(), shortcuts_.end(), s) != shortcuts_.end())
            shortcutPressed_ = s->Poll() || shortcutPressed_;
}

// Stopping first keeps a group to one fade, so two cannot pull its alpha apart. The new fade
// starts from the alpha reached so far, and the callback of the one it replaces is dropped without
// being called.
void UISystem::StartFade(CanvasGroup& g, float to, float duration, std::function<void()> onComplete) {
    StopFades(g);
    // Handled apart because PostLateUpdate divides by the duration.
    if (duration <= 0) {
        g.alpha = to;
        if (onComplete) onComplete();
        return;
    }
    fades_.push_back({&g, g.alpha, to, duration, 0, std::move(onComplete)});
}

// Leaves alpha where the fade had brought it.
void UISystem::StopFades(const CanvasGroup& g) {
    std::erase_if(fades_, [&](const Fade& f) { return f.group == &g; });
}

bool UISystem::IsFading(const CanvasGroup& g) const {
    return std::any_of(fades_.begin(), fades_.end(), [&](const Fade& f) { return f.group == &g; });
}

void UISystem::PostLateUpdate() {
    // Callbacks may start or stop fades: finish the step first, then call them.
    std::vector<std::function<void()>> done;
    float dt = Time::unscaledDeltaTime;
    for (auto it = fades_.begin(); it != fades_.end();) {
        it->elapsed += dt;
        float t = Clamp01(it->elapsed / it->duration);
        // A fade from 0.3 to 1 over 0.5 seconds is at t = 0.5 after 0.25 seconds, which gives
        // 0.65. The clamp on t makes the last step land on the target.
        it->group->alpha = Lerp(it->from, it->to, t);
        if (t >= 1) {
            // Moved out before the erase below destroys the fade.
            if (it->onComplete) done.push_back(std::move(it->onComplete));
            it = fades_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& f : done) f();
}

void UISystem::OnNodeDestroyed(Node* node) {
    auto inside = [node](const Node* n) { return n && (n == node || n->IsChildOf(node)); };
    std::erase_if(fades_, [&](const Fade& f) { return inside(f.group->GetNode()); });
    std::erase_if(canvases_, [&](Canvas* c) { return inside(c->GetNode()); });
    std::erase_if(shortcuts_, [&](KeyShortcut* k) { return inside(k->GetNode()); });
    // The tracks stay, with their dead nodes nulled, so the pointer's release still finds its
    // track and ends normally.
    for (auto& p : pointers_) {
        if (inside(p.data.pressed)) p.data.pressed = nullptr;
        if (inside(p.data.dragging)) p.data.dragging = nullptr;
        if (inside(p.dragCandidate)) p.dragCandidate = nullptr;
        if (inside(p.canvasNode)) p.canvasNode = nullptr;
    }
}

// The result points into pointers_, so it goes stale once a handler adds or removes a track; look
// it up again after calling one.
UISystem::PointerTrack* UISystem::Track(int64_t id) {
    for (auto& p : pointers_)
        if (p.data.pointerId == id) return &p;
    return nullptr;
}

bool UISystem::PointerDown(const PointerEvent& e) {
    Graphic* hit = nullptr;
    Canvas* canvas = nullptr;
    for (Canvas* c : CanvasesTopFirst()) {
        if (!c->IsActiveAndEnabled()) continue;
        if ((hit = c->Raycast(e.canvas))) {
            canvas = c;
            break;
        }
    }
    // An untracked pointer has its later moves and release ignored here.
    if (!hit) return false;
    // A track left from an earlier press with the same id would be found first by Track.
    std::erase_if(pointers_, [&](const PointerTrack& p) { return p.data.pointerId == e.id; });
    PointerTrack t;
    t.canvasNode = canvas->GetNode();
    t.data.pointerId = e.id;
    t.data.position = t.data.pressPosition = e.canvas;
    t.data.windowPosition = e.window;
    t.data.eligibleForClick = true;
    Node* hitNode = hit->GetNode();
    Node* press = PressHandlerOf(hit, t.canvasNode);
    t.data.pressed = press;
    t.dragCandidate = FindUIHandler<IDragHandler>(hitNode, t.canvasNode);
    // Stored before the handlers run, so that nodes they destroy are cleared from it; they get a
    // copy of the data, which does not move if pointers_ grows.
    pointers_.push_back(t);
    PointerEventData data = t.data;
    ExecuteUIHandlers<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    return true;
}

void UISystem::PointerMove(const PointerEvent& e) {
    PointerTrack* t = Track(e.id);
    if (!t) return;
    // Taken before position is overwritten, as it is the step since the last event.
    t->data.delta = e.canvas - t->data.position;
    t->data.position = e.canvas;
    t->data.windowPosition = e.window;
    PointerEventData data = t->data;
    // Distance is measured from the press, not from the last move: pressed at (100, 100), a
    // pointer at (106, 108) has gone exactly 10 and starts the drag.
    if (t->dragCandidate && !t->data.dragging &&
        Vec2::Distance(e.canvas, t->data.pressPosition) >= UI_DRAG_THRESHOLD) {
        Node* drag = t->dragCandidate;
        Node* press = t->data.pressed;
        t->data.dragging = drag;
        data.dragging = drag;
        ExecuteUIHandlers<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Dragging something other than what was pressed (a list under a
        // button) releases the press without a click.
        if (press && press != drag) {
            ExecuteUIHandlers<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            if ((t = Track(e.id))) {
                t->data.pressed = nullptr;
                t->data.eligibleForClick = false;
            }
        }
    }
    // Looked up again after the handlers above. The move that begins a drag also delivers its
    // first OnDrag.
    if ((t = Track(e.id)) && t->data.dragging) {
        data = t->data;
        ExecuteUIHandlers<IDragHandler>(t->data.dragging, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void UISystem::PointerUp(const PointerEvent& e) {
    PointerTrack* found = Track(e.id);
    if (!found) return;
    PointerTrack t = *found;
    // Removed before any handler runs; the rest works on the copy, in the order up, click, end of
    // drag.
    std::erase_if(pointers_, [&](const PointerTrack& p) { return p.data.pointerId == e.id; });
    t.data.delta = e.canvas - t.data.position;
    t.data.position = e.canvas;
    t.data.windowPosition = e.window;
    PointerEventData data = t.data;
    ExecuteUIHandlers<IPointerUpHandler>(t.data.pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (t.data.pressed && t.data.eligibleForClick) {
        // A click needs the release over the same handler that took the press.
        Graphic* over = Raycast(e.canvas);
        Node* clickNode = over ? FindUIHandler<IPointerClickHandler>(over->GetNode(), t.canvasNode) : nullptr;
        if (clickNode && clickNode == t.data.pressed)
            ExecuteUIHandlers<IPointerClickHandler>(clickNode,
                                                    [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (t.data.dragging)
        ExecuteUIHandlers<IEndDragHandler>(t.data.dragging, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

namespace UI {

void SetActive(CanvasGroup& group, bool active, float duration, std::function<void()> onComplete) {
    // Set before the fade, since a duration of 0 calls onComplete inside StartFade.
    group.blocksRaycasts = active;
    UISystem::Of(group.scene()).StartFade(group, active ? 1.0f : 0.0f, duration, std::move(onComplete));
}

}  // namespace UI

}  // namespace ll
