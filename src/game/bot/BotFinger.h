#pragma once
// The bot's hands: fingers whose presses go through the engine's input queue
// like a real touch (the UI hit tests them, the HUD relays them), and the
// checks that tell whether a button on screen can take a press.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace ll {

class Button;
class Node;
class Scene;
class UIRect;

// One finger. Down, moves and up are queued and reach the game at the start of
// the next frame. A press the input no longer holds (a window that lost the
// focus lifts every pointer) is forgotten at the next Sync.
class BotFinger {
  public:
    explicit BotFinger(int64_t id) : id_(id) {}
    // A finger made of the mouse cursor and a key: the cursor moves as the
    // platform reports a mouse, and the key goes down and up where it rests
    // (the HUD's fire key presses the touch area under the cursor).
    BotFinger(int64_t id, Key key) : id_(id), key_(key) {}

    int64_t id() const { return id_; }
    bool IsDown() const { return down_; }
    // Window pixels of the last event sent.
    Vec2 position() const { return pos_; }
    // Frames since the press (0 on the frame it was sent).
    int HeldFrames() const;

    void Down(Vec2 window);
    void Move(Vec2 window);
    void Up();
    // Call once a frame before deciding anything.
    void Sync();

  private:
    int64_t id_;
    Key key_ = Key::Unknown;
    bool down_ = false;
    Vec2 pos_{};
    int downFrame_ = 0;
};

namespace BotScreen {

// Canvas units (1920 x 1080, y up) to window pixels and back, through the
// letterbox the input uses.
Vec2 CanvasToWindow(Vec2 canvas);
Vec2 WindowToCanvas(Vec2 window);
// The centre of a rectangle in canvas units, laid out now.
Vec2 CentreOf(UIRect& rect);
// Whether a press at a canvas point reaches `target`: the topmost graphic
// there takes raycasts and the press handler above it is `target`'s node.
bool PressReaches(Scene& scene, Vec2 canvas, const Node* target);
// A button a finger can press now: active, interactable, every group above it
// fully faded in and blocking raycasts, not scaled to nothing, and nothing
// drawn over its centre.
bool CanPress(const Button* button);
// The button's centre in window pixels (its node's own rectangle, else its parent's).
bool ButtonWindowPos(const Button* button, Vec2& out);

}  // namespace BotScreen

// Presses one button the way a finger does: down at its centre on one frame,
// up at the same spot on the next. A button that moved in the last frames
// (a sliding panel, a growing scale) is waited for until it rests.
class BotClick {
  public:
    explicit BotClick(BotFinger& finger) : finger_(finger) {}

    // Steps the click on `button`; true on the frame the up is sent. A change
    // of button starts over.
    bool Step(Button* button);
    bool Busy() const { return finger_.IsDown(); }
    void Cancel();

    static constexpr int STEADY_FRAMES = 3;

  private:
    BotFinger& finger_;
    const Button* target_ = nullptr;
    Vec2 lastPos_{};
    int steadyFrames_ = 0;
};

}  // namespace ll
