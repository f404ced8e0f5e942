// The direct software path: textured triangles drawn straight into a 32-bit
// surface, and untextured fills drawn with an atlas page's white texel,
// compared with what SDL's own geometry path draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/render/Sprite.h"
#include "support/Offscreen.h"

namespace ll {
namespace {

using test::Offscreen;

struct Surface {
    explicit Surface(uint32_t format, int w = 16, int h = 16) {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    }
    ~Surface() { SDL_FreeSurface(s); }
    SDL_Color At(int x, int y) const {
        SDL_Color c;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &c.r, &c.g,
                    &c.b, &c.a);
        return c;
    }
    SDL_Surface* s;
};

void Quad(SDL_Surface* dst, const SoftTexture& tex, Color8 tint, float x0, float y0, float x1, float y1,
          Vec2 uv0, Vec2 uv1) {
    const Vertex v[4] = {{{x0, y0}, tint, uv0},
                         {{x1, y0}, tint, {uv1.x, uv0.y}},
                         {{x1, y1}, tint, uv1},
                         {{x0, y1}, tint, {uv0.x, uv1.y}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawSoftwareTriangles(dst, {0, 0, dst->w, dst->h}, tex, v, idx, 6, BlendMode::Blend);
}

int Far(SDL_Color a, SDL_Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A tint multiplies each colour channel whatever byte the layout keeps it
// in: a window's pages keep blue in the low byte, an offscreen surface's red.
TEST(SoftwareTriangles, TintAndBlendKeepEachChannelInEveryLayout) {
    struct Case {
        const char* what;
        Color8 tint;
        SDL_Color texel;
        SDL_Color expect;  // over a black target
    };
    const Case cases[] = {
        {"white texel tinted red", {255, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}},
        {"white texel tinted blue, half see-through",
         {0, 0, 255, 128},
         {255, 255, 255, 255},
         {0, 0, 128, 255}},
        {"orange texel untinted", {255, 255, 255, 255}, {240, 106, 13, 255}, {240, 106, 13, 255}},
        {"orange texel tinted grey", {128, 128, 128, 255}, {240, 106, 13, 255}, {120, 53, 7, 255}},
        {"half see-through texel", {255, 255, 255, 255}, {0, 200, 100, 128}, {0, 100, 50, 255}},
    };
    for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ": " + c.what);
            Surface target(format);
            SDL_FillRect(target.s, nullptr, SDL_MapRGBA(target.s->format, 0, 0, 0, 255));
            SDL_PixelFormat* f = SDL_AllocFormat(format);
            // Wide enough for the four-pixel runs and the pixels after them.
            std::vector<uint32_t> page(16 * 16, SDL_MapRGBA(f, c.texel.r, c.texel.g, c.texel.b, c.texel.a));
            SoftTexture tex{page.data(), 16, f->Ashift};
            SDL_FreeFormat(f);
            Quad(target.s, tex, c.tint, 1, 1, 15, 15, {0, 0}, {1, 1});
            for (int x : {1, 6, 13, 14}) EXPECT_LE(Far(target.At(x, 8), c.expect), 1) << "x " << x;
            EXPECT_EQ(Far(target.At(0, 0), {0, 0, 0, 255}), 0) << "outside the quad";
        }
    }
}

// One texel a pixel reads the texel row straight; a quad a little bigger or
// smaller than its texels still samples every texel it should, in order.
TEST(SoftwareTriangles, NearlyUnitScaleSamplesTheTexelsInOrder) {
    Surface target(SDL_PIXELFORMAT_ABGR8888, 64, 4);
    SDL_PixelFormat* f = SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888);
    std::vector<uint32_t> page(64 * 64, 0);
    for (int x = 0; x < 64; ++x) page[x] = SDL_MapRGBA(f, static_cast<uint8_t>(x * 4), 0, 0, 255);
    SDL_FreeFormat(f);
    const SoftTexture tex{page.data(), 64, 24};
    for (float width : {40.0f, 40.1f, 39.9f}) {
        SCOPED_TRACE(width);
        SDL_FillRect(target.s, nullptr, 0);
        Quad(target.s, tex, {255, 255, 255, 255}, 0, 0, width, 1, {0, 0}, {40.0f / 64, 1.0f / 64});
        for (int x = 0; x < 40; ++x) EXPECT_NEAR(target.At(x, 0).r, x * 4, 4) << "pixel " << x;
    }
}

