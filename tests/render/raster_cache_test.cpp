#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RasterCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "support/Offscreen.h"

namespace ll {
namespace {

using test::Offscreen;

bool Overlap(const RectI& a, const RectI& b) {
    RectI out;
    return Intersect(a, b, out);
}

// ---------------------------------------------------------------- atlas packing

TEST(AtlasPacker, PlacesWithinThePageWithoutOverlapAndOpensPagesUpToTheLimit) {
    AtlasPacker packer(256, 2, 1);
    const std::pair<int, int> sizes[] = {{30, 20}, {100, 18}, {254, 10}, {7, 7},  {60, 60},
                                         {60, 58}, {120, 45}, {1, 1},    {90, 22}};
    std::vector<AtlasPlace> placed;
    uint64_t frame = 1;
    // Enough rectangles to need a second page, never a third.
    for (int round = 0; round < 6; ++round)
        for (auto [w, h] : sizes) {
            AtlasPlace p;
            int cleared = 0;
            ASSERT_TRUE(packer.Allocate(w, h, frame, p, cleared)) << w << "x" << h;
            EXPECT_EQ(cleared, -1);
            EXPECT_EQ(p.rect.w, w);
            EXPECT_EQ(p.rect.h, h);
            EXPECT_GE(p.rect.x, 1);
            EXPECT_GE(p.rect.y, 1);
            EXPECT_LE(p.rect.x + w, 255);
            EXPECT_LE(p.rect.y + h, 255);
            placed.push_back(p);
            if (packer.pageCount() == 2 && packer.Fill() > 0.6f) break;
        }
    EXPECT_EQ(packer.pageCount(), 2);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            if (placed[i].page != placed[j].page) continue;
            // The padding keeps a pixel free between neighbours.
            RectI a = placed[i].rect;
            a = {a.x - 1, a.y - 1, a.w + 2, a.h + 2};
            EXPECT_FALSE(Overlap(a, placed[j].rect)) << i << " and " << j;
        }
    EXPECT_GT(packer.Fill(), 0.3f);
    EXPECT_LE(packer.Fill(), 1.0f);
    EXPECT_EQ(packer.Bytes(), 2u * 256 * 256 * 4);
}

TEST(AtlasPacker, TooBigNeverFitsAndAFullAtlasEmptiesItsLeastRecentlyDrawnPage) {
    AtlasPacker packer(64, 2, 1);
    AtlasPlace p;
    int cleared = 0;
    EXPECT_FALSE(packer.Allocate(63, 10, 1, p, cleared)) << "with padding it exceeds the page";
    EXPECT_FALSE(packer.Allocate(0, 10, 1, p, cleared));

    AtlasPlace first, second;
    ASSERT_TRUE(packer.Allocate(62, 62, 1, first, cleared));
    ASSERT_TRUE(packer.Allocate(62, 62, 2, second, cleared));
    EXPECT_NE(first.page, second.page);
    // The first page is drawn again later than the second.
    packer.Touch(first, 5);
    AtlasPlace third;
    ASSERT_TRUE(packer.Allocate(30, 30, 6, third, cleared));
    EXPECT_EQ(cleared, second.page);
    EXPECT_EQ(third.page, second.page);
    EXPECT_FALSE(packer.Valid(second)) << "what lived on the emptied page is placed again on its next use";
    EXPECT_TRUE(packer.Valid(first));
    EXPECT_TRUE(packer.Valid(third));
    EXPECT_EQ(packer.pageCount(), 2);
    EXPECT_EQ(packer.evictions(), 1);
}

// ---------------------------------------------------------------- fixtures

// An asymmetric outlined shape with a child of another colour and a pivot
// off its centre, so a wrong flip, pivot or rotation shows in the pixels.
const Sprite* FlagSprite() {
    Sprite s;
    s.name = "raster_test_flag";
    Shape pole;
    pole.type = Shape::Type::Polygon;
    pole.points = {{0, 0}, {0.2f, 0}, {0.2f, 1.2f}, {1.0f, 1.2f}, {1.0f, 1.6f}, {0, 1.6f}};
    pole.fill = {0.9f, 0.3f, 0.2f, 1};
    pole.hasOutline = true;
    pole.outlineWidth = 0.05f;
    Shape dot;
    dot.type = Shape::Type::Circle;
    dot.center = {0.6f, 1.4f};
    dot.radius = {0.12f, 0.12f};
    dot.fill = {0.2f, 0.8f, 1.0f, 1};
    pole.children.push_back(dot);
    s.shapes.push_back(pole);
    return SpriteLibrary::Default().Add(std::move(s));
}

struct PixelDiff {
    int drawn = 0;  // blocks not background in either picture
    int far = 0;    // of those, blocks differing by more than the tolerance
};

// Compares the pictures in 8 x 8 pixel blocks (their mean colours), so a
// smoothed edge or a pixel-wide shift of one passes and a misplaced, flipped
// or wrongly coloured part does not. `fadeB` scales b's colours (b drawn
// opaque, a see-through over black).
PixelDiff Compare(const Offscreen& a, const Offscreen& b, int tolerance, float fadeB = 1) {
    constexpr int B = 8;
    PixelDiff d;
    for (int by = 0; by + B <= a.surface->h; by += B)
        for (int bx = 0; bx + B <= a.surface->w; bx += B) {
            int sa[3] = {}, sb[3] = {};
            for (int y = by; y < by + B; ++y)
                for (int x = bx; x < bx + B; ++x) {
                    SDL_Color p = a.Pixel(x, y), q = b.Pixel(x, y);
                    sa[0] += p.r, sa[1] += p.g, sa[2] += p.b;
                    sb[0] += q.r, sb[1] += q.g, sb[2] += q.b;
                }
            if (sa[0] + sa[1] + sa[2] + sb[0] + sb[1] + sb[2] == 0) continue;
            ++d.drawn;
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff =
                    std::max(diff, std::abs(sa[c] - static_cast<int>(std::lround(sb[c] * fadeB))) / (B * B));
            if (diff > tolerance) ++d.far;
        }
    return d;
}

void DrawOne(Offscreen& o, const Sprite& s, const Affine2& m, Color tint) {
    o.renderer->BeginFrame(Color::Black());
    o.renderer->DrawSprite(s, m, tint);
    o.renderer->EndFrame();
}

// ---------------------------------------------------------------- the cache's rules

TEST(RasterCache, SameSpriteAndScaleIsDrawnFromTheRasterMadeOnce) {
    Offscreen o(320, 180);
    ASSERT_TRUE(o.ok());
    const Sprite& s = *FlagSprite();
    struct Step {
        const char* what;
        float scale;
        float rotation;
        bool flip;
        int rasters;  // made in this frame
    };
    const Step steps[] = {
        {"first draw", 60, 0, false, 1},
        {"same again", 60, 0, false, 0},
        {"moved, turned and flipped: the same raster", 60, 35, true, 0},
        {"a scale within the same step", 60.5f, 0, false, 0},
        {"a tenth bigger: drawn afresh", 66, 0, false, 1},
        {"back to the first scale", 60, 0, false, 0},
        {"a window twice the size", 120, 0, false, 1},
    };
    float x = 40;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        Affine2 m = Affine2{1, 0, 0, -1, x, 150} * Affine2::TRS({}, st.rotation, {st.scale, st.scale});
        if (st.flip) m = m * Affine2{-1, 0, 0, 1, 0, 0};
        DrawOne(o, s, m, Color::White());
        const FrameStats& f = o.renderer->lastFrameStats();
        EXPECT_EQ(f.rasters, st.rasters);
        EXPECT_EQ(f.vertices, 4) << "one quad";
        EXPECT_EQ(f.drawCalls, 1);
        x += 20;
    }
    // A sprite loaded again under the same name is new art: drawn afresh.
    Sprite again = s;
    again.shapes[0].fill = {0.1f, 0.9f, 0.1f, 1};
    again.mesh = {};
    const Sprite* reloaded = SpriteLibrary::Default().Add(std::move(again));
    ASSERT_EQ(reloaded, &s) << "a reloaded name keeps its address";
    DrawOne(o, *reloaded, Affine2{60, 0, 0, -60, 100, 150}, Color::White());
    EXPECT_EQ(o.renderer->lastFrameStats().rasters, 1);
}

