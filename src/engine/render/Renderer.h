#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Viewport.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace ll {

struct Sprite;
class RasterCache;

struct FrameStats {
    int stateChanges = 0;  // batches whose texture, blend mode or clip differ from the batch before
    int drawCalls = 0;
    int vertices = 0;
    int triangles = 0;
    int textureSwitches = 0;  // batches whose texture differs from the batch before
    int rasters = 0;          // sprites and labels drawn into the atlas this frame (cache misses)
    int atlasPages = 0;
    float atlasFill = 0;     // share of the atlas pages' area in use, 0..1
    size_t atlasBytes = 0;   // what the atlas pages take
    size_t memoryBytes = 0;  // resident memory of the process, when known
};

// Resident memory of this process from /proc/self/statm; 0 where unknown.
size_t ResidentMemoryBytes();

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Converts a colour to its 8-bit form (clamped).
Color8 ToColor8(Color c);

// Draws batched triangles into an SDL renderer (a window or a software
// surface). All coordinates here are window pixels. Submissions with the same
// texture and blend mode are merged into one SDL_RenderGeometry call, also
// across others of other textures when those do not overlap them (so the
// picture is as drawn in call order); a clip change ends every batch.
class Renderer {
  public:
    // With rasterCache, sprites and labels are drawn from atlas pages (see
    // RasterCache); without, every sprite is its tessellated mesh.
    explicit Renderer(SDL_Renderer* sdl, bool rasterCache = true);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    const Viewport& viewport() const { return viewport_; }
    void SetViewport(const Viewport& v) { viewport_ = v; }

    // Clears the whole target black (the letterbox bars) and the 16:9 area with `clear`.
    void BeginFrame(Color clear);
    void EndFrame();  // flushes; presenting is the window's job

    void DrawGeometry(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      SDL_Texture* texture = nullptr);
    // Room for this many vertices and indices in the current batch. Indices
    // written there must be offset by baseVertex.
    struct GeometrySpan {
        Vertex* vertices;
        int* indices;
        int baseVertex;
    };
    GeometrySpan Allocate(int vertexCount, int indexCount, SDL_Texture* texture = nullptr);

    // A sprite through toPixels (local units to window pixels), tinted: one
    // quad from the raster cache, or its mesh where the cache cannot serve.
    void DrawSprite(const Sprite& sprite, const Affine2& toPixels, Color tint);
    // Rasterises now what DrawSprite through toPixels would draw, so its
    // first draw makes nothing (see RasterCache::Prepare).
    bool PrerasterSprite(const Sprite& sprite, const Affine2& toPixels);
    // A textured quad: corners and texture coordinates in drawing order.
    void DrawQuad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color8 color);
    // The cache (made on first use); nullptr when off or without a target.
    RasterCache* rasterCache();
    void SetRasterCacheEnabled(bool on);
    bool rasterCacheEnabled() const { return rasterOn_; }
    // The surface a software renderer draws into: atlas batches are then
    // drawn straight into it (see SoftwareQuads). A software renderer of a
    // window finds its own; one made on a surface is told it here.
    void SetSoftwareTarget(SDL_Surface* surface);

    void FillRect(const RectF& rect, Color color);
    void FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    // Textured quad (corners clockwise from top-left) with the whole texture.
    void DrawTexture(SDL_Texture* texture, const RectF& rect, Color tint);
    // Clip rectangle for everything after it until ClearClip (scroll lists).
    void SetClip(const RectI& rect);
    void ClearClip();
    // Blend mode for what follows (Blend by default; Add for glows and fire).
    void SetBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void Flush();

    // Text with DejaVu Sans (bold when asked), cached by (text, size, bold).
    // Size is in window pixels. Colour tags are the UI's business: this draws one run.
    void DrawText(std::string_view text, float pixelSize, bool bold, Color color, Vec2 topLeft);
    Vec2 MeasureText(std::string_view text, float pixelSize, bool bold);
    // Lines split at '\n', aligned inside rect.
    void DrawTextInRect(std::string_view text, const RectF& rect, TextAlign align, TextVAlign valign,
                        float pixelSize, bool bold, Color color);

    // A procedural texture by name (see ProceduralTextures), made on first use
    // and kept; nullptr (logged once) for an unknown name.
    SDL_Texture* Texture(std::string_view name);

    // Benchmarks: with submit off, Flush counts and records batches but does
    // not call SDL; with recording on, every flushed batch is kept for replay.
    struct RecordedBatch {
        SDL_Texture* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    void SetSubmit(bool submit);
    void SetRecording(bool record);
    const std::vector<RecordedBatch>& recorded() const;
    void ClearRecorded();

    // Statistics of the frame being drawn, and of the last finished one.
    const FrameStats& stats() const { return stats_; }
    FrameStats& mutableStats() { return stats_; }
    const FrameStats& lastFrameStats() const { return lastFrame_; }

    // Reads the current target (before presenting) and writes it as a PNG.
    bool SavePng(const std::string& path);

  private:
    // Places the primitive last handed out in a batch.
    void Commit();
    void Submit(int batch);
    void SubmitOldest();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SDL_Renderer* sdl_;
    bool rasterOn_;
    Viewport viewport_;
    FrameStats stats_;
    FrameStats lastFrame_;
};

// Something drawn over the world in window pixels after the scene's sprites:
// UI canvases, debug labels, toasts. Lower overlayOrder draws first.
class OverlayDrawer {
  public:
    virtual ~OverlayDrawer() = default;
    virtual int overlayOrder() const { return 0; }
    virtual void DrawOverlay(Renderer& renderer) = 0;
};

}  // namespace ll
