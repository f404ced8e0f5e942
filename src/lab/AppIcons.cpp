#include "lab/AppIcons.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/SourcePaths.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {
namespace fs = std::filesystem;

Color IconHex(const char* text) {
    Color c;
    Color::FromHex(text, c);
    return c;
}

// Sky and road of the city street at dusk, and a zombie's skin, as in the game.
const Color ICON_SKY_TOP = IconHex("#E8894A");
const Color ICON_SKY_LOW = IconHex("#F2B36B");
const Color ICON_ROAD = IconHex("#5B5A5E");
const Color ICON_ROAD_LINE = IconHex("#E9E4D4");
const Color ICON_OUTLINE = IconHex("#1A1210");
const Color ICON_SKIN = IconHex("#8DB36A");
const Color ICON_HAIR = IconHex("#4A3A2C");

// A rounded square, the icon's backdrop, as a mesh in pixels of an n x n picture.
void DrawBackdrop(Renderer& r, int n) {
    const float s = static_cast<float>(n);
    const float corner = s * 0.18f;
    const float border = std::max(1.0f, s * 0.03f);
    auto rounded = [&](float inset, float top, float bottom, Color fill) {
        Shape shape;
        shape.type = Shape::Type::RoundedRect;
        shape.center = {s / 2, (top + bottom) / 2};
        shape.size = {s - 2 * inset, bottom - top};
        shape.cornerRadius = std::max(0.0f, corner - inset);
        shape.fill = fill;
        Mesh mesh;
        TessellateShapes({shape}, mesh);
        // Shapes are y-up; the picture's rows run down.
        DrawMesh(r, mesh, Affine2{1, 0, 0, -1, 0, s}, Color::White());
    };
    rounded(0, 0, s, ICON_OUTLINE);
    rounded(border, border, s - border, ICON_SKY_LOW);
    // The sky darkens upwards; the road fills the lower third.
    rounded(border, s * 0.42f, s - border, ICON_SKY_TOP);
    rounded(border, border, s * 0.34f, ICON_ROAD);
    const float line = std::max(1.0f, s * 0.025f);
    r.FillRect({s * 0.12f, s - s * 0.2f - line / 2, s * 0.22f, line}, ICON_ROAD_LINE);
    r.FillRect({s * 0.62f, s - s * 0.2f - line / 2, s * 0.22f, line}, ICON_ROAD_LINE);
}

// The head and its face, fitted to most of the square.
void DrawHead(Renderer& r, int n, const SpriteLibrary& sprites) {
    const Sprite* head = sprites.Find("zombie_head");
    if (!head) return;
    const float s = static_cast<float>(n);
    // The head's shapes span about 0.36 units across and 0.35 up from its pivot; the hair
    // reaches a little higher.
    const float unit = s * 1.6f;
    const Vec2 centre{-0.02f, 0.16f};
    const Affine2 toPixels{unit, 0, 0, -unit, s * 0.5f - centre.x * unit, s * 0.5f + centre.y * unit};
    DrawMesh(r, head->mesh, toPixels, ICON_SKIN);
    if (const Sprite* hair = sprites.Find("zombie_hair_man_2")) DrawMesh(r, hair->mesh, toPixels, ICON_HAIR);
    for (const char* part : {"zombie_eyes", "zombie_mouth"})
        if (const Sprite* p = sprites.Find(part)) DrawMesh(r, p->mesh, toPixels, Color::White());
}

// Averages each k x k block of `big` into one pixel of `small`, weighting colour by alpha
// so the transparent corners do not darken the edges.
void Downsample(const SDL_Surface& big, SDL_Surface& small, int k) {
    for (int y = 0; y < small.h; ++y) {
        auto* out = static_cast<Uint8*>(small.pixels) + y * small.pitch;
        for (int x = 0; x < small.w; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < k; ++dy) {
                const auto* row = static_cast<const Uint8*>(big.pixels) + (y * k + dy) * big.pitch;
                for (int dx = 0; dx < k; ++dx) {
                    const Uint8* p = row + (x * k + dx) * 4;
                    const double pa = p[3] / 255.0;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += pa;
                }
            }
            Uint8* q = out + x * 4;
            q[0] = static_cast<Uint8>(a > 0 ? r / a + 0.5 : 0);
            q[1] = static_cast<Uint8>(a > 0 ? g / a + 0.5 : 0);
            q[2] = static_cast<Uint8>(a > 0 ? b / a + 0.5 : 0);
            q[3] = static_cast<Uint8>(a / (k * k) * 255.0 + 0.5);
        }
    }
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr NewSurface(int w, int h) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
}

bool WriteOne(const fs::path& file, int n, const SpriteLibrary& sprites) {
    // Drawn four times larger and averaged down: smooth edges at every size.
    constexpr int SUPERSAMPLE = 4;
    const int big = n * SUPERSAMPLE;
    SurfacePtr large = NewSurface(big, big), small = NewSurface(n, n);
    if (!large || !small) return false;
    {
        std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> sdl(SDL_CreateSoftwareRenderer(large.get()),
                                                                   SDL_DestroyRenderer);
        if (!sdl) return false;
        Renderer renderer(sdl.get());
        renderer.SetViewport(Viewport::Fit(big, big));
        renderer.BeginFrame(Color::Black());
        // Transparent outside the rounded square.
        SDL_FillRect(large.get(), nullptr, 0);
        DrawBackdrop(renderer, big);
        DrawHead(renderer, big, sprites);
        renderer.EndFrame();
    }
    Downsample(*large, *small, SUPERSAMPLE);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return IMG_SavePNG(small.get(), file.c_str()) == 0;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

int WriteAppIcons(const std::string& dir, const std::string& contentDir) {
    if (std::string bad = CheckWritableFolder(dir, "icon folder"); !bad.empty()) {
        std::fprintf(stderr, "lastlane: %s\n", bad.c_str());
        return 2;
    }
    SpriteLibrary sprites;
    sprites.LoadFolder((contentDir.empty() ? DefaultContentDir() : contentDir) + "/sprites");
    int failed = 0;
    for (int n : AppIconSizes()) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        const fs::path file = fs::path(dir) / "hicolor" / size / "apps" / "lastlane.png";
        if (WriteOne(file, n, sprites)) {
            std::printf("wrote %s\n", file.c_str());
        } else {
            std::fprintf(stderr, "lastlane: the icon %s was not written: %s\n", file.c_str(), SDL_GetError());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace ll