TEST(RasterCache, BigArtIsDrawnInTilesThatJoinWithoutASeam) {
    const Sprite& s = *FlagSprite();
    Offscreen cached(800, 800), meshed(800, 800);
    ASSERT_TRUE(cached.ok() && meshed.ok());
    meshed.renderer->SetRasterCacheEnabled(false);
    const int maxRaster = cached.renderer->rasterCache()->settings().maxRaster;
    // 1.7 units tall (outline included) at this scale: two tiles high, one wide.
    const float k = static_cast<float>(maxRaster) / 1.2f;
    const Affine2 m{k, 0, 0, -k, 80, 760};
    DrawOne(cached, s, m, Color::White());
    DrawOne(meshed, s, m, Color::White());
    EXPECT_EQ(cached.renderer->lastFrameStats().vertices, 4 * 2) << "two tiles";
    EXPECT_EQ(cached.renderer->lastFrameStats().rasters, 2);
    PixelDiff d = Compare(cached, meshed, 24);
    EXPECT_GT(d.drawn, 1000);
    EXPECT_LT(d.far, d.drawn / 50) << d.far << " of " << d.drawn;
    // The same scale again: every tile is reused.
    DrawOne(cached, s, m, Color::White());
    EXPECT_EQ(cached.renderer->lastFrameStats().rasters, 0);

    // Past the most tiles a sprite may take: its mesh.
    const float huge = k * 8;
    DrawOne(cached, s, Affine2{huge, 0, 0, -huge, 10, 790}, Color::White());
    EXPECT_EQ(cached.renderer->lastFrameStats().rasters, 0);
    EXPECT_GT(cached.renderer->lastFrameStats().vertices, 4) << "the tessellated mesh";
}

