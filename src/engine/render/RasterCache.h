#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/render/Atlas.h"
#include "engine/render/RenderTypes.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_PixelFormat;

namespace ll {

class Renderer;
struct Mesh;
struct Sprite;

// Vector art drawn once into atlas pages at the scale it is shown, with
// anti-aliased edges, and then drawn as one textured quad a sprite. The
// raster keeps the sprite's own colours; the quad's colour is the tint, so a
// tint multiplies exactly as it does on the tessellated mesh. Rotation, flips
// and pivots come from the quad's corners, which are the raster's corners
// taken through the same local-to-window transform as the mesh would be.
//
// Rules:
//  - a raster serves every draw whose scale along each axis falls in its
//    bucket (16 a doubling, a step of about 4 %); outside it another raster is
//    made, so a resized window or a zoomed sprite is drawn afresh; a raster
//    is made at the scale of the first draw that needs it;
//  - art wider or taller than maxRaster pixels is cut into tiles of that size
//    (up to MAX_TILES of them, else the mesh is drawn), each tile a quad;
//  - no more than maxRastersPerFrame rasters, nor maxRasterPixelsPerFrame
//    pixels of them, are made a frame: a spike of new art spreads over
//    frames, drawn as meshes meanwhile;
//  - pages are pageSize square, at most maxPages: when all are full the page
//    drawn least recently is emptied and reused.
class RasterCache {
  public:
    struct Settings {
        int pageSize = 2048;
        int maxPages = 4;  // 64 MB of pages at most
        // Of those, the pages labels go to: a label that changes every frame
        // then empties only labels' pages, and sprites stay on few pages.
        int textPages = 1;
        int maxRaster = 510;  // two a row of a page, with their padding
        int maxRastersPerFrame = 64;
        int maxRasterPixelsPerFrame = 1 << 20;
        int bucketsPerOctave = 16;
        int supersample = 4;  // samples a pixel along each axis, fewer for big rasters
    };

    // Textures are made for `target`; `owner` is flushed before a page it
    // may be drawing from is written.
    RasterCache(SDL_Renderer* target, Renderer& owner, Settings settings);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // A textured quad: corners clockwise from the raster's top-left.
    struct Quad {
        SDL_Texture* texture = nullptr;
        Vec2 corner[4];
        Vec2 uv[4];
    };
    static constexpr int MAX_TILES = 32;
    // The quads that draw `sprite` through toPixels (local units to window
    // pixels), one or a tile each; 0 when the mesh has to be drawn instead.
    int SpriteQuads(const Sprite& sprite, const Affine2& toPixels, Quad* out, int maxQuads);
    // Makes now the rasters a draw through toPixels would use, whatever this
    // frame's budget (for loading time: a pool's looks before a wave); false
    // when the sprite is drawn as its mesh.
    bool Prepare(const Sprite& sprite, const Affine2& toPixels);
    // A text run rendered by the caller (white, straight alpha, RGBA32) the
    // first time: `render` is called only on a miss and returns the surface,
    // which the cache frees. The quad covers w x h pixels at topLeft.
    template <typename RenderFn>
    bool TextQuad(std::string_view key, Vec2 topLeft, RenderFn&& render, Quad& out);

    // Called by the renderer at each frame's start.
    void BeginFrame(uint64_t frame);
    void Clear();

    // A page's pixels in memory (the page format's layout), for drawing
    // without SDL; false for a texture that is not a page.
    bool PagePixels(const SDL_Texture* texture, const uint32_t*& pixels, int& size) const;
    uint32_t pageFormat() const { return pageFormat_; }
    // Every page keeps one white opaque texel at its corner (a pixel the
    // packer's padding never hands out): untextured fills drawn with it take
    // their colour from the vertices and join the batch of whatever page is
    // being drawn, instead of breaking it.
    bool IsPage(const SDL_Texture* texture) const;
    // A page for fills when no page batch is open (made when there is none).
    SDL_Texture* FillPage();
    Vec2 whiteUv() const {
        return {0.5f / static_cast<float>(settings_.pageSize), 0.5f / static_cast<float>(settings_.pageSize)};
    }
    uint32_t alphaShift() const;

    // Figures for the frame stats.
    int pageCount() const { return packer_.pageCount() + textPacker_.pageCount(); }
    float fill() const;
    size_t bytes() const { return packer_.Bytes() + textPacker_.Bytes(); }
    int rastersThisFrame() const { return rastersThisFrame_; }
    int evictions() const { return packer_.evictions() + textPacker_.evictions(); }
    const Settings& settings() const { return settings_; }
    size_t entryCount() const { return live_; }

