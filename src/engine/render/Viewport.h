#pragma once
#include "engine/core/Math.h"

namespace ll {

// Reference canvas of the UI: 1920 x 1080, origin bottom-left, y up.
constexpr float CANVAS_WIDTH = 1920.0f;
constexpr float CANVAS_HEIGHT = 1080.0f;

// Where the 16:9 picture sits inside the window (letterboxed), in window
// pixels (origin top-left, y down, as SDL reports them).
struct Viewport {
    int x = 0, y = 0, w = 1920, h = 1080;  // the 16:9 area
    int windowW = 1920, windowH = 1080;    // the whole drawable area

    // Fits a 16:9 area centred in a window of this size.
    static Viewport Fit(int windowW, int windowH);
    float CanvasScale() const { return static_cast<float>(w) / CANVAS_WIDTH; }
    Vec2 WindowToCanvas(Vec2 px) const;
    Vec2 CanvasToWindow(Vec2 canvas) const;
    bool Contains(Vec2 px) const { return px.x >= x && px.y >= y && px.x < x + w && px.y < y + h; }
};

}  // namespace ll