TEST(RasterCache, ArtLaidSideBySideMeetsWithoutASeam) {
    // Map layers repeat edge to edge: a smoothed outer edge would let the
    // background through between them as a dark line.
    Sprite sp;
    sp.name = "raster_test_block";
    Shape box;
    box.type = Shape::Type::RoundedRect;
    box.size = {1, 1};
    box.fill = {0.9f, 0.5f, 0.2f, 1};
    sp.shapes.push_back(box);
    const Sprite& s = *SpriteLibrary::Default().Add(std::move(sp));
    for (float k : {37.3f, 61.7f, 100.0f}) {
        SCOPED_TRACE(k);
        Offscreen o(320, 180);
        ASSERT_TRUE(o.ok());
        Renderer& r = *o.renderer;
        r.BeginFrame(Color::Black());
        for (int i = 0; i < 3; ++i)
            r.DrawSprite(s, Affine2{k, 0, 0, -k, 10.3f + k * (static_cast<float>(i) + 0.5f), 90},
                         Color::White());
        r.EndFrame();
        ASSERT_EQ(r.lastFrameStats().vertices, 12);
        // Every pixel between the outer edges is the fill.
        const int x0 = 12, x1 = static_cast<int>(10.3f + k * 3) - 1;
        for (int x = x0; x < x1; ++x) {
            SDL_Color c = o.Pixel(x, 90);
            ASSERT_NEAR(c.r, 230, 3) << "x " << x;
            ASSERT_NEAR(c.g, 128, 3) << "x " << x;
        }
    }
}

TEST(RasterCache, NewArtPastTheFrameBudgetIsDrawnAsItsMeshUntilALaterFrame) {
    Offscreen o(320, 180);
    ASSERT_TRUE(o.ok());
    const Sprite& s = *FlagSprite();
    Renderer& r = *o.renderer;
    const int budget = r.rasterCache()->settings().maxRastersPerFrame;
    // Many new scales in one frame: the budget's worth become rasters, the rest meshes.
    auto frame = [&] {
        r.BeginFrame(Color::Black());
        for (int i = 0; i < budget + 5; ++i) {
            const float k = 4 * std::exp2(static_cast<float>(i) / 16.0f);
            r.DrawSprite(s, Affine2{k, 0, 0, -k, 50, 100}, Color::White());
        }
        r.EndFrame();
        return r.lastFrameStats();
    };
    FrameStats first = frame();
    EXPECT_EQ(first.rasters, budget);
    EXPECT_GT(first.vertices, 4 * (budget + 5));
    FrameStats second = frame();
    EXPECT_EQ(second.rasters, 5);
    EXPECT_EQ(second.vertices, 4 * (budget + 5));
}

// ---------------------------------------------------------------- the look

