// The toast line as the player sees it: a dark pill near the bottom that
// goes when its time is up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/services/Toast.h"
#include "ui/ui_fixture.h"

using namespace ll;

namespace {

class ToastDrawTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Toast::Clear();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<Renderer>(sdl);
        renderer->SetViewport(Viewport::Fit(960, 540));
        // A white screen under a strip near the bottom.
        Box("Back", {960, 540}, {1920, 1080})->GetComponent<Image>()->raycastTarget = false;
        line = scene->CreateNode("ToastLine", canvasNode);
        line->AddComponent<UIRect>()->Place({0.5f, 0}, {1400, 120}, {0, 150});
        line->AddComponent<ToastView>();
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        Toast::Clear();
        UiTest::TearDown();
    }
    void Draw() {
        renderer->BeginFrame(Color::Black());
        canvas->DrawOverlay(*renderer);
        renderer->EndFrame();
    }
    int Luma(Vec2 canvasPoint) {
        Vec2 p = renderer->viewport().CanvasToWindow(canvasPoint);
        Uint32 px = static_cast<Uint32*>(
            surface->pixels)[static_cast<int>(p.y) * (surface->pitch / 4) + static_cast<int>(p.x)];
        SDL_Color c;
        SDL_GetRGBA(px, surface->format, &c.r, &c.g, &c.b, &c.a);
        return (c.r + c.g + c.b) / 3;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    Node* line = nullptr;
};

TEST_F(ToastDrawTest, APillAroundTheLineNearTheBottomUntilItsTimeIsUp) {
    Draw();
    EXPECT_GT(Luma({960, 180}), 200) << "no toast: nothing drawn";

    Toast::Show("Ads not ready yet!");
    Time::unscaledTime = 1;  // past the fade-in
    Draw();
    // Above the text, inside the pill's padding; and well clear of its ends.
    EXPECT_LT(Luma({960, 150 + 34}), 60) << "the dark pill";
    EXPECT_GT(Luma({960, 150 + 80}), 200) << "no taller than the line";
    EXPECT_GT(Luma({960 - 680, 150}), 200) << "sized to the text, not the strip";

    Time::unscaledTime = 2.6f;
    Draw();
    EXPECT_GT(Luma({960, 150 + 34}), 200) << "gone after its 2.5 s";
}

}  // namespace
