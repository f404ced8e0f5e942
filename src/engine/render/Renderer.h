#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

struct FrameStats {
    int drawCalls = 0;
    int vertices = 0;
    int triangles = 0;
    size_t memoryBytes = 0;  // resident memory of the process, when known
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Draws batched triangles into an SDL renderer (a window or a software
// surface). All coordinates here are window pixels. Consecutive submissions
// with the same texture and clip are merged into one SDL_RenderGeometry call.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    const Viewport& viewport() const { return viewport_; }
    void SetViewport(const Viewport& v) { viewport_ = v; }

    void BeginFrame(Color clear);
    void EndFrame();  // flushes; presenting is the window's job

    void DrawGeometry(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      SDL_Texture* texture = nullptr);
    void FillRect(const SDL_FRect& rect, Color color);
    void FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    // Clip rectangle for everything after it until ClearClip (scroll lists).
    void SetClip(const SDL_Rect& rect);
    void ClearClip();
    void Flush();

    // Text with DejaVu Sans (bold when asked), cached by (text, size, bold).
    // Size is in window pixels. Colour tags are the UI's business: this draws one run.
    void DrawText(std::string_view text, float pixelSize, bool bold, Color color, Vec2 topLeft);
    Vec2 MeasureText(std::string_view text, float pixelSize, bool bold);

    const FrameStats& stats() const { return stats_; }
    FrameStats& mutableStats() { return stats_; }

private:
    struct Impl;
    Impl* impl_;
    SDL_Renderer* sdl_;
    Viewport viewport_;
    FrameStats stats_;
};

// Something drawn over the world in window pixels after the scene's sprites:
// UI canvases, debug labels, toasts. Lower overlayOrder draws first.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual int overlayOrder() const { return 0; }
    virtual void DrawOverlay(Renderer& renderer) = 0;
};

}  // namespace ll
