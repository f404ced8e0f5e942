#pragma once
// Drives a scene as the app's loop does: frames of a fixed step, and a
// player's fingers, mouse and keys through the real input queue (the same
// path SDL events take), so a test presses what a player would press.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"

namespace ll::test {

class SceneDriver {
  public:
    // A finger is lifted one display frame after it lands, whatever step the
    // test's clock runs in: the UI sees a press and a release in two frames.
    static constexpr float DISPLAY_FRAME = 1 / 60.0f;

    void Frame() { scene->Frame(step); }
    void Frame(float dt) { scene->Frame(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames as a 60 Hz display shows them, whatever the step.
    void DisplayFrames(int n) {
        for (int i = 0; i < n; ++i) Frame(DISPLAY_FRAME);
    }
    // Frames of `dt` (the driver's step by default) for `seconds` of real
    // time, to the nearest whole frame; game time follows the time scale.
    void Run(float seconds) { Run(seconds, step); }
    void Run(float seconds, float dt) {
        for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) Frame(dt);
    }
    // Frames until `done` holds, at most `limit`; whether it came.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // A canvas point (1920 x 1080, y up) in window pixels, through the
    // letterbox the input sees.
    static Vec2 Win(Vec2 canvas) { return Input::viewport().CanvasToWindow(canvas); }
    // The centre of a node's rectangle in canvas units, laid out afresh.
    static Vec2 CenterOf(const Node* n) {
        auto* r = n->GetComponent<UIRect>();
        r->Refresh();
        return (r->CanvasMin() + r->CanvasMax()) * 0.5f;
    }

    // Pointer events queue for the next frame, as SDL's do.
    void Press(Vec2 canvas, int64_t id = 1) { Input::InjectPointerDown(id, Win(canvas)); }
    void Move(Vec2 canvas, int64_t id = 1) { Input::InjectPointerMove(id, Win(canvas)); }
    void Release(Vec2 canvas, int64_t id = 1) { Input::InjectPointerUp(id, Win(canvas)); }
    // Down, a frame, up, a frame.
    void Tap(Vec2 canvas, int64_t id = 1) {
        Press(canvas, id);
        DisplayFrames(1);
        Release(canvas, id);
        DisplayFrames(1);
    }
    // A finger on the middle of the node.
    void Tap(const Node* n, int64_t id = 1) {
        ASSERT_NE(n, nullptr) << "nothing to tap";
        Tap(CenterOf(n), id);
    }

    void PressKey(Key k) { Input::InjectKey(k, true); }
    void ReleaseKey(Key k) { Input::InjectKey(k, false); }
    // A key pressed and let go as a player would, held two frames, then two
    // frames for what it started.
    void TapKey(Key k) {
        PressKey(k);
        DisplayFrames(2);
        ReleaseKey(k);
        DisplayFrames(2);
    }

    std::unique_ptr<Scene> scene;
    float step = DISPLAY_FRAME;
};

// A fixture with a driver: the driver's Run, not the test framework's.
class SceneTest : public ::testing::Test, public SceneDriver {
  protected:
    using SceneDriver::Run;
};

}  // namespace ll::test
