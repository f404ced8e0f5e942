#include "engine/render/App.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StatsRecorder.h"

namespace ll {
namespace {
constexpr float HEADLESS_DT = 1.0f / 60.0f;
constexpr float MAX_FRAME_DT = 0.25f;  // a stall (debugger, drag) is not replayed as game time

void DrawPhysics(Scene& scene, Renderer& r, const Affine2& toScreen) {
    auto* world = scene.GetSystem<PhysicsWorld>();
    if (!world) return;
    PhysicsDebugDraw draw;
    draw.line = [&](Vec2 a, Vec2 b, Color c) {
        Vec2 pa = toScreen.Apply(a), pb = toScreen.Apply(b);
        Vec2 n = (pb - pa).Normalized();
        Vec2 side{-n.y * 0.75f, n.x * 0.75f};
        r.FillQuad(pa + side, pb + side, pb - side, pa - side, c);
    };
    draw.circle = [&](Vec2 center, float radius, Color c) {
        constexpr int SEGMENTS = 20;
        for (int i = 0; i < SEGMENTS; ++i) {
            Vec2 a = center + Vec2::Right().Rotated(360.0f * i / SEGMENTS) * radius;
            Vec2 b = center + Vec2::Right().Rotated(360.0f * (i + 1) / SEGMENTS) * radius;
            draw.line(a, b, c);
        }
    };
    world->DebugDraw(draw);
}
}  // namespace

App::App() = default;

App::~App() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (img_) IMG_Quit();
    if (ttf_) TTF_Quit();
    Gamepad::ShutdownPlatform();
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void App::RequestQuitFromSignal() {
    QuitSignal::Request(SIGTERM);
}

std::string App::ContentDir() const {
    return config_.contentDir.empty() ? std::string(DefaultContentDir()) : config_.contentDir;
}

bool App::Init(const AppConfig& config) {
    config_ = config;
    int w = std::max(config.width, 16), h = std::max(config.height, 16);
    if (config.headless) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) {
            std::fprintf(stderr, "lastlane: cannot make the offscreen surface: %s\n", SDL_GetError());
            return false;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr,
                         "lastlane: cannot open a window (%s); without a display run with --headless\n",
                         SDL_GetError());
            return false;
        }
        sdlVideo_ = true;
        // With no display SDL falls back to drivers that show nothing; only
        // take those when asked for by name (SDL_VIDEODRIVER).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            std::fprintf(stderr, "lastlane: no display to open a window on; run with --headless\n");
            return false;
        }
        window_ = SDL_CreateWindow("Last Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr,
                         "lastlane: cannot open a window (%s); without a display run with --headless\n",
                         SDL_GetError());
            return false;
        }
        // Controllers plugged in now arrive as connect events with the first frame.
        Gamepad::InitPlatform();
        // Drawing in software, the window's pixels go to the screen as they
        // are: SDL would otherwise pass them through a GL texture, which on
        // a machine without a GPU costs as much again as drawing them.
        const char* renderDriver = SDL_getenv("SDL_RENDER_DRIVER");
        if (renderDriver && SDL_strcasecmp(renderDriver, "software") == 0)
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl_) {
            Log::Warning("App: no accelerated renderer ({}); drawing in software", SDL_GetError());
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!sdl_) {
            std::fprintf(stderr, "lastlane: cannot draw into the window: %s\n", SDL_GetError());
            return false;
        }
        windowedW_ = w;
        windowedH_ = h;
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        // Typing is on only while a text field asks for it (Input::SetTextInput).
        SDL_StopTextInput();
    }
    if (TTF_Init() == 0)
        ttf_ = true;
    else
        Log::Error("App: SDL_ttf failed to start: {}", TTF_GetError());
    img_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    renderer_ = std::make_unique<Renderer>(sdl_);
    if (surface_) renderer_->SetSoftwareTarget(surface_);
    // LL_RASTER_CACHE=0 draws every sprite as its mesh, to compare looks and costs.
    if (const char* cache = SDL_getenv("LL_RASTER_CACHE"); cache && SDL_strcmp(cache, "0") == 0)
        renderer_->SetRasterCacheEnabled(false);
    UpdateViewport();
    LoadSprites(ContentDir());
    return true;
}

void App::LoadSprites(const std::string& contentDir) {
    SpriteLibrary::Default().LoadFolder(contentDir + "/sprites");
    // Sprite keys of animation clips swap the sprite of the node's renderer.
    AnimationBindings::setSprite = [](Node& node, const std::string& name) {
        if (auto* r = node.GetComponent<SpriteRenderer>()) r->SetSprite(name);
    };
}

const Viewport& App::viewport() const {
    return renderer_->viewport();
}

void App::UpdateViewport() {
    // The renderer's output is what is drawn: lay out from it, never from the
    // window's size in points (larger on high DPI, and stale while a window
    // manager has not yet answered a resize).
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(sdl_, &dw, &dh);
    const Viewport& now = renderer_->viewport();
    if (dw == now.windowW && dh == now.windowH && viewportSet_) return;
    viewportSet_ = true;
    Viewport v = Viewport::Fit(dw, dh);
    renderer_->SetViewport(v);
    Camera::SetScreen(v);
    Input::SetViewport(v);
}

