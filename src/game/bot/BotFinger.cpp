/*
 * Turns a wish to press something on screen into input events the engine handles like a person's.
 * BotClick waits for a button to rest, asks BotScreen where it is and whether a press there would
 * reach it, then drives a BotFinger down and up on separate calls. BotFinger keeps its own idea of
 * being down, which Sync brings back in line with the input.
 */
#include "game/bot/BotFinger.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ll {

namespace {

// The cursor moved with no button down, as SDL reports it.
void BotMoveMouse(Vec2 window) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // SDL carries whole pixels here, so the position is rounded to the nearest: 99.6 becomes 100,
    // where a bare cast would give 99.
    e.motion.x = static_cast<Sint32>(std::lround(window.x));
    e.motion.y = static_cast<Sint32>(std::lround(window.y));
    Input::HandleSdlEvent(e, Input::viewport());
}

}  // namespace

int BotFinger::HeldFrames() const {
    return down_ ? Time::frameCount - downFrame_ : 0;
}

void BotFinger::Down(Vec2 window) {
    // A second press without a lift would make the input finish the first one
    // itself; lift it here so the bot's view stays the input's.
    if (down_) Up();
    // The cursor moves ahead of the key, since the key presses whatever lies under the cursor at
    // that moment.
    if (key_ != Key::Unknown) {
        BotMoveMouse(window);
        Input::InjectKey(key_, true);
    } else {
        Input::InjectPointerDown(id_, window);
    }
    down_ = true;
    pos_ = window;
    downFrame_ = Time::frameCount;
}

void BotFinger::Move(Vec2 window) {
    if (!down_) return;
    if (key_ != Key::Unknown)
        BotMoveMouse(window);
    else
        Input::InjectPointerMove(id_, window);
    pos_ = window;
}

void BotFinger::Up() {
    if (!down_) return;
    if (key_ != Key::Unknown)
        Input::InjectKey(key_, false);
    else
        Input::InjectPointerUp(id_, pos_);
    down_ = false;
}

void BotFinger::Sync() {
    // A press sent this frame has not reached the input yet, so checking at once would forget it.
    // One sent on frame 100 is first checked on frame 101.
    if (!down_ || Time::frameCount <= downFrame_) return;
    if (key_ != Key::Unknown) {
        if (!Input::GetKey(key_)) down_ = false;
        return;
    }
    const PointerState* p = Input::GetPointer(id_);
    if (!p || p->releasedThisFrame) down_ = false;
}

namespace BotScreen {

Vec2 CanvasToWindow(Vec2 canvas) {
    return Input::viewport().CanvasToWindow(canvas);
}

Vec2 WindowToCanvas(Vec2 window) {
    return Input::viewport().WindowToCanvas(window);
}

Vec2 CentreOf(UIRect& rect) {
    rect.Refresh();
    return (rect.CanvasMin() + rect.CanvasMax()) * 0.5f;
}

bool PressReaches(Scene& scene, Vec2 canvas, const Node* target) {
    if (!target) return false;
    Graphic* hit = UISystem::Of(scene).Raycast(canvas);
    if (!hit) return false;
    // The topmost graphic may be a label inside the button, so the comparison is with the node
    // that handles the press, not the graphic hit. A click handler counts only when no press
    // handler is found.
    Node* press = FindUIHandler<IPointerDownHandler>(hit->GetNode(), nullptr);
    if (!press) press = FindUIHandler<IPointerClickHandler>(hit->GetNode(), nullptr);
    return press == target;
}

namespace {

UIRect* RectOf(const Button* button) {
    for (Node* n = button->GetNode(); n; n = n->parent())
        if (auto* r = n->GetComponent<UIRect>()) return r;
    return nullptr;
}

}  // namespace

bool ButtonWindowPos(const Button* button, Vec2& out) {
    UIRect* rect = button ? RectOf(button) : nullptr;
    if (!rect) return false;
    out = CanvasToWindow(CentreOf(*rect));
    return true;
}

bool CanPress(const Button* button) {
    if (!button || !button->IsInteractable()) return false;
    Node* n = button->GetNode();
    if (!CanvasGroup::ChainBlocksRaycasts(n) || CanvasGroup::ChainAlpha(n) < 0.99f) return false;
    UIRect* rect = RectOf(button);
    if (!rect) return false;
    // CentreOf also refreshes the layout, so it has to run before frame() is read below. The
    // determinant is an area factor: an even scale of 0.4 gives 0.16 and is refused, 0.5 gives
    // 0.25 and passes.
    Vec2 centre = CentreOf(*rect);
    if (std::fabs(rect->frame().toCanvas.Det()) < 0.25f) return false;  // scaled to (almost) nothing
    return PressReaches(button->scene(), centre, n);
}

}  // namespace BotScreen

bool BotClick::Step(Button* button) {
    if (button != target_) {
        Cancel();
        target_ = button;
    }
    if (!button) return false;
    if (finger_.IsDown()) {
        // Up where the press went down: a real tap does not follow the button.
        finger_.Up();
        steadyFrames_ = 0;
        return true;
    }
    Vec2 pos;
    if (!BotScreen::ButtonWindowPos(button, pos) || !BotScreen::CanPress(button)) {
        steadyFrames_ = 0;
        return false;
    }
    // A button first seen at a new spot counts 0, then 1, 2 and 3 while it stays within half a
    // pixel per call. The press therefore goes down on the fourth call and up on the fifth.
    steadyFrames_ = Vec2::Distance(pos, lastPos_) < 0.5f ? steadyFrames_ + 1 : 0;
    lastPos_ = pos;
    if (steadyFrames_ < STEADY_FRAMES) return false;
    finger_.Down(pos);
    return false;
}

void BotClick::Cancel() {
    finger_.Up();
    target_ = nullptr;
    steadyFrames_ = 0;
}

}  // namespace ll
