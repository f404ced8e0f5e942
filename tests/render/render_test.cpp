/*
 * Checks 2D drawing from viewport arithmetic up to a saved picture: camera conversions, draw
 * order, sprite files, triangle meshes, pixels, particles and a headless run of the app. The
 * sorting tests draw scenes with no SDL renderer attached and read back the order, while the pixel
 * tests attach an offscreen target, draw and read colours from it. The tessellation tests need no
 * scene and compare triangle areas. The screen viewport, layer list, random seed, clock, log
 * capture and label queue are reached through static calls, so they are not tied to one test's
 * scene and have to be set up or put back by hand.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/App.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "support/Offscreen.h"

namespace ll {
namespace {

// ---------------------------------------------------------------- helpers

using test::Offscreen;

// The tolerance absorbs rounding when colour factors become bytes, such as 0.5 * 255 = 127.5.
// Alpha is not compared.
void ExpectRgb(SDL_Color c, int r, int g, int b, int tolerance = 3) {
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}

// The sprite is registered in the process-wide default library under a name built from the size
// alone. The tests therefore keep the fill white and colour a square through its renderer's tint.
const Sprite* SquareSprite(float size = 2, Color fill = Color::White()) {
    Sprite s;
    s.name = "test_square_" + std::to_string(size);
    Shape sh;
    sh.type = Shape::Type::RoundedRect;
    sh.size = {size, size};
    sh.fill = fill;
    s.shapes.push_back(sh);
    s.size = {size, size};
    return SpriteLibrary::Default().Add(std::move(s));
}

// The "MainCamera" tag is what makes Camera::Main() prefer this camera over an untagged one. The
// default background is pure blue, which the pixel tests look for wherever no sprite covers the
// picture.
Camera* AddCamera(Scene& scene, Color background = {0, 0, 1, 1}) {
    Node* n = scene.CreateNode("Main Camera");
    n->SetTag("MainCamera");
    auto* cam = n->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
}

// Gives the renderer a sprite at once, because a renderer without one is left out of the draw
// order. The sprite's size plays no part in sorting.
SpriteRenderer* AddSprite(Scene& scene, const std::string& name, Node* parent = nullptr, int order = 0,
                          const char* layer = "Default") {
    Node* n = scene.CreateNode(name, parent);
    auto* r = n->AddComponent<SpriteRenderer>(SquareSprite(0.5f));
    r->sortingOrder = order;
    r->SetSortingLayer(layer);
    return r;
}

// Draws before reading, since the list is sorted as part of a draw and stays empty until then. No
// SDL renderer is needed for the sort to happen.
std::vector<std::string> DrawOrder(Scene& scene) {
    RenderSystem& rs = RenderSystem::Of(scene);
    rs.Draw();
    std::vector<std::string> names;
    for (Renderable* r : rs.drawOrder()) names.push_back(r->node().name());
    return names;
}

// Half the absolute cross product of two edges, so either winding gives a positive area. For
// (0,0), (3,0), (0,2) that is |3 * 2 - 0 * 0| / 2 = 3.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
}

// Overlapping triangles are counted twice and gaps lower the sum, so comparing it with a known
// area finds both kinds of error. Writing the bound as i + 2 < size avoids size - 2, which would
// wrap round for an empty index list.
float MeshArea(const SubMesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        area += TriangleArea(m.vertices[m.indices[i]].pos, m.vertices[m.indices[i + 1]].pos,
                             m.vertices[m.indices[i + 2]].pos);
    return area;
}

// ---------------------------------------------------------------- viewport and camera

TEST(Viewport, FitLetterboxesAndPillarboxesTo16By9) {
    struct Case {
        int ww, wh;
        Viewport expect;
    };
    // Expected values are x, y, w, h and then the window size. At 1000 x 1000 the height is 1000 *
    // 9 / 16 = 562.5, rounded to 563; the 437 rows left over split into 218 above and 219 below.
    // At 2560 x 1080 the width is 1920, leaving 320 on each side. At 1 x 1 the height of 0.56 must
    // round to 1 and not vanish.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080, 1920, 1080}},
        {1280, 720, {0, 0, 1280, 720, 1280, 720}},
        {1000, 1000, {0, 218, 1000, 563, 1000, 1000}},   // bars above and below
        {2560, 1080, {320, 0, 1920, 1080, 2560, 1080}},  // bars left and right
        {801, 450, {0, 0, 800, 450, 801, 450}},          // an odd pixel goes to the bar
        {1, 1, {0, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::Fit(c.ww, c.wh);
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        EXPECT_EQ(v.x, c.expect.x);
        EXPECT_EQ(v.y, c.expect.y);
        EXPECT_EQ(v.w, c.expect.w);
        EXPECT_EQ(v.h, c.expect.h);
        EXPECT_EQ(v.windowW, c.ww);
        EXPECT_EQ(v.windowH, c.wh);
        // Sizes are rounded to whole pixels, and rounding up must not push the picture past the
        // window's edge.
        EXPECT_LE(v.x + v.w, c.ww);
        EXPECT_LE(v.y + v.h, c.wh);
    }
}

// Canvas y grows upwards and window y downwards. Here the picture has y = 218 and h = 563, so
// canvas (0, 0) lands on window row 781 and the top right corner on (1000, 218). There are no side
// bars at this size, which is why x is compared with 0 and v.w directly.
TEST(Viewport, CanvasOriginIsBottomLeftOfThePicture) {
    Viewport v = Viewport::Fit(1000, 1000);
    Vec2 bottomLeft = v.CanvasToWindow({0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(bottomLeft.y, static_cast<float>(v.y + v.h));
    Vec2 topRight = v.CanvasToWindow({CANVAS_WIDTH, CANVAS_HEIGHT});
    EXPECT_FLOAT_EQ(topRight.x, static_cast<float>(v.w));
    EXPECT_FLOAT_EQ(topRight.y, static_cast<float>(v.y));
    Vec2 back = v.WindowToCanvas(v.CanvasToWindow({960, 300}));
    EXPECT_NEAR(back.x, 960, 1e-3);
    EXPECT_NEAR(back.y, 300, 1e-3);
}

// The viewport is passed to each conversion, so nothing here depends on the screen set through
// Camera::SetScreen. The view's height is fixed at 10.8 units; its width follows from the
// picture's pixel proportions.
TEST(Camera, ScreenWorldRoundTripAtSeveralWindowSizes) {
    Scene scene;
    Camera* cam = AddCamera(scene);
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {1000, 1000}, {2560, 1080},
                                         {800, 1200}, {1366, 768},  {333, 777}};
    const Vec2 cameraPositions[] = {{0, 0}, {12.5f, -3}, {-40, 2.25f}};
    for (auto [w, h] : sizes) {
        Viewport v = Viewport::Fit(w, h);
        for (Vec2 camPos : cameraPositions) {
            cam->node().SetPosition(camPos);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " camera at " +
                         std::to_string(camPos.x));
            // The picture's corners are the view's corners: 19.2 x 10.8 units.
            Vec2 topLeft = cam->ScreenToWorld({static_cast<float>(v.x), static_cast<float>(v.y)}, v);
            // Whole pixels make the picture nearly, not exactly, 16:9.
            EXPECT_NEAR(topLeft.x, camPos.x - 5.4f * v.w / v.h, 1e-3);
            // Bounds the error that whole pixels cause. The 333 x 777 window gets a picture of 333
            // x 187, whose half width is 5.4 * 333 / 187 = 9.616 units, 0.016 away from 9.6.
            EXPECT_NEAR(topLeft.x, camPos.x - 9.6f, 0.02f);
            EXPECT_NEAR(topLeft.y, camPos.y + 5.4f, 1e-3);
            Vec2 bottomRight =
                cam->ScreenToWorld({static_cast<float>(v.x + v.w), static_cast<float>(v.y + v.h)}, v);
            EXPECT_NEAR(bottomRight.x - topLeft.x, 10.8f * v.w / v.h, 1e-3);
            EXPECT_NEAR(topLeft.y - bottomRight.y, 10.8f, 1e-3);
            Vec2 centre = cam->WorldToScreen(camPos, v);
            EXPECT_NEAR(centre.x, v.x + v.w * 0.5f, 1e-2);
            EXPECT_NEAR(centre.y, v.y + v.h * 0.5f, 1e-2);
            // The last offset lies outside the view, whose half size is about 9.6 x 5.4 units, so
            // neither conversion may clamp to the picture.
            for (Vec2 p : {Vec2{1.5f, 2}, Vec2{-9, -5}, Vec2{30, 7}}) {
                Vec2 world = camPos + p;
                Vec2 back = cam->ScreenToWorld(cam->WorldToScreen(world, v), v);
                EXPECT_NEAR(back.x, world.x, 1e-3);
                EXPECT_NEAR(back.y, world.y, 1e-3);
            }
        }
    }
}

// WorldToScreen without a viewport argument uses the one last given to SetScreen. World x = 9.6 is
// the right edge of the view, so it maps to 1280 first and then to 2240, the left bar of 320 plus
// the picture's 1920.
TEST(Camera, UsesTheScreenTheAppSetsAfterAResize) {
    Scene scene;
    Camera* cam = AddCamera(scene);
    Camera::SetScreen(Viewport::Fit(1280, 720));
    Vec2 before = cam->WorldToScreen({9.6f, 0});
    EXPECT_NEAR(before.x, 1280, 1e-2);
    Camera::SetScreen(Viewport::Fit(2560, 1080));  // wider: pillarboxed
    Vec2 after = cam->WorldToScreen({9.6f, 0});
    EXPECT_NEAR(after.x, 320 + 1920, 1e-2);
    EXPECT_EQ(Camera::Main(), cam);
    // The screen is set by a static call and is not tied to this scene, so a common 16:9 size is
    // left behind for whatever runs next.
    Camera::SetScreen(Viewport::Fit(1280, 720));
}

// The untagged camera is created first, so creation order alone would pick the wrong one.
// Disabling the component and deactivating its node must both take a camera out of the choice, and
// with none left the result is null.
TEST(Camera, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    Scene scene;
    Node* other = scene.CreateNode("Other");
    auto* plain = other->AddComponent<Camera>();
    Camera* main = AddCamera(scene);
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), plain);
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// ---------------------------------------------------------------- sorting

TEST(Sorting, LayerThenOrderThenSceneOrder) {
    Scene scene;
    AddSprite(scene, "A", nullptr, 0, "Default");
    AddSprite(scene, "B", nullptr, 5, "Background");
    AddSprite(scene, "C", nullptr, -1, "Default");
    AddSprite(scene, "D", nullptr, -10, "Foreground");
    AddSprite(scene, "E", nullptr, 0, "Default");
    // B comes first in spite of order 5 because its layer is lowest, and D comes last in spite of
    // -10. Within Default, C has -1, and A and E tie at 0.
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"B", "C", "A", "E", "D"}));

    // Ties follow the hierarchy, not the order of creation.
    scene.FindNode("E")->SetSiblingIndex(0);
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"B", "C", "E", "A", "D"}));

    // A child comes after its parent and before the parent's next sibling.
    Node* a = scene.FindNode("A");
    AddSprite(scene, "A.child", a, 0);
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"B", "C", "E", "A", "A.child", "D"}));
}

// Covers three separate ways to drop out: a disabled component, an inactive node and a missing
// sprite. Each is undone afterwards, so the renderers must come back without being created again.
TEST(Sorting, OnlyActiveEnabledRenderersWithSomethingToDrawTakePart) {
    Scene scene;
    SpriteRenderer* a = AddSprite(scene, "A", nullptr, 1);
    SpriteRenderer* b = AddSprite(scene, "B", nullptr, 2);
    SpriteRenderer* c = AddSprite(scene, "C", nullptr, 3);
    a->SetEnabled(false);
    b->node().SetActive(false);
    c->sprite = nullptr;
    EXPECT_TRUE(DrawOrder(scene).empty());
    a->SetEnabled(true);
    b->node().SetActive(true);
    c->sprite = SquareSprite();
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"A", "B", "C"}));
    // b dangles from here on. The render system must have dropped its pointer too, or the next
    // draw would reach a destroyed renderer.
    scene.DestroyImmediate(&b->node());
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"A", "C"}));
}

// The scene frame runs with no SDL renderer and must not mark the sort as done. The draw that
// follows has to sort by itself, although no sprite has changed in between.
TEST(Sorting, AFrameWithNoRendererLeavesTheSortForTheNextDraw) {
    Scene scene;
    AddSprite(scene, "A", nullptr, 2);
    AddSprite(scene, "B", nullptr, 1);
    RenderSystem& rs = RenderSystem::Of(scene);
    scene.Frame(1.0f / 60);
    EXPECT_TRUE(rs.drawOrder().empty()) << "nothing drawn, nothing sorted";
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"B", "A"}));
}

// While "Road" is unknown both sprites compare within Default, so -5 goes before 0. Once it is a
// layer below Default the orders no longer meet and Road goes first. The layer's place therefore
// has to be looked up again after the list changes, not fixed when the renderer's layer was set.
TEST(Sorting, ChangingTheLayerListReordersExistingRenderers) {
    Scene scene;
    AddSprite(scene, "Road", nullptr, 0, "Road");  // not a layer yet: drawn as Default
    AddSprite(scene, "Prop", nullptr, -5, "Default");
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"Prop", "Road"}));
    auto saved = SortingLayers::Names();
    SortingLayers::Set({"Background", "Road", "Default", "Foreground"});
    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"Road", "Prop"}));
    // The layer list is shared by all scenes. The checks above are EXPECT and not ASSERT, so this
    // restore is reached even when one of them fails.
    SortingLayers::Set(saved);
}

// The orders 100 and -100 lie far outside the group's own 5, so a member that escaped the group
// would land before "before" or after "after". At order 5 the group wins the tie because its node
// stands earlier in the scene.
TEST(SortingGroup, DrawsItsSubtreeAsOneUnitAtItsOwnOrder) {
    Scene scene;
    Node* figure = scene.CreateNode("Figure");
    auto* group = figure->AddComponent<SortingGroup>();
    group->sortingOrder = 5;
    AddSprite(scene, "arm", figure, 100);
    AddSprite(scene, "body", figure, -100);
    Node* head = scene.CreateNode("headRoot", figure);
    AddSprite(scene, "head", head, 0);
    AddSprite(scene, "before", nullptr, 4);
    AddSprite(scene, "after", nullptr, 6);
    AddSprite(scene, "tie", nullptr, 5);  // same order as the group, later in the scene

    EXPECT_EQ(DrawOrder(scene), (std::vector<std::string>{"before", "body", "head", "arm", "tie", "after"}));

    // A nested group is a unit inside the outer one.
    auto* inner = head->AddComponent<SortingGroup>();
    // In the outer group the units are now body at -100, arm at 100 and the inner group at 200.
    // The eye at -50 precedes the head at 0 only within that inner group.
    inner->sortingOrder = 200;
    AddSprite(scene, "eye", head, -50);
    EXPECT_EQ(DrawOrder(scene),
              (std::vector<std::string>{"before", "body", "arm", "eye", "head", "tie", "after"}));

    // Without the groups the members sort with everyone else (as the held weapon does).
    group->SetEnabled(false);
    // With both groups off, the plain orders decide: body -100, eye -50, head 0, before 4, tie 5,
    // after 6, arm 100.
    inner->SetEnabled(false);
    EXPECT_EQ(DrawOrder(scene),
              (std::vector<std::string>{"body", "eye", "head", "before", "tie", "after", "arm"}));

    // The group's own layer puts the whole figure in front.
    group->SetEnabled(true);
    // The members are still on Default, so the group's layer has to override theirs. The inner
    // group stays disabled, which puts eye and head directly among the outer group's members,
    // ahead of the arm.
    group->SetSortingLayer("Foreground");
    EXPECT_EQ(DrawOrder(scene),
              (std::vector<std::string>{"before", "tie", "after", "body", "eye", "head", "arm"}));
}

// ---------------------------------------------------------------- sprite content

TEST(Sorting, OverlaysDrawByOrderThenInTheOrderTheyWereAdded) {
    // Gives each overlay a letter so that an order can be compared as a string. DrawOverlay is
    // empty because only the collected order matters here.
    struct Drawer : OverlayDrawer {
        char id;
        int order;
        Drawer(char i, int o) : id(i), order(o) {}
        int overlayOrder() const override { return order; }
        void DrawOverlay(Renderer&) override {}
    };
    // Declared before the scene, so they are destroyed after it and the overlay system does not
    // outlive the drawers whose pointers it was given.
    Drawer a('a', 2), b('b', 0), c('c', 2), d('d', 1), e('e', 0), f('f', -1);
    Scene scene;
    OverlaySystem& overlays = OverlaySystem::Of(scene);
    for (Drawer* x : {&a, &b, &c, &d, &e, &f}) overlays.Add(x);
    std::vector<OverlayDrawer*> out;
    // Relies on Collect replacing the vector's contents. If it appended, the second string would
    // begin with the letters of the first.
    auto ids = [&] {
        overlays.Collect(out);
        std::string s;
        for (OverlayDrawer* o : out) s += static_cast<Drawer*>(o)->id;
        return s;
    };
    EXPECT_EQ(ids(), "fbedac");
    overlays.Remove(&e);
    // Only the field changes and b is not added again, so the order has to be read afresh on the
    // next Collect. That moves b from second place to last.
    b.order = 3;
    EXPECT_EQ(ids(), "fdacb");
}

// Each message must lead to the exact spot: file, sprite, index in the shapes, child index and
// field. One bad sprite must cost only itself, which the good one in the same file proves.
TEST(SpriteContent, ErrorsNameTheFileAndFieldAndTheRestLoads) {
    struct Case {
        const char* name;
        std::string json;
        std::string expected;  // in the logged line, after the file name
    };
    const Case cases[] = {
        {"not json", "{ \"sprites\": { ", "malformed JSON"},
        {"no shapes", R"({"sprites": {"bad": {"size": [1, 1]}}})", "sprites.bad: shapes: missing"},
        {"unknown type", R"({"sprites": {"bad": {"shapes": [{"type": "star"}]}}})",
         "sprites.bad.shapes[0]: type: unknown shape type \"star\""},
        {"radius", R"({"sprites": {"bad": {"shapes": [{"type": "circle", "radius": "big"}]}}})",
         "sprites.bad.shapes[0]: radius: expected [x, y] or a number"},
        {"colour", R"({"sprites": {"bad": {"shapes": [{"type": "circle", "radius": 1, "fill": "red"}]}}})",
         "sprites.bad.shapes[0]: fill: expected a colour"},
        {"child",
         R"({"sprites": {"bad": {"shapes": [{"type": "circle", "radius": 1,
             "children": [{"type": "polygon", "points": [[0, 0], [1, 0]]}]}]}}})",
         "sprites.bad.shapes[0].children[0]: points: expected at least three"},
        {"point",
         R"({"sprites": {"bad": {"shapes": [{"type": "capsule", "a": [0], "b": [0, 1], "radius": 1}]}}})",
         "sprites.bad.shapes[0]: a: expected [x, y]"},
        {"texture", R"({"textures": {"t": {"kind": "plaid"}}})",
         "textures.t: kind: unknown texture kind \"plaid\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case keeps a "good" sprite loaded earlier from satisfying the
        // lookup below.
        SpriteLibrary lib;
        Log::StartCapture();
        std::string text = c.json;
        // Every broken sprite file also holds a good sprite that must still load.
        const bool withGood = std::string(c.name) != "not json" && std::string(c.name) != "texture";
        // The good sprite is inserted just before the "bad" key. The two excluded cases have no
        // such key: find would return npos and insert would throw std::out_of_range.
        if (withGood)
            text.insert(text.find("\"bad\""), R"("good": {"shapes": [{"type": "circle", "radius": 0.5}]}, )");
        lib.LoadText(text, "content/sprites/broken.json");
        Log::StopCapture();
        EXPECT_TRUE(Log::CapturedContains("content/sprites/broken.json: " + c.expected))
            << (Log::Captured().empty() ? std::string("nothing logged") : Log::Captured().back());
        EXPECT_EQ(lib.Find("bad"), nullptr);
        if (withGood) {
            EXPECT_NE(lib.Find("good"), nullptr);
        }
    }
}

TEST(SpriteContent, TheGameContentLoadsWithoutErrors) {
    SpriteLibrary lib;
    Log::StartCapture();
    int n = lib.LoadFolder(std::string(ll::SourceContentDir()) + "/sprites");
    Log::StopCapture();
    // Without this check a wrong or empty folder would pass, since loading nothing also logs no
    // error.
    EXPECT_GT(n, 0);
    // Only lines that mention the sprite folder count as failures; other messages caught during
    // the capture are ignored.
    for (const std::string& line : Log::Captured())
        EXPECT_EQ(line.find("sprites/"), std::string::npos) << line;
    EXPECT_NE(ProceduralTextures::Find("asphalt"), nullptr);
}

// The pivot is a fraction of the size, and Min() is the lower left corner measured from it: with
// size 2 x 1 and pivot (0.5, 0) that is (-1, 0). In the second sprite the rectangle spans x 0 to 2
// and y 0 to 1, so the origin is its lower left corner and the pivot is (0, 0).
TEST(SpriteContent, SizeAndPivotComeFromTheShapesWhenNotGiven) {
    SpriteLibrary lib;
    lib.LoadText(R"({"sprites": {
        "given": {"size": [2, 1], "pivot": [0.5, 0], "shapes": [{"type": "rect", "center": [0, 0.5], "size": [2, 1]}]},
        "bounds": {"shapes": [{"type": "rect", "center": [1, 0.5], "size": [2, 1]}]}}})",
                 "mem.json");
    const Sprite* given = lib.Find("given");
    ASSERT_NE(given, nullptr);
    EXPECT_FLOAT_EQ(given->Min().x, -1);
    EXPECT_FLOAT_EQ(given->Min().y, 0);
    const Sprite* bounds = lib.Find("bounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_NEAR(bounds->size.x, 2, 1e-4);
    EXPECT_NEAR(bounds->pivot.x, 0, 1e-4);  // the origin is the rectangle's left edge
    EXPECT_NEAR(bounds->pivot.y, 0, 1e-4);
}

// ---------------------------------------------------------------- tessellation

TEST(Tessellation, ConcavePolygonsFillExactlyTheirArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"L clockwise", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
        {"L counter-clockwise", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"arrow", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}},
        {"comb",
         {{0, 0},
          {3, 0},
          {3, 2},
          {2.5f, 2},
          {2.5f, 0.5f},
          {2, 0.5f},
          {2, 2},
          {1, 2},
          {1, 0.5f},
          {0.5f, 0.5f},
          {0.5f, 2},
          {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> tris = TriangulatePolygon(c.points);
        // A simple polygon of n points splits into n - 2 triangles: the L has 6 points and gives 4
        // triangles, or 12 indices. This is an ASSERT because the loop below reads the indices in
        // threes.
        ASSERT_EQ(tris.size(), (c.points.size() - 2) * 3);
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3)
            area += TriangleArea(c.points[tris[i]], c.points[tris[i + 1]], c.points[tris[i + 2]]);
        // The shoelace sum gives twice the signed area; fabs removes the sign, which depends on
        // the winding. Filling across a notch shows up as extra area: the arrow covers 1.5, but a
        // plain fan from its first point would add up to 2 + 0.5 = 2.5.
        float expect = 0;
        for (size_t i = 0; i < c.points.size(); ++i)
            expect += Vec2::Cross(c.points[i], c.points[(i + 1) % c.points.size()]);
        EXPECT_NEAR(area, std::fabs(expect) * 0.5f, 1e-4);
    }
}

// The band widens the rectangle by 0.1 on every side, to 2.2 x 1.2 = 2.64. Taking away the fill's
// 2.0 leaves 0.64 for the outline, and the right edge moves from 1.0 to 1.1. The fill must keep
// its full area, so the band may not eat into it.
TEST(Tessellation, OutlineIsABandOutsideTheFill) {
    Shape s;
    s.type = Shape::Type::RoundedRect;
    s.size = {2, 1};
    s.fill = Color::White();
    s.hasOutline = true;
    s.outline = Color::Black();
    s.outlineWidth = 0.1f;
    Mesh mesh;
    TessellateShapes({s}, mesh);
    ASSERT_EQ(mesh.parts.size(), 1u);
    float fillArea = 0, outlineArea = 0, maxX = 0;
    // Fill and outline share one part, so the colour of a triangle's first vertex decides which
    // sum it goes to.
    const SubMesh& m = mesh.parts[0];
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &c = m.vertices[m.indices[i + 2]];
        (a.color == Color::Black() ? outlineArea : fillArea) += TriangleArea(a.pos, b.pos, c.pos);
    }
    for (auto& v : m.vertices) maxX = std::max(maxX, v.pos.x);
    EXPECT_NEAR(fillArea, 2.0f, 1e-4);
    EXPECT_NEAR(outlineArea, 2.2f * 1.2f - 2.0f, 1e-3);
    EXPECT_NEAR(maxX, 1.1f, 1e-4);
}

// The input has equal positions and texture coordinates, so the coordinate expected at any point
// is simply the fraction of its position. The area of 3 shows that splitting neither lost nor
// doubled a piece.
TEST(Tessellation, TexturedTrianglesAreSplitSoEveryPieceMapsIntoOneTile) {
    // SDL clamps texture coordinates, so a 3 x 2 repeat must become pieces in [0, 1].
    MeshVertex a{{0, 0}, Color::White(), {0, 0}}, b{{3, 0}, Color::White(), {3, 0}},
        c{{0, 2}, Color::White(), {0, 2}};
    SubMesh out;
    AppendTiled(a, b, c, out);
    EXPECT_NEAR(MeshArea(out), 3.0f, 1e-4);
    for (const MeshVertex& v : out.vertices) {
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
        EXPECT_GE(v.uv.y, 0);
        EXPECT_LE(v.uv.y, 1);
    }
    // Inside each piece the texture coordinate still follows the position.
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
        const MeshVertex &a = out.vertices[out.indices[i]], &b = out.vertices[out.indices[i + 1]],
                         &c = out.vertices[out.indices[i + 2]];
        // Compared at the centroid, which lies strictly inside its tile. A corner would be
        // ambiguous: at x = 1 the piece on the left has u = 1, while 1 - floor(1) gives 0.
        Vec2 pos = (a.pos + b.pos + c.pos) / 3, uv = (a.uv + b.uv + c.uv) / 3;
        EXPECT_NEAR(uv.x, pos.x - std::floor(pos.x), 1e-3);
        EXPECT_NEAR(uv.y, pos.y - std::floor(pos.y), 1e-3);
    }
    // Inside one tile nothing is split.
    SubMesh one;
    // Coordinates from 0.1 to 0.9 cross no tile border, so the triangle must come out with its own
    // three vertices.
    AppendTiled({{0, 0}, Color::White(), {0.1f, 0.1f}}, {{1, 0}, Color::White(), {0.9f, 0.1f}},
                {{0, 1}, Color::White(), {0.1f, 0.9f}}, one);
    EXPECT_EQ(one.vertices.size(), 3u);
}

// ---------------------------------------------------------------- pixels

struct PixelScene {
    // Must stay ahead of the scene. Members are destroyed in reverse order, so the scene, whose
    // render system was handed this target's renderer, goes first.
    Offscreen target;
    Scene scene;
    Camera* cam;
    // The default 320 x 180 is exactly 16:9 and has no bars. The view is 10.8 units high, so a
    // unit is 180 / 10.8 = 16.7 pixels, and the world origin is at pixel (160, 90) with y growing
    // downwards.
    explicit PixelScene(int w = 320, int h = 180) : target(w, h) {
        RenderSystem::Of(scene).SetRenderer(target.renderer.get());
        cam = AddCamera(scene, {0, 0, 1, 1});
    }
    void Draw() { RenderSystem::Of(scene).Draw(); }
};

// Without any light in the scene, sprites show their plain tint. The squares at x = -4 and 4 are
// centred on columns 160 - 66.7 = 93 and 160 + 66.7 = 227.
TEST(RenderPixels, SpriteTintAndSceneLightMultiplyUnlessUnlit) {
    PixelScene ps;
    Node* left = ps.scene.CreateNode("left");
    left->SetPosition({-4, 0});
    auto* lit = left->AddComponent<SpriteRenderer>(SquareSprite(2, Color{1, 1, 1, 1}));
    lit->color = {1, 0.5f, 1, 1};
    Node* right = ps.scene.CreateNode("right");
    right->SetPosition({4, 0});
    auto* unlit = right->AddComponent<SpriteRenderer>(SquareSprite(2));
    unlit->unlit = true;
    ps.Draw();
    ExpectRgb(ps.target.Pixel(160, 10), 0, 0, 255);     // background
    ExpectRgb(ps.target.Pixel(93, 90), 255, 128, 255);  // x = -4 units, tinted
    ExpectRgb(ps.target.Pixel(227, 90), 255, 255, 255);

    Node* lightNode = ps.scene.CreateNode("light");
    auto* light = lightNode->AddComponent<Light2D>();
    light->color = {1, 0, 0, 1};
    ps.Draw();
    // Red light times the tint (1, 0.5, 1) leaves only red. The light sits on another node at the
    // origin, so its position does not limit what it reaches.
    ExpectRgb(ps.target.Pixel(93, 90), 255, 0, 0);
    ExpectRgb(ps.target.Pixel(227, 90), 255, 255, 255);
    ExpectRgb(ps.target.Pixel(160, 10), 0, 0, 255);  // the background is not lit

    // A point light adds its colour near it only.
    light->color = {0.5f, 0.5f, 0.5f, 1};
    Node* pointNode = ps.scene.CreateNode("point");
    pointNode->SetPosition({-4, 0});
    auto* point = pointNode->AddComponent<Light2D>();
    point->type = Light2D::Type::Point;
    point->color = {0, 0, 1, 1};
    point->radius = 2;
    ps.Draw();
    // The lights add up before the tint multiplies: (0.5, 0.5, 0.5) + (0, 0, 1), times (1, 0.5,
    // 1), gives 0.5 and 0.25 for red and green, and blue ends at its maximum.
    ExpectRgb(ps.target.Pixel(93, 90), 128, 64, 255);
}

TEST(RenderPixels, LetterboxBarsStayBlackAndTheWorldIsClippedToThePicture) {
    // The bars are (320 - 180) / 2 = 70 rows each, so row 71 is just inside the picture. The
    // sprite is 30 * 16.7 = 500 pixels high and would paint over both bars if drawing were not
    // clipped.
    PixelScene ps(320, 320);  // 16:9 picture of 320 x 180 in the middle
    Node* n = ps.scene.CreateNode("big");
    n->AddComponent<SpriteRenderer>(SquareSprite(30));  // larger than the view
    ps.Draw();
    ExpectRgb(ps.target.Pixel(160, 10), 0, 0, 0);
    ExpectRgb(ps.target.Pixel(160, 310), 0, 0, 0);
    ExpectRgb(ps.target.Pixel(160, 160), 255, 255, 255);
    ExpectRgb(ps.target.Pixel(160, 71), 255, 255, 255);
}

// Both squares lie on the same spot, and green is created later, so red can only be on top through
// its order. Changing the plain field between two draws must be enough to sort again.
TEST(RenderPixels, SortingDecidesWhichSpriteCovers) {
    PixelScene ps;
    auto* red = ps.scene.CreateNode("red")->AddComponent<SpriteRenderer>(SquareSprite(2));
    red->color = Color::Red();
    red->sortingOrder = 1;
    auto* green = ps.scene.CreateNode("green")->AddComponent<SpriteRenderer>(SquareSprite(2));
    green->color = Color::Green();
    ps.Draw();
    ExpectRgb(ps.target.Pixel(160, 90), 255, 0, 0);
    green->sortingOrder = 2;
    ps.Draw();
    ExpectRgb(ps.target.Pixel(160, 90), 0, 255, 0);
}

TEST(RenderPixels, LineRendererCoversItsWidthWithItsColours) {
    PixelScene ps;
    auto* line = ps.scene.CreateNode("line")->AddComponent<LineRenderer>();
    line->points = {{-8, 0}, {8, 0}};
    // A width of 1 unit reaches 8.3 pixels to each side of row 90, so a sample 12 pixels above it
    // is clear of the line.
    line->startWidth = line->endWidth = 1;
    line->startColor = Color::Red();
    line->endColor = Color::Green();
    ps.Draw();
    // The line runs from column 27 to column 293. Sampling about 8 pixels inside the ends avoids
    // their edges, and there the colour is still some 97 percent that of the near end.
    SDL_Color start = ps.target.Pixel(35, 90), end = ps.target.Pixel(285, 90);  // 16.7 px per unit
    EXPECT_GT(start.r, 200);
    EXPECT_LT(start.g, 60);
    EXPECT_GT(end.g, 200);
    EXPECT_LT(end.r, 60);
    ExpectRgb(ps.target.Pixel(160, 90 - 12), 0, 0, 255);  // 1.2 units above: background

    // Local points follow the node.
    line->useWorldSpace = false;
    line->node().SetPosition({0, 3});
    ps.Draw();
    ExpectRgb(ps.target.Pixel(160, 90), 0, 0, 255);
    // Three units up is 50 pixels, so the line is now on row 40. Column 160 is halfway along,
    // where red and green are mixed, so their sum is tested and not either one alone.
    EXPECT_GT(ps.target.Pixel(160, 40).r + ps.target.Pixel(160, 40).g, 200);
}

TEST(RenderPixels, DebugLabelsDrawOverEverythingForOneFrame) {
    PixelScene ps;
    ps.scene.CreateNode("cover")->AddComponent<SpriteRenderer>(SquareSprite(30));
    DebugLabel l;
    l.rect = {10, 10, 100, 30};
    l.text = "#####";
    l.color = Color::Black();
    l.fontSize = 24;
    l.bold = true;
    // The label goes into a static queue and not into the scene. The frame has to draw it and then
    // empty the queue, or it would show again in the next frame.
    DebugLabel::Show(l);
    ps.scene.Frame(1.0f / 60);
    int dark = 0;
    // The cover sprite is white and the text black, so dark pixels within the label's rectangle
    // can only come from its glyphs. Counting them avoids depending on exact glyph shapes.
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 110; ++x) dark += ps.target.Pixel(x, y).r < 80;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(DebugLabel::Queued().empty());
}

// ---------------------------------------------------------------- particles

struct ParticleCase : ::testing::Test {
    Scene scene;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        // The clock is static and would otherwise carry over from an earlier test. The particle
        // tests then advance time themselves through Simulate.
        Time::Reset();
        ps = scene.CreateNode("fx")->AddComponent<ParticleSystem>();
    }
};

TEST_F(ParticleCase, BurstsRatesAndTheMaximum) {
    ps->rateOverTime = 0;
    // Each burst is a start time, a count, a number of cycles and the interval between them. The
    // second one fires 5 particles at 0.5, 0.6 and 0.7 seconds.
    ps->bursts = {{0, 30, 1, 0}, {0.5f, 5, 3, 0.1f}};
    ps->looping = false;
    ps->startLifetime = 10;
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.5f);  // t = 0.6: the second burst's first two cycles are due
    EXPECT_EQ(ps->particleCount(), 40);
    ps->Simulate(0.5f);  // the third cycle, then the system ends
    EXPECT_EQ(ps->particleCount(), 45);
    // Playing means still emitting, while alive also counts particles that remain. With a lifetime
    // of 10 seconds all 45 outlast the end of emission.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());

    // The 45 particles from before are still alive when the system restarts, so only 5 of the
    // first burst's 30 find room.
    ps->maxParticles = 50;
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 50);

    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

// Each step is worth 16 / 64 = 0.25 of a particle, which a float holds exactly. Six steps make
// 1.5, so one particle appears and 0.5 is carried; twelve make exactly 3. That is 0.1875 seconds,
// still short of the 0.25 lifetime, so none has died yet.
TEST_F(ParticleCase, RateOverTimeCarriesFractionsAndLifetimesEnd) {
    ps->rateOverTime = 16;
    ps->startLifetime = 0.25f;
    for (int i = 0; i < 6; ++i) ps->Simulate(1.0f / 64);  // 1.5 particles' worth
    EXPECT_EQ(ps->particleCount(), 1);
    for (int i = 0; i < 6; ++i) ps->Simulate(1.0f / 64);
    EXPECT_EQ(ps->particleCount(), 3);
    // A plain Stop only ends the emission. The particles stay until their lifetime runs out, which
    // the 0.3 seconds that follow ensure.
    ps->Stop();
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleCase, SeededRunsRepeatAndGravityPullsDown) {
    ps->rateOverTime = 0;
    ps->bursts = {{0, 20}};
    ps->startSpeed = {1, 4};
    ps->shapeAngle = 60;
    ps->gravityModifier = 1;
    ps->startLifetime = 5;
    // Stop(true) clears the particles of the run before, so that both runs start alike. The
    // lambda's deduced return type is a value and not a reference, so the first result is a copy
    // that the second run cannot change.
    auto run = [&] {
        ps->Stop(true);
        ps->Play();
        for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
        return ps->particles();
    };
    Random::Seed(42);
    auto first = run();
    Random::Seed(42);
    auto second = run();
    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), first.size());
    bool spread = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].pos, second[i].pos);
        // The fastest start is 4 units per second, and half a second of gravity takes away 4.9.
        // Using 0.45 instead of 0.5 leaves some margin for the way steps are added up.
        EXPECT_LT(first[i].vel.y, 4.0f - 9.81f * 0.45f);  // half a second of gravity
        // Guards against a false pass: if the random speed and angle were ignored, all particles
        // would coincide and the two runs would match trivially.
        spread |= std::fabs(first[i].pos.x - first[0].pos.x) > 0.05f;
    }
    EXPECT_TRUE(spread);
}

// Zero speed and zero shape radius put the particle exactly on the emitter, so any later offset
// could only come from moving the node.
TEST_F(ParticleCase, WorldSpaceParticlesStayWhenTheEmitterMovesLocalOnesFollow) {
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startSpeed = 0;
    ps->startLifetime = 5;
    ps->shapeRadius = 0;
    ps->Simulate(0.01f);
    ps->node().SetPosition({5, 0});
    ps->Simulate(0.01f);
    EXPECT_NEAR(ps->particles()[0].pos.x, 0, 1e-5);

    // The node is still at x = 5, so a world position would read 5 here. A local one stays 0,
    // because it is measured from the node.
    ps->simulationSpace = ParticleSystem::Space::Local;
    ps->Stop(true);
    ps->Play();
    ps->Simulate(0.01f);
    EXPECT_NEAR(ps->particles()[0].pos.x, 0, 1e-5);  // local: the node carries it
}

// ---------------------------------------------------------------- the app

TEST(App, HeadlessRunWritesTheLastFrameAsPng) {
    std::string path = (std::filesystem::temp_directory_path() / "ll_render_capture_test.png").string();
    // Removes a picture left by an earlier run, which could otherwise pass for this run's output.
    std::filesystem::remove(path);
    AppConfig options;
    options.headless = true;
    options.frames = 3;
    options.width = 200;
    options.height = 200;
    options.capture = path;
    int framesSeen = 0;
    App app;
    ASSERT_TRUE(app.Init(options));
    // The callback fills the scene before the frames run. The component keeps pointers to
    // framesSeen and the camera, and framesSeen has to outlive the run because it is counted up in
    // every Update.
    int code = app.Run([&](Scene& scene, App&) {
        Camera* cam = AddCamera(scene, {1, 0, 0, 1});
        struct Counter : Component {
            int* n;
            Camera* cam;
            Counter(int* n_, Camera* c) : n(n_), cam(c) {}
            // The picture turns green on the third frame: the capture must show that one.
            void Update() override {
                // The background starts red and changes on the last of the three frames. A capture
                // taken one frame early would therefore show red in the middle.
                if (++*n == 3) cam->backgroundColor = Color::Green();
            }
        };
        scene.CreateNode("counter")->AddComponent<Counter>(&framesSeen, cam);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(framesSeen, 3);
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 200);
    EXPECT_EQ(img->h, 200);
    // Converting to RGBA32 fixes the byte order in memory as red, green, blue, alpha on any
    // platform, which is what px reads. Rows are stepped by pitch because they may be padded
    // beyond 4 bytes per pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    auto px = [&](int x, int y) {
        auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    ExpectRgb(px(100, 100), 0, 255, 0);
    // The capture covers the whole 200 x 200 window. The picture takes about 113 rows of it,
    // leaving some 43 above, so row 5 is well inside the bar.
    ExpectRgb(px(100, 5), 0, 0, 0);  // letterbox bar of a square window
    // The conversion returns a new surface, so both it and the loaded one have to be freed.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ll