    // The bucket of a scale (pixels per unit) and the scale a bucket is drawn at.
    static int ScaleBucket(float scale, int bucketsPerOctave);
    static float BucketScale(int bucket, int bucketsPerOctave);

  private:
    struct Entry {
        uint64_t source = 0;  // sprite serial, or hash of a text key; 0: empty slot
        int bx = 0, by = 0;
        std::string text;  // text entries: the key itself
        AtlasPlace place;
        bool tooBig = false;
        int tilesX = 0, tilesY = 0;  // art cut into tiles: this entry only says how
        Vec2 origin{};               // local point at the raster's top-left
        Vec2 extent{};               // local size of the raster (x right, y down)
        Vec2 scale{};                // pixels a unit it was drawn at
        int w = 0, h = 0;
        // Pixels of the raster round the part the quad shows: a tile carries
        // its neighbours' edge, so sampling at a seam finds art, not padding.
        int gutter = 0;
    };
    Entry* Find(uint64_t source, int bx, int by, std::string_view text, bool& found);
    bool Place(Entry& e, int w, int h);
    // Draws the w x h pixels of the mesh whose top-left is at local point
    // origin into e's place.
    bool RasteriseRegion(const Mesh& mesh, Entry& e, Vec2 origin, int w, int h, float sx, float sy);
    bool Scratch();
    bool InBudget(int w, int h) const;
    // The art a tile shows, its gutter aside.
    int TileSize() const { return settings_.maxRaster - 2; }
    void Upload(const Entry& e, const uint32_t* pixels, int pitchPixels);
    SDL_Texture* PageTexture(int page);
    bool UploadText(Entry& e, SDL_Surface* surf);
    void FillQuad(const Entry& e, const Affine2& m, Quad& out) const;

    SDL_Renderer* target_;
    Renderer& owner_;
    Settings settings_;
    AtlasPacker packer_;      // the sprites' pages
    AtlasPacker textPacker_;  // the labels' pages, numbered after the sprites'
    AtlasPacker& PackerOf(const Entry& e) { return e.text.empty() ? packer_ : textPacker_; }
    const AtlasPacker& PackerOf(const Entry& e) const { return e.text.empty() ? packer_ : textPacker_; }
    int PageOf(const Entry& e) const {
        return e.text.empty() ? e.place.page : packer_.maxPages() + e.place.page;
    }
    std::vector<SDL_Texture*> pages_;
    // A software renderer's pages are surfaces in memory: their pixels, read
    // by the direct software path and written in place (no second copy).
    std::vector<uint32_t*> pageMemory_;
    bool softwareTarget_ = false;
    uint32_t pageFormat_ = 0;
    SDL_PixelFormat* format_ = nullptr;
    std::vector<Entry> table_;
    size_t live_ = 0;
    uint64_t frame_ = 0;
    int rastersThisFrame_ = 0;
    bool unbudgeted_ = false;  // Prepare: the frame's budget does not apply
    long long rasterPixelsThisFrame_ = 0;
    // Scratch target for rasterising: a software renderer on a surface, with
    // a renderer of our own for its procedural textures.
    SDL_Surface* scratch_ = nullptr;
    SDL_Renderer* scratchSdl_ = nullptr;
    std::unique_ptr<Renderer> scratchRenderer_;
    std::vector<uint32_t> pixels_;
};

uint64_t HashText(std::string_view text);

template <typename RenderFn>
bool RasterCache::TextQuad(std::string_view key, Vec2 topLeft, RenderFn&& render, Quad& out) {
    bool found = false;
    Entry* e = Find(HashText(key), 0, 0, key, found);
    if (!e) return false;
    if (!found || !textPacker_.Valid(e->place)) {
        if (found && e->tooBig) return false;
        SDL_Surface* surf = render();
        if (!UploadText(*e, surf)) return false;
        ++rastersThisFrame_;
        rasterPixelsThisFrame_ += static_cast<long long>(e->w) * e->h;
    }
    textPacker_.Touch(e->place, frame_);
    // Text is drawn pixel for pixel: the quad is the raster's own size.
    Affine2 m{1, 0, 0, 1, topLeft.x, topLeft.y};
    FillQuad(*e, m, out);
    return true;
}

}  // namespace ll
