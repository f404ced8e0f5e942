// The window of a real (offscreen-driver) app: fullscreen in and out, the
// picture laid out from the renderer's output each time, the windowed size
// kept for the way back.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/App.h"

namespace ll::test {

TEST(AppWindow, FullscreenFillsTheDisplayAndLeavingRestoresTheWindow) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    App app;
    AppConfig config;
    config.width = 960;
    config.height = 540;
    if (!app.Init(config)) GTEST_SKIP() << "no offscreen video driver here";
    int changes = 0;
    app.onWindowChanged = [&] { ++changes; };
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);

    app.SetFullscreen(true);
    EXPECT_TRUE(app.IsFullscreen());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(app.window()), &ow, &oh);
    EXPECT_EQ(ow, display.w);
    EXPECT_EQ(app.viewport().windowW, ow) << "laid out from the renderer's output";
    EXPECT_EQ(app.viewport().windowH, oh);
    EXPECT_EQ(Input::viewport().windowW, ow) << "the pointers map through the same picture";

    app.SetFullscreen(false);
    EXPECT_FALSE(app.IsFullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(app.window(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    EXPECT_EQ(app.viewport().windowW, 960);
    EXPECT_EQ(changes, 2);

    // A size given while fullscreen waits for the way back.
    app.SetFullscreen(true);
    app.SetWindowSize(800, 450);
    EXPECT_EQ(app.viewport().windowW, display.w);
    app.SetFullscreen(false);
    EXPECT_EQ(app.viewport().windowW, 800);
    EXPECT_EQ(app.windowedHeight(), 450);
    Input::Reset();
    SDL_setenv("SDL_VIDEODRIVER", "", 1);
}

}  // namespace ll::test