TEST(RasterCache, TintFlipPivotAndRotationMatchTheTessellatedSprite) {
    const Sprite& s = *FlagSprite();
    struct Case {
        const char* what;
        float rotation;
        bool flipX, flipY;
        Color tint;
        float scale;
    };
    const Case cases[] = {
        {"plain", 0, false, false, Color::White(), 70},
        {"tinted", 0, false, false, {0.5f, 1.0f, 0.7f, 1}, 70},
        {"flipped across", 0, true, false, Color::White(), 70},
        {"flipped upside down and turned", 30, false, true, {1, 0.6f, 0.6f, 1}, 70},
        {"turned the other way, small", -75, true, false, Color::White(), 33},
        {"see-through", 10, false, false, {1, 1, 1, 0.5f}, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offscreen cached(320, 240), meshed(320, 240);
        ASSERT_TRUE(cached.ok() && meshed.ok());
        meshed.renderer->SetRasterCacheEnabled(false);
        // Local units (y up) to pixels (y down), the pivot at (160, 150).
        Affine2 m = Affine2{1, 0, 0, -1, 160, 150} * Affine2::TRS({}, c.rotation, {c.scale, c.scale});
        m = m * Affine2{c.flipX ? -1.0f : 1.0f, 0, 0, c.flipY ? -1.0f : 1.0f, 0, 0};
        DrawOne(cached, s, m, c.tint);
        // A see-through sprite fades as one piece: its parts do not show
        // through each other as overlapping meshes would.
        DrawOne(meshed, s, m, c.tint.WithAlpha(1));
        ASSERT_EQ(cached.renderer->lastFrameStats().vertices, 4) << "drawn from the cache";
        PixelDiff d = Compare(cached, meshed, 40, c.tint.a);
        EXPECT_GT(d.drawn, static_cast<int>(c.scale * c.scale * 0.4f / 64)) << "the sprite is on the picture";
        EXPECT_LT(d.far, d.drawn / 20) << d.far << " of " << d.drawn;
    }
}

TEST(RasterCache, DrawingStraightIntoASoftwareTargetMatchesSdlsOwnPath) {
    // The same atlas quads through SDL_RenderGeometry and through the direct
    // path, blended and added, with a clip.
    Offscreen direct(320, 180), viaSdl(320, 180);
    ASSERT_TRUE(direct.ok() && viaSdl.ok());
    viaSdl.renderer->SetSoftwareTarget(nullptr);
    const Sprite& s = *FlagSprite();
    for (Offscreen* o : {&direct, &viaSdl}) {
        Renderer& r = *o->renderer;
        r.BeginFrame(Color::Black());
        r.FillRect({0, 0, 320, 180}, {0.2f, 0.2f, 0.3f, 1});
        r.DrawSprite(s, Affine2{1, 0, 0, -1, 60, 150} * Affine2::TRS({}, 20, {60, 60}), {1, 1, 1, 0.7f});
        r.SetBlendMode(BlendMode::Add);
        r.DrawSprite(s, Affine2{1, 0, 0, -1, 150, 150} * Affine2::TRS({}, -40, {50, 50}), {0.5f, 0.5f, 1, 1});
        r.SetBlendMode(BlendMode::Blend);
        r.SetClip({200, 40, 80, 60});
        r.DrawSprite(s, Affine2{70, 0, 0, -70, 230, 160}, Color::White());
        r.ClearClip();
        r.EndFrame();
    }
    PixelDiff d = Compare(direct, viaSdl, 32);
    EXPECT_EQ(d.drawn, 40 * 22);
    EXPECT_LT(d.far, d.drawn / 50) << d.far;
    // The clip holds on the direct path.
    EXPECT_EQ(direct.Pixel(290, 120).r, viaSdl.Pixel(290, 120).r);
}

TEST(RasterCache, ProceduralTexturesOfASpriteComeIntoItsRaster) {
    TextureDesc stripes;
    stripes.kind = TextureDesc::Kind::Stripes;
    stripes.width = stripes.height = 32;
    stripes.colorA = {1, 1, 0, 1};
    stripes.colorB = {0, 0, 1, 1};
    stripes.stripes = 2;
    stripes.softness = 0;
    ProceduralTextures::Define("raster_test_stripes", stripes);
    Sprite sp;
    sp.name = "raster_test_striped";
    Shape box;
    box.type = Shape::Type::RoundedRect;
    box.size = {1, 1};
    box.texture = "raster_test_stripes";
    sp.shapes.push_back(box);
    const Sprite& s = *SpriteLibrary::Default().Add(std::move(sp));
    Offscreen cached(200, 200), meshed(200, 200);
    ASSERT_TRUE(cached.ok() && meshed.ok());
    meshed.renderer->SetRasterCacheEnabled(false);
    const Affine2 m{120, 0, 0, -120, 100, 100};
    DrawOne(cached, s, m, Color::White());
    DrawOne(meshed, s, m, Color::White());
    PixelDiff d = Compare(cached, meshed, 40);
    EXPECT_GT(d.drawn, 100 * 100 / 64);
    EXPECT_LT(d.far, d.drawn / 20) << d.far << " of " << d.drawn;
}

// ---------------------------------------------------------------- text

TEST(RasterCache, LabelsAreRenderedOnceIntoTheAtlasAndLookTheSame) {
    Offscreen cached(400, 100), own(400, 100);
    ASSERT_TRUE(cached.ok() && own.ok());
    if (!TTF_WasInit()) {
        ASSERT_EQ(TTF_Init(), 0);
    }
    own.renderer->SetRasterCacheEnabled(false);
    for (Offscreen* o : {&cached, &own}) {
        o->renderer->BeginFrame(Color::Black());
        o->renderer->DrawText("KILLS 12", 28, true, {1, 0.5f, 0, 1}, {10, 10});
        o->renderer->EndFrame();
    }
    PixelDiff d = Compare(cached, own, 1);
    EXPECT_GT(d.drawn, 20) << "the label is drawn";
    EXPECT_EQ(d.far, 0) << "the very pixels TTF made";
    EXPECT_EQ(cached.renderer->lastFrameStats().rasters, 1);

    // Drawn again: nothing rendered; a counter that changes every frame makes
    // one raster a new string and no texture of its own.
    Renderer& r = *cached.renderer;
    const int pages = r.lastFrameStats().atlasPages;
    for (int i = 0; i < 200; ++i) {
        r.BeginFrame(Color::Black());
        r.DrawText("KILLS 12", 28, true, Color::White(), {10, 10});
        r.DrawText(Format("{}", 1000 + i), 28, true, Color::White(), {10, 50});
        r.DrawText(Format("{}", 1000 + i), 28, true, Color::White(), {200, 50});
        r.EndFrame();
        const FrameStats& f = r.lastFrameStats();
        ASSERT_EQ(f.rasters, 1) << "frame " << i << ": only the new number";
        ASSERT_EQ(f.drawCalls, 1) << "every label from one page";
        ASSERT_EQ(f.textureSwitches, 1);
    }
    EXPECT_EQ(r.lastFrameStats().atlasPages, pages);
}

// ---------------------------------------------------------------- frame stats and memory

TEST(RasterCache, FrameStatsCountBatchesTextureSwitchesAndTheAtlas) {
    Offscreen o(320, 180);
    ASSERT_TRUE(o.ok());
    const Sprite& s = *FlagSprite();
    Renderer& r = *o.renderer;
    r.BeginFrame(Color::Black());
    r.DrawSprite(s, Affine2{40, 0, 0, -40, 40, 100}, Color::White());
    r.DrawSprite(s, Affine2{40, 0, 0, -40, 90, 100}, Color::White());  // same page: same batch
    r.FillRect({0, 0, 10, 10}, Color::White());  // untextured: the page's white texel, same batch
    r.DrawSprite(s, Affine2{40, 0, 0, -40, 140, 100}, Color::White());
    r.SetBlendMode(BlendMode::Add);  // same texture, other blend: a batch, no texture switch
    r.DrawSprite(s, Affine2{40, 0, 0, -40, 190, 100}, Color::White());
    r.EndFrame();
    const FrameStats& f = r.lastFrameStats();
    EXPECT_EQ(f.drawCalls, 2);
    EXPECT_EQ(f.stateChanges, 2);
    EXPECT_EQ(f.textureSwitches, 1);
    EXPECT_EQ(f.vertices, 4 * 5);
    EXPECT_EQ(f.rasters, 1);
    EXPECT_EQ(f.atlasPages, 1);
    EXPECT_GT(f.atlasFill, 0);
    EXPECT_LT(f.atlasFill, 0.05f);
    EXPECT_EQ(f.atlasBytes, r.rasterCache()->bytes());
}

TEST(RasterCache, ALevelsArtAt1080pFitsTheAtlasBudget) {
    // What a level shows in the world: one map's layers, the zombies, the
    // player, weapons, bombs, items, blood and effects, at 100 pixels a unit
    // (the camera at 1920 x 1080).
    SpriteLibrary lib;
    const std::string dir = std::string(SourceContentDir()) + "/sprites/";
    lib.LoadFile(dir + "textures.json");  // procedural textures only
    for (const char* f : {"maps", "zombies", "player", "weapons", "bombs", "items", "blood", "effects"})
        ASSERT_GT(lib.LoadFile(dir + f + ".json"), 0) << f;
    auto otherMap = [](const std::string& name) {
        return name.rfind("hw_", 0) == 0 || name.rfind("forest_", 0) == 0;
    };
    Offscreen o(1920, 1080);
    ASSERT_TRUE(o.ok());
    Renderer& r = *o.renderer;
    int drawn = 0;
    // Each as it is and mirrored (the same raster); the frame budget spreads
    // the work, so frames follow until nothing new is made.
    for (int k = 0; k < 200; ++k) {
        r.BeginFrame(Color::Black());
        lib.ForEach([&](const Sprite& s) {
            if (otherMap(s.name)) return;
            r.DrawSprite(s, Affine2{100, 0, 0, -100, 960, 540}, Color::White());
            r.DrawSprite(s, Affine2{-100, 0, 0, -100, 960, 540}, Color::White());
            if (k == 0) ++drawn;
        });
        r.EndFrame();
        if (r.lastFrameStats().rasters == 0) break;
    }
    EXPECT_GT(drawn, 100);
    const RasterCache& rc = *r.rasterCache();
    EXPECT_EQ(rc.evictions(), 0) << "a level's art fits without emptying a page";
    EXPECT_LE(rc.bytes(), 64u << 20);
    EXPECT_GT(rc.entryCount(), 50u);
}

// A pool's instance, inactive under its pool, prerasterised with a look it
// may take later: its first frame on screen, with that look, makes nothing.
TEST(RasterCache, PrerasterMakesEveryLookBeforeItsFirstDraw) {
    auto sprite = [](const char* name, Color fill, float r) {
        Sprite s;
        s.name = name;
        Shape c;
        c.type = Shape::Type::Circle;
        c.radius = {r, r};
        c.fill = fill;
        s.shapes.push_back(c);
        return SpriteLibrary::Default().Add(std::move(s));
    };
    const Sprite* body = sprite("preraster_body", {0.5f, 0.6f, 0.4f, 1}, 0.4f);
    const Sprite* overlay = sprite("preraster_overlay", {0.6f, 0.1f, 0.1f, 1}, 0.2f);
    const Sprite* otherLook = sprite("preraster_other_look", {0.2f, 0.2f, 0.6f, 1}, 0.3f);

    for (bool preraster : {false, true}) {
        SCOPED_TRACE(preraster ? "prerasterised" : "not prerasterised");
        Offscreen o(640, 360);
        ASSERT_TRUE(o.ok());
        Scene scene;
        RenderSystem& rs = RenderSystem::Of(scene);
        rs.SetRenderer(o.renderer.get());
        Node* camNode = scene.CreateNode("Main Camera");
        camNode->SetTag("MainCamera");
        camNode->AddComponent<Camera>();
        Camera::SetScreen(o.renderer->viewport());
        Node* pool = scene.CreateNode("Pool");
        Node* instance = scene.CreateNode("Zombie", pool);
        Node* part = scene.CreateNode("Chest", instance);
        part->SetLocalScale({1.5f, 1.5f});
        part->AddComponent<SpriteRenderer>(body);
        auto* hidden = scene.CreateNode("Blood", part)->AddComponent<SpriteRenderer>(overlay);
        hidden->flipX = true;
        hidden->SetEnabled(false);
        instance->SetActive(false);
        if (preraster) rs.Preraster(*instance, {otherLook});

        // The spawn: out of the pool, the overlay shown, another look on the chest.
        instance->SetActive(true);
        instance->SetPosition({2, 1});
        hidden->SetEnabled(true);
        scene.CreateNode("Hat", instance)->AddComponent<SpriteRenderer>(otherLook);
        rs.Draw();
        const FrameStats& f = o.renderer->lastFrameStats();
        EXPECT_EQ(f.drawCalls, 1);
        EXPECT_EQ(f.vertices, 3 * 4) << "each drawn from the cache";
        EXPECT_EQ(f.rasters, preraster ? 0 : 3);
    }
}

}  // namespace
}  // namespace ll
