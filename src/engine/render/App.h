#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace ll {

// How the loop runs: in a window, or headless into an offscreen surface.
struct AppConfig {
    bool headless = false;
    int width = 1280, height = 720;  // the window's or the surface's size
    int frames = -1;                 // -1: run until quit
    std::string capture;             // PNG written at the last frame; empty: none
    std::string contentDir;          // empty: the source tree's content folder
    // Headless, also draw the frame before the captured one, so figures that
    // read the last drawn frame (the debug read-outs) are of a real one.
    bool drawFrameBeforeCapture = false;
};

// The program's loop: a resizable, letterboxed window with real clocks, or
// headless an offscreen software surface stepped by a fixed 1/60 s. Pumps
// SDL events once a frame, runs the scene, presents, and with a capture file
// writes the last frame shown as a PNG.
class App {
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window or the offscreen surface; false (with a message on
    // stderr) when that is impossible, such as a window without a display.
    bool Init(const AppConfig& config);

    // Builds a scene with a render system, hands it to setup, and runs frames
    // until the frame count, a window close, Quit() or a signal. Returns the exit code.
    using SetupFn = std::function<void(Scene& scene, App& app)>;
    int Run(const SetupFn& setup);

    void Quit() { quit_ = true; }
    // What SIGINT and SIGTERM do (see QuitSignal): ends the loop at the next frame.
    static void RequestQuitFromSignal();
    // Loads the content's sprites and lets animation clips swap them. Init
    // does this; runs that build scenes without an App (benchmarks, tests)
    // call it themselves.
    static void LoadSprites(const std::string& contentDir);

    bool headless() const { return config_.headless; }
    const AppConfig& config() const { return config_; }
    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    const Viewport& viewport() const;
    // The configured content folder, else the source tree's.
    std::string ContentDir() const;
    void ToggleFullscreen();
    // Fullscreen on the window's display. The window first covers the display
    // itself, so the picture fills it also where no window manager acts on
    // the request; leaving restores the windowed size and place.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // The windowed size in window points, centred on the display (applied
    // once fullscreen ends).
    void SetWindowSize(int w, int h);
    int windowedWidth() const { return windowedW_; }
    int windowedHeight() const { return windowedH_; }
    // After fullscreen changed or the player resized the window (not headless).
    std::function<void()> onWindowChanged;
    bool physicsDebugDraw = false;

  private:
    void PumpEvents(Scene& scene);
    void UpdateViewport();
    AppConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool quit_ = false;
    bool sdlVideo_ = false;
    bool ttf_ = false;
    bool img_ = false;
    bool viewportSet_ = false;
    int windowedW_ = 0, windowedH_ = 0, windowedX_ = 0, windowedY_ = 0;
};

}  // namespace ll