// Fills drawn with an atlas page's white texel (the cache on) against the
// same fills through SDL's untextured geometry (the cache off): flat and
// see-through quads, a triangle whose corners have different colours, over
// and under a sprite.
TEST(SoftwareTriangles, WhiteTexelFillsMatchUntexturedFills) {
    Sprite s;
    s.name = "software_fill_test_disc";
    Shape disc;
    disc.type = Shape::Type::Circle;
    disc.radius = {0.5f, 0.5f};
    disc.fill = {0.2f, 0.7f, 0.3f, 1};
    s.shapes.push_back(disc);
    const Sprite& sprite = *SpriteLibrary::Default().Add(std::move(s));

    auto draw = [&](Offscreen& o) {
        Renderer& r = *o.renderer;
        r.BeginFrame(Color::Black());
        r.FillRect({10, 10, 100, 60}, {0.9f, 0.4f, 0.1f, 1});
        r.DrawSprite(sprite, Affine2{80, 0, 0, -80, 100, 80}, Color::White());
        r.FillQuad({60, 40}, {150, 60}, {130, 120}, {50, 100}, {0.1f, 0.3f, 1.0f, 0.5f});
        const Vertex shaded[3] = {{{170, 20}, {255, 0, 0, 255}, {}},
                                  {{310, 60}, {0, 255, 0, 255}, {}},
                                  {{200, 170}, {0, 0, 255, 128}, {}}};
        r.DrawGeometry(shaded, 3, nullptr, 0);
        r.EndFrame();
    };
    Offscreen cached(320, 180), plain(320, 180);
    ASSERT_TRUE(cached.ok() && plain.ok());
    plain.renderer->SetRasterCacheEnabled(false);
    draw(cached);
    draw(plain);
    EXPECT_EQ(cached.renderer->lastFrameStats().drawCalls, 1) << "sprite and fills share one batch";

    int far = 0, drawn = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const SDL_Color a = cached.Pixel(x, y), b = plain.Pixel(x, y);
            if (a.r + a.g + a.b + b.r + b.g + b.b == 0) continue;
            ++drawn;
            // Edges of the smoothed disc and pixels on a triangle's edge may differ.
            if (Far(a, b) > 24) ++far;
        }
    EXPECT_GT(drawn, 20000);
    EXPECT_LT(far, drawn / 50) << far << " of " << drawn << " pixels differ";
    // Well inside each fill the colours agree.
    const int points[][2] = {{20, 20}, {90, 50}, {200, 60}, {250, 60}, {205, 150}};
    for (auto [x, y] : points) EXPECT_LE(Far(cached.Pixel(x, y), plain.Pixel(x, y)), 6) << x << "," << y;
}

// Batches merge across others only where nothing overlaps: sprites of the
// sprites' page, labels of the labels' page and fills, laid over each other
// and side by side, draw the same picture as drawing each on its own.
TEST(Batching, MergedBatchesKeepTheDrawingOrder) {
    auto disc = [](const char* name, Color fill) {
        Sprite s;
        s.name = name;
        Shape c;
        c.type = Shape::Type::Circle;
        c.radius = {0.5f, 0.5f};
        c.fill = fill;
        c.hasOutline = true;
        s.shapes.push_back(c);
        return SpriteLibrary::Default().Add(std::move(s));
    };
    const Sprite& red = *disc("batching_test_red", {0.9f, 0.1f, 0.1f, 1});
    const Sprite& green = *disc("batching_test_green", {0.1f, 0.8f, 0.2f, 1});
    auto draw = [&](Renderer& r, bool eachOnItsOwn) {
        auto step = [&] {
            if (eachOnItsOwn) r.Flush();
        };
        r.BeginFrame(Color::Black());
        for (int row = 0; row < 2; ++row) {
            const float y = 50.0f + 100.0f * static_cast<float>(row);
            r.DrawSprite(red, Affine2{60, 0, 0, -60, 50, y}, Color::White());
            step();
            r.DrawText("Over", 28, true, {1, 1, 0.2f, 1}, {30, y - 20});  // on the red disc
            step();
            r.DrawSprite(green, Affine2{60, 0, 0, -60, 90, y}, Color::White());  // on the label
            step();
            r.FillRect({100, y - 10, 60, 20}, {0.2f, 0.4f, 1, 0.7f});  // on the green disc
            step();
            r.DrawSprite(red, Affine2{50, 0, 0, -50, 260, y}, {1, 1, 1, 0.5f});  // clear of all
            step();
            r.DrawText("Side", 24, false, Color::White(), {200, y + 25});
            step();
        }
        r.SetBlendMode(BlendMode::Add);
        r.FillRect({40, 40, 40, 120}, {0.3f, 0.3f, 0.3f, 1});  // added over both rows
        step();
        r.SetBlendMode(BlendMode::Blend);
        r.DrawSprite(green, Affine2{40, 0, 0, -40, 60, 100}, Color::White());  // over what was added
        r.EndFrame();
    };
    Offscreen batched(320, 200), single(320, 200);
    ASSERT_TRUE(batched.ok() && single.ok());
    for (int frame = 0; frame < 2; ++frame) {  // the second from rasters made in the first
        draw(*batched.renderer, false);
        draw(*single.renderer, true);
    }
    const int calls = batched.renderer->lastFrameStats().drawCalls;
    EXPECT_LE(calls, single.renderer->lastFrameStats().drawCalls - 5) << "runs of a page merged";
    EXPECT_GE(calls, 4) << "overlapping draws of other pages keep their own batches";
    int far = 0, drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const SDL_Color a = batched.Pixel(x, y), b = single.Pixel(x, y);
            drawn += a.r + a.g + a.b > 0;
            if (Far(a, b) > 2) ++far;
        }
    EXPECT_GT(drawn, 10000);
    EXPECT_EQ(far, 0);
}

}  // namespace
}  // namespace ll