bool App::IsFullscreen() const {
    return window_ &&
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void App::SetWindowSize(int w, int h) {
    if (!window_) return;
    windowedW_ = w;
    windowedH_ = h;
    // Centred on its display, as a new window of that size opens.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(display, &b) == 0) {
        windowedX_ = b.x + (b.w - w) / 2;
        windowedY_ = b.y + (b.h - h) / 2;
    }
    if (!IsFullscreen()) {
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    UpdateViewport();
}

void App::SetFullscreen(bool on) {
    if (!window_ || on == IsFullscreen()) return;
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        // The window itself covers the display first: without a window
        // manager nobody acts on the fullscreen request, and the window would
        // keep its size while SDL reports the display's.
        SDL_Rect b{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b) == 0) {
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
        }
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Warning("App: cannot switch fullscreen: {}", SDL_GetError());
    } else {
        if (SDL_SetWindowFullscreen(window_, 0) != 0)
            Log::Warning("App: cannot leave fullscreen: {}", SDL_GetError());
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    UpdateViewport();
    if (onWindowChanged) onWindowChanged();
}

void App::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

void App::PumpEvents(Scene& scene) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                // Every window event may come with a new drawable size.
                UpdateViewport();
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_RESIZED:
                        // A size the player gave the window (fullscreen is not one).
                        if (!IsFullscreen()) {
                            windowedW_ = e.window.data1;
                            windowedH_ = e.window.data2;
                            if (onWindowChanged) onWindowChanged();
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Input::ReleaseAll();  // keys and fingers held while leaving would stick
                        scene.ApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        scene.ApplicationPause(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    SDL_Keycode k = e.key.keysym.sym;
                    const bool altEnter =
                        (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
                    if (k == SDLK_F11 || altEnter) ToggleFullscreen();
                    if (k == SDLK_F3) physicsDebugDraw = !physicsDebugDraw;
                    // Alt+Enter is the window's: it presses no focused button.
                    if (altEnter) continue;
                }
                break;
            default:
                break;
        }
        Input::HandleSdlEvent(e, renderer_->viewport());
    }
}

int App::Run(const SetupFn& setup) {
    if (!renderer_) return 1;
    Time::Reset();
    int exitCode = 0;
    {
        Scene scene;
        RenderSystem& rs = RenderSystem::Of(scene);
        rs.SetRenderer(renderer_.get());
        OverlaySystem::Of(scene);
        InputSystem::Of(scene);
        rs.worldDebugDraw = [this, &scene](Renderer& r, const Affine2& toScreen) {
            if (physicsDebugDraw) DrawPhysics(scene, r, toScreen);
        };
        if (setup) setup(scene, *this);

        bool captured = false;
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        int frame = 0;
        FramePacer pacer;
        while (!quit_ && !QuitSignal::Requested() && (config_.frames < 0 || frame < config_.frames)) {
            PumpEvents(scene);
            if (quit_) break;
            // A drawable that changed without an event still gets laid out.
            if (window_) UpdateViewport();
            float dt = HEADLESS_DT;
            if (!config_.headless) {
                Uint64 now = SDL_GetPerformanceCounter();
                dt = std::min(static_cast<float>(static_cast<double>(now - last) / freq), MAX_FRAME_DT);
                last = now;
            }
            // Headless, only a frame that is captured is drawn: the software
            // rasteriser would otherwise cost most of a bot or test run, and
            // nobody sees the other frames. Sorting still runs every frame.
            // The frame before the capture may be drawn too (see AppConfig).
            if (config_.headless) {
                const bool draw = !config_.capture.empty() &&
                                  (frame + 1 == config_.frames ||
                                   (config_.drawFrameBeforeCapture && frame + 2 == config_.frames));
                rs.SetRenderer(draw ? renderer_.get() : nullptr);
            }
            // A recording keeps each frame's time; a replay runs on the recorded ones.
            InputTape::BeginFrame(frame);
            dt = InputTape::Delta(dt);
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            scene.Frame(dt);
            StatsRecorder::Publish(
                StatCounter::MainThreadFrameTime,
                static_cast<int64_t>(static_cast<double>(SDL_GetPerformanceCounter() - frameStart) * 1e9 /
                                     freq));
            ++frame;
            if (!config_.capture.empty() && config_.frames >= 0 && frame == config_.frames) {
                captured = true;
                if (!renderer_->SavePng(config_.capture)) exitCode = 1;
            }
            if (window_) {
                SDL_RenderPresent(sdl_);
                // The frame-rate cap holds also where vsync is off or the display is faster.
                const double wait = pacer.WaitBeforeNext(
                    static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq),
                    Application::targetFrameRate);
                if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
            }
        }
        if (!config_.capture.empty() && !captured) {
            // Ended by a close or a signal: draw the last state once more to capture it.
            rs.SetRenderer(renderer_.get());
            rs.Draw();
            if (!renderer_->SavePng(config_.capture)) exitCode = 1;
        }
        // The quit saves from here on; the watchdog would only race it. It still ends
        // a quit that hangs.
        QuitSignal::SetEmergencySave({});
        scene.ApplicationQuit();
    }
    return exitCode;
}

}  // namespace ll
