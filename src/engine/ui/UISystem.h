#pragma once
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIEvents.h"

namespace ll {

class Graphic;
class KeyShortcut;

// Pointer travel (canvas units) before a press turns into a drag.
constexpr float UI_DRAG_THRESHOLD = 10.0f;

// The UI's share of the frame: canvas-group fades in real time, and the pointer
// events the input system offers first to the UI (hit testing the canvases
// from the top, handing down, up, click and drag events to handler components).
class UISystem : public SceneSystem, public PointerInterceptor {
  public:
    static UISystem& Of(Scene& scene);

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // Canvases from the one that takes pointers first (highest sort order,
    // then the last added) to the last.
    // The canvases, top first (highest sort order; later ones first among
    // equals). The list is rebuilt in place at each call, so it is valid until
    // the next one.
    const std::vector<Canvas*>& CanvasesTopFirst() const;
    // The topmost raycast-blocking graphic under a canvas point on any canvas.
    Graphic* Raycast(Vec2 canvasPoint) const;
    // The node whose handlers a pointer pressed at a canvas point would reach
    // (null when nothing, or nothing that handles a press, is there).
    Node* PressTarget(Vec2 canvasPoint) const;

    // Keys that press controls (KeyShortcut registers itself while enabled).
    void AddShortcut(KeyShortcut* s);
    void RemoveShortcut(KeyShortcut* s);
    // A shortcut's key pressed its control this frame.
    bool ShortcutPressedThisFrame() const { return shortcutPressed_; }

    // Fades.
    void StartFade(CanvasGroup& g, float to, float duration, std::function<void()> onComplete);
    void StopFades(const CanvasGroup& g);
    bool IsFading(const CanvasGroup& g) const;

    // PointerInterceptor.
    bool PointerDown(const PointerEvent& e) override;
    void PointerMove(const PointerEvent& e) override;
    void PointerUp(const PointerEvent& e) override;

    // After the input system has routed the frame's pointers: the keys.
    void PreUpdate() override;
    void PostLateUpdate() override;
    void OnNodeDestroyed(Node* node) override;

  private:
    struct Fade {
        CanvasGroup* group;
        float from, to, duration, elapsed;
        std::function<void()> onComplete;
    };
    struct PointerTrack {
        PointerEventData data;
        Node* dragCandidate = nullptr;
        Node* canvasNode = nullptr;
    };
    PointerTrack* Track(int64_t id);

    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> topFirst_;
    std::vector<Fade> fades_;
    std::vector<PointerTrack> pointers_;
    std::vector<KeyShortcut*> shortcuts_;
    std::vector<KeyShortcut*> polling_;  // scratch for the frame's poll
    bool hooked_ = false;
    bool shortcutPressed_ = false;
};

// Finds the nearest node from `from` up to `stop` (inclusive) with an active,
// enabled component implementing I.
template <typename I>
Node* FindUIHandler(Node* from, const Node* stop) {
    for (Node* n = from; n; n = n->parent()) {
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->componentAt(i);
            if (dynamic_cast<I*>(c) && c->IsActiveAndEnabled()) return n;
        }
        if (n == stop) break;
    }
    return nullptr;
}

// Calls `fn` on each active, enabled component of `node` implementing I.
template <typename I, typename Fn>
void ExecuteUIHandlers(Node* node, Fn&& fn) {
    if (!node) return;
    // Collected first, as a handler may add or remove components. A node
    // rarely carries more than a few handlers: those fit on the stack, so a
    // held drag costs no allocation per event.
    constexpr size_t INLINE = 16;
    I* inlineHandlers[INLINE];
    std::vector<I*> more;
    size_t count = 0;
    for (size_t i = 0; i < node->componentCount(); ++i) {
        Component* c = node->componentAt(i);
        auto* h = dynamic_cast<I*>(c);
        if (!h || !c->IsActiveAndEnabled()) continue;
        if (count < INLINE)
            inlineHandlers[count] = h;
        else
            more.push_back(h);
        ++count;
    }
    for (size_t i = 0; i < count && i < INLINE; ++i) fn(*inlineHandlers[i]);
    for (I* h : more) fn(*h);
}

namespace UI {

// Shows or hides a canvas group the way every screen and popup does: any fade
// still running on the group stops, alpha fades to 1 (or 0) over `duration`
// seconds of real time (so it runs while the game is paused), at once for 0;
// raycast blocking follows `active` immediately. Interactable is left alone.
void SetActive(CanvasGroup& group, bool active, float duration, std::function<void()> onComplete = {});

}  // namespace UI

}  // namespace ll
