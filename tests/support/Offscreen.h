#pragma once
// A software render target like the headless app's: the scene or a canvas
// draws into it and a test reads the pixels back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace ll::test {

class Offscreen {
  public:
    // The renderer fits the 16:9 area into the w x h surface, as a window would.
    Offscreen(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) renderer = std::make_unique<Renderer>(sdl);
        if (renderer) renderer->SetSoftwareTarget(surface);
    }
    ~Offscreen() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool ok() const { return renderer != nullptr; }

    // One frame of a screen-space canvas over black.
    void Draw(Canvas& canvas) {
        renderer->BeginFrame(Color::Black());
        canvas.DrawOverlay(*renderer);
        renderer->EndFrame();
    }

    // The pixel at window coordinates (x right, y down).
    SDL_Color Pixel(int x, int y) const {
        const Uint32 px = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(px, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // The pixel under a canvas point (1920 x 1080, y up) through the letterbox.
    SDL_Color At(Vec2 canvasPoint) const {
        const Vec2 p = renderer->viewport().CanvasToWindow(canvasPoint);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Brightness 0-255 under a canvas point.
    int Luma(Vec2 canvasPoint) const {
        const SDL_Color c = At(canvasPoint);
        return (c.r + c.g + c.b) / 3;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace ll::test
