/*
 * Gathers quads, sprites, fills and text into a few SDL submissions that give the same picture as
 * drawing in call order. A drawing call gets space from Allocate and writes its vertices and
 * indices there; the next Allocate, Flush or change of blend mode commits that primitive to an
 * open batch. Flush submits the open batches oldest first, then empties the vertex array they
 * share. Batches carry their texture and blend but not the clip, the software target or the submit
 * and record flags, so the setters of those flush first. BeginFrame resets the counters and
 * EndFrame flushes, then publishes them.
 */
#include "engine/render/Renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SdlRender.h"
#include "engine/render/SoftwareQuads.h"
#include "engine/render/Sprite.h"
#include "engine/render/StatsRecorder.h"
#include "engine/render/Texture.h"

namespace ll {

// Compares the two ratios by cross-multiplying in 64 bits, so nothing is rounded or overflows. For
// 1920x1200, 17280 is less than 19200, so the width decides: the area is 1920x1080 at x 0, y 60.
// Sizes below 1 count as 1, which keeps the divisions by w and h in the mappings below defined.
Viewport Viewport::Fit(int windowW, int windowH) {
    Viewport v;
    v.windowW = std::max(windowW, 1);
    v.windowH = std::max(windowH, 1);
    // Widest 16:9 area that fits, centred; bars share the rest evenly.
    if (static_cast<long long>(v.windowW) * 9 >= static_cast<long long>(v.windowH) * 16) {
        v.h = v.windowH;
        v.w = static_cast<int>(std::lround(v.windowH * 16.0 / 9.0));
        if (v.w > v.windowW) v.w = v.windowW;
    } else {
        v.w = v.windowW;
        v.h = static_cast<int>(std::lround(v.windowW * 9.0 / 16.0));
        if (v.h > v.windowH) v.h = v.windowH;
    }
    v.w = std::max(v.w, 1);
    v.h = std::max(v.h, 1);
    v.x = (v.windowW - v.w) / 2;
    v.y = (v.windowH - v.h) / 2;
    return v;
}

// Flips the y axis: the area's bottom-left corner in the window, (x, y + h), becomes canvas (0,
// 0), and canvas y grows upwards. Nothing is clamped, so a point in the bars gives coordinates
// outside the canvas.
Vec2 Viewport::WindowToCanvas(Vec2 px) const {
    return {(px.x - x) * CANVAS_WIDTH / w, (y + h - px.y) * CANVAS_HEIGHT / h};
}

// The inverse of WindowToCanvas, with the same flip: a higher canvas y gives a smaller window y.
Vec2 Viewport::CanvasToWindow(Vec2 canvas) const {
    return {x + canvas.x * w / CANVAS_WIDTH, y + h - canvas.y * h / CANVAS_HEIGHT};
}

size_t ResidentMemoryBytes() {
    // Read into the stack with plain system calls: a FILE would take heap memory every frame.
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    // One byte is held back for the terminator that sscanf needs.
    ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0) return 0;
    buf[got] = 0;
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) return 0;
    // The second number in statm counts resident pages, not bytes: 2560 pages of 4096 bytes make
    // 10485760.
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Rectangles that only share an edge do not overlap. {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4,
// 4, 6}. out is cleared before the inputs are read, so it must not be the same object as a or b.
bool Intersect(const RectI& a, const RectI& b, RectI& out) {
    out = {};
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Clamps each channel to 0..1 and rounds to the nearest step: 0.5 becomes 127.5 + 0.5, so 128.
Color8 ToColor8(Color c) {
    auto u8 = [](float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

struct Renderer::Impl {
    // Every vertex handed out since the last flush; batches index into it.
    std::vector<Vertex> vertices;
    // Batches open for merging, in drawing order. A primitive joins the
    // latest batch of its texture and blend when nothing drawn after that
    // batch overlaps it, so the picture is the same as drawing in call
    // order; otherwise it opens a new batch at the end.
    struct Batch {
        SDL_Texture* texture = nullptr;
        BlendMode blend = BlendMode::Blend;
        std::vector<int> indices;
        std::vector<RectF> rects;  // the bounds of its primitives
        RectF bounds{};
        int vertexCount = 0;
    };
    static constexpr int MAX_OPEN = 8;
    // A batch with more primitives than this is tested by its bounds alone.
    static constexpr size_t MAX_RECTS = 256;
    Batch batches[MAX_OPEN];
    int openCount = 0;
    // The primitive last handed out, placed in a batch once its vertices are written.
    std::vector<int> staged;
    // Index of the staged primitive's first vertex. Everything from here to the end of the vertex
    // array counts as that primitive, so nothing else may append vertices before Commit has run.
    int stagedBase = 0;
    SDL_Texture* stagedTexture = nullptr;
    bool stagedAnyPage = false;  // a fill: any page batch takes it
    bool hasStaged = false;
    BlendMode blend = BlendMode::Blend;
    bool clipOn = false;
    RectI clip{};
    // When off, batches are still built, counted and recorded, but nothing is sent to SDL or the
    // software target.
    bool submit = true;
    bool record = false;
    // Grows with each recorded batch until ClearRecorded; a new frame does not empty it.
    std::vector<RecordedBatch> recorded;

    struct FontKey {
        int size;
        bool bold;
        bool operator==(const FontKey&) const = default;
    };
    struct FontHash {
        // Doubling the size leaves the lowest bit for the weight: 12 regular gives 24 and 12 bold
        // gives 25.
        size_t operator()(const FontKey& k) const { return std::hash<int>()(k.size * 2 + (k.bold ? 1 : 0)); }
    };
    std::unordered_map<FontKey, TTF_Font*, FontHash> fonts;
    bool fontFailed = false;
    // Set when this object started SDL_ttf, so that the destructor does not shut down a library
    // somebody else started.
    bool ttfOwned = false;

    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, TextEntry> texts;
    // Scratch for the text cache's key and the font calls' NUL-terminated copy,
    // kept so drawing and measuring a known text allocates nothing.
    std::string key, cstr;
    std::unordered_map<std::string, SDL_Texture*> textures;
    std::vector<std::string> missingTextures;
    uint64_t frame = 0;
    // State of the last batch submitted this frame, for counting state changes.
    bool stateSeen = false;
    SDL_Texture* lastTexture = nullptr;
    BlendMode lastBlend = BlendMode::Blend;
    bool lastClipOn = false;
    RectI lastClip{};
    std::unique_ptr<RasterCache> raster;
    SDL_Surface* softTarget = nullptr;
    bool softChecked = false, softOk = false;  // the target takes the pages' layout
    SDL_Window* softWindow = nullptr;          // a software renderer's window
    // Untextured vertices just handed out that draw with a page's white
    // texel: their texture coordinates are set once the caller wrote them.
    int whiteBase = -1, whiteCount = 0;
    Vec2 whiteUv{};
    // Called from Commit, because callers write whole vertices, texture coordinates included, and
    // would overwrite the white texel's position if it were set in Allocate. Resetting whiteBase
    // keeps the next, textured primitive untouched.
    void ApplyWhite() {
        if (whiteBase < 0) return;
        for (int i = whiteBase; i < whiteBase + whiteCount; ++i)
            vertices[static_cast<size_t>(i)].tex_coord = whiteUv;
        whiteBase = -1;
    }

    // Sizes are clamped before the lookup, so 1 and 4 share a font. A file that fails to open is
    // stored as null and not tried again, while a failed TTF_Init is retried on the next call.
    // fontFailed is shared by both cases, so only the first failure is logged. The map owns the
    // fonts.
    TTF_Font* Font(int size, bool bold) {
        size = std::clamp(size, 4, 400);
        auto it = fonts.find({size, bold});
        if (it != fonts.end()) return it->second;
        if (!TTF_WasInit()) {
            if (TTF_Init() != 0) {
                if (!fontFailed) Log::Error("Renderer: SDL_ttf failed to start: {}", TTF_GetError());
                fontFailed = true;
                return nullptr;
            }
            ttfOwned = true;
        }
        std::string path = std::string(LL_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) {
            if (!fontFailed) Log::Error("Renderer: cannot open font {}: {}", path, TTF_GetError());
            fontFailed = true;
        }
        fonts[{size, bold}] = font;
        return font;
    }
};

Renderer::Renderer(SDL_Renderer* sdl, bool rasterCache)
    : impl_(std::make_unique<Impl>()), sdl_(sdl), rasterOn_(rasterCache) {
    int w = 0, h = 0;
    if (sdl_ && SDL_GetRendererOutputSize(sdl_, &w, &h) == 0) viewport_ = Viewport::Fit(w, h);
    SDL_RendererInfo info;
    // Set only for a software renderer; BeginFrame then follows the window's surface and page
    // batches can be written straight into it.
    if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        impl_->softWindow = SDL_RenderGetWindow(sdl_);
    impl_->vertices.reserve(1 << 16);
    impl_->staged.reserve(1 << 12);
    for (Impl::Batch& b : impl_->batches) {
        b.indices.reserve(1 << 14);
        // One more than the limit, because Commit lets the list grow to MAX_RECTS + 1; that size
        // marks a batch as tested by its bounds alone.
        b.rects.reserve(Impl::MAX_RECTS + 1);
    }
}

// Frees the textures and fonts made here but not the SDL renderer, which must still exist at this
// point because SDL frees a renderer's textures along with it. Fonts are closed before TTF_Quit,
// as SDL_ttf requires.
Renderer::~Renderer() {
    impl_->raster.reset();
    for (auto& [k, e] : impl_->texts)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, t] : impl_->textures)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    if (impl_->ttfOwned && TTF_WasInit()) TTF_Quit();
}

void Renderer::BeginFrame(Color clear) {
    ++impl_->frame;
    stats_ = {};
    if (impl_->raster) impl_->raster->BeginFrame(impl_->frame);
    if (impl_->softWindow) {
        // The window's surface is made again when the window changes size.
        SDL_Surface* s = SDL_GetWindowSurface(impl_->softWindow);
        // Compared first because SetSoftwareTarget flushes and makes the channel check run again.
        if (s != impl_->softTarget) SetSoftwareTarget(s);
    }
    // Makes the first batch of the frame count as a state change and a texture switch, whatever
    // the last frame ended with.
    impl_->stateSeen = false;
    impl_->clipOn = false;
    impl_->blend = BlendMode::Blend;
    if (!sdl_ || !impl_->submit) return;
    // A clip left over from the last frame would keep the clear below from covering the whole
    // area.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    // Bars only where the 16:9 area leaves room: a pass over every pixel
    // costs a software renderer as much as a layer of art.
    const bool bars = viewport_.x > 0 || viewport_.y > 0 || viewport_.w < viewport_.windowW ||
                      viewport_.h < viewport_.windowH;
    if (bars) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    Color8 c = ToColor8(clear);
    // The clear colour's own alpha is ignored: the area always starts opaque.
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, 255);
    SDL_Rect area{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
    SDL_RenderFillRect(sdl_, &area);
}

void Renderer::EndFrame() {
    // Comes before the counters are copied, so the last batches are part of this frame's figures.
    Flush();
    // Text textures not drawn for a while go, so changing labels do not pile up.
    constexpr uint64_t TEXT_KEEP_FRAMES = 120;
    // The sweep runs every 60th frame, so a text may outlive the limit. One last drawn in frame 10
    // is 110 frames old at frame 120 and stays; at frame 180 it is 170 old and goes.
    if (impl_->frame % 60 == 0) {
        for (auto it = impl_->texts.begin(); it != impl_->texts.end();) {
            if (impl_->frame - it->second.lastUsed > TEXT_KEEP_FRAMES) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = impl_->texts.erase(it);
            } else {
                ++it;
            }
        }
    }
    stats_.memoryBytes = ResidentMemoryBytes();
    if (const RasterCache* rc = impl_->raster.get()) {
        stats_.rasters = rc->rastersThisFrame();
        stats_.atlasPages = rc->pageCount();
        stats_.atlasFill = rc->fill();
        stats_.atlasBytes = rc->bytes();
    }
    // Keeps the finished figures readable while BeginFrame zeroes stats_ for the next frame.
    lastFrame_ = stats_;
    StatsRecorder::Publish(StatCounter::SetPassCalls, stats_.stateChanges);
    StatsRecorder::Publish(StatCounter::DrawCalls, stats_.drawCalls);
    StatsRecorder::Publish(StatCounter::Vertices, stats_.vertices);
    StatsRecorder::Publish(StatCounter::Triangles, stats_.triangles);
    StatsRecorder::Publish(StatCounter::SystemUsedMemory, static_cast<int64_t>(stats_.memoryBytes));
    StatsRecorder::Publish(StatCounter::TextureSwitches, stats_.textureSwitches);
    StatsRecorder::Publish(StatCounter::Rasters, stats_.rasters);
    StatsRecorder::Publish(StatCounter::AtlasPages, stats_.atlasPages);
    StatsRecorder::Publish(StatCounter::AtlasFillPercent, std::lround(stats_.atlasFill * 100.0f));
}

namespace {

// Strict comparisons: primitives that merely touch, like neighbouring tiles, do not count as
// overlapping and may be reordered.
bool Overlaps(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Places the staged primitive by searching the open batches from newest to oldest. Say A and C use
// one texture and B, drawn between them, another. If C does not overlap B, it joins A's batch and
// two batches do; if it does, the search stops at B and C opens a third. It is safe to call with
// nothing staged.
void Renderer::Commit() {
    Impl& m = *impl_;
    if (!m.hasStaged) return;
    m.hasStaged = false;
    m.ApplyWhite();
    const int end = static_cast<int>(m.vertices.size());
    // A primitive without indices or vertices opens no batch and leaves no empty box in the
    // bounds.
    if (m.staged.empty() || end <= m.stagedBase) {
        m.staged.clear();
        return;
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = m.stagedBase; i < end; ++i) {
        const Vec2 p = m.vertices[static_cast<size_t>(i)].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const RectF box{x0, y0, x1 - x0, y1 - y0};
    auto takes = [&](const Impl::Batch& b) {
        if (b.blend != m.blend) return false;
        if (m.stagedAnyPage) return b.texture && m.raster && m.raster->IsPage(b.texture);
        return b.texture == m.stagedTexture;
    };
    auto overlaps = [&](const Impl::Batch& b) {
        if (!Overlaps(box, b.bounds)) return false;
        // Past the limit the list no longer holds every primitive, so the bounds stand for all of
        // them. That can cost an extra batch but cannot break the drawing order.
        if (b.rects.size() > Impl::MAX_RECTS) return true;
        for (const RectF& r : b.rects)
            if (Overlaps(box, r)) return true;
        return false;
    };
    int target = -1;
    for (int i = m.openCount - 1; i >= 0; --i) {
        // Tested before the overlap: joining a batch appends to its end, so the primitive still
        // lands on top of what that batch already holds.
        if (takes(m.batches[i])) {
            target = i;
            break;
        }
        if (overlaps(m.batches[i])) break;  // drawn over it: it cannot move before this batch
    }
    if (target < 0) {
        // The oldest batch goes out when every slot is open; it is first in order anyway.
        if (m.openCount == Impl::MAX_OPEN) SubmitOldest();
        target = m.openCount++;
        Impl::Batch& b = m.batches[target];
        b.texture = m.stagedAnyPage ? (m.raster ? m.raster->FillPage() : nullptr) : m.stagedTexture;
        b.blend = m.blend;
        // Slots are reused, so the lists still hold an earlier batch's content; clearing them
        // keeps their capacity.
        b.indices.clear();
        b.rects.clear();
        b.bounds = box;
        b.vertexCount = 0;
    }
    Impl::Batch& b = m.batches[target];
    b.indices.insert(b.indices.end(), m.staged.begin(), m.staged.end());
    if (b.rects.size() <= Impl::MAX_RECTS) b.rects.push_back(box);
    // The right and bottom edges are taken before x and y move, since they depend on the old
    // corner. Bounds at x 10 with width 10, joined by a box at x 5 with width 3, keep the edge at
    // 20 and become x 5, width 15.
    const float bx1 = std::max(b.bounds.x + b.bounds.w, box.x + box.w);
    const float by1 = std::max(b.bounds.y + b.bounds.h, box.y + box.h);
    b.bounds.x = std::min(b.bounds.x, box.x);
    b.bounds.y = std::min(b.bounds.y, box.y);
    b.bounds.w = bx1 - b.bounds.x;
    b.bounds.h = by1 - b.bounds.y;
    b.vertexCount += end - m.stagedBase;
    m.staged.clear();
}

// Frees one slot when all are open. The swaps turn A, B, C into B, C, A, and the smaller count
// then leaves A outside. The vertices stay in place, because the batches still open index into the
// same array.
void Renderer::SubmitOldest() {
    Impl& m = *impl_;
    if (m.openCount == 0) return;
    Submit(0);
    // Keep the slots (and their buffers' capacity): the submitted one goes last.
    for (int i = 0; i + 1 < m.openCount; ++i) std::swap(m.batches[i], m.batches[i + 1]);
    --m.openCount;
}

void Renderer::Flush() {
    Impl& m = *impl_;
    Commit();
    for (int i = 0; i < m.openCount; ++i) Submit(i);
    m.openCount = 0;
    // Only possible once every batch has gone out; from here on, indices start from 0 again.
    m.vertices.clear();
}

// Counts, records and sends one batch, leaving it in its slot for the caller to retire. The clip
// is read from the current state, which holds for the whole batch because clip changes flush
// first.
void Renderer::Submit(int index) {
    Impl& m = *impl_;
    const Impl::Batch& batch = m.batches[index];
    if (batch.indices.empty()) return;
    ++stats_.drawCalls;
    // The rectangles matter only while clipping is on; two unclipped batches match whatever the
    // stale rectangles say.
    const bool sameClip = m.clipOn == m.lastClipOn && (!m.clipOn || m.clip == m.lastClip);
    if (!m.stateSeen || batch.texture != m.lastTexture) ++stats_.textureSwitches;
    if (!m.stateSeen || batch.texture != m.lastTexture || batch.blend != m.lastBlend || !sameClip) {
        ++stats_.stateChanges;
        m.stateSeen = true;
        m.lastTexture = batch.texture;
        m.lastBlend = batch.blend;
        m.lastClipOn = m.clipOn;
        m.lastClip = m.clip;
    }
    stats_.vertices += batch.vertexCount;
    stats_.triangles += static_cast<int>(batch.indices.size() / 3);
    if (m.record) {
        // Its own vertices only, in the order first used, as a bare submission would send them.
        RecordedBatch r{batch.texture, batch.blend, {}, {}};
        // Maps shared indices to the record's own, with -1 for a vertex not copied yet. Indices 8,
        // 9, 10, 8, 10, 11 become 0, 1, 2, 0, 2, 3 with four vertices.
        std::vector<int> remap(m.vertices.size(), -1);
        for (int i : batch.indices) {
            int& to = remap[static_cast<size_t>(i)];
            if (to < 0) {
                to = static_cast<int>(r.vertices.size());
                r.vertices.push_back(m.vertices[static_cast<size_t>(i)]);
            }
            r.indices.push_back(to);
        }
        m.recorded.push_back(std::move(r));
    }
    const uint32_t* pagePixels = nullptr;
    int pageSize = 0;
    if (m.submit && sdl_ && m.softTarget && batch.texture && m.raster &&
        m.raster->PagePixels(batch.texture, pagePixels, pageSize)) {
        // The channel layouts are compared once per target; SetSoftwareTarget asks for a new
        // comparison. If they differ, page batches go through SDL like the rest.
        if (!m.softChecked) {
            m.softChecked = true;
            m.softOk = SameChannels(m.softTarget, m.raster->pageFormat());
        }
    }
    if (m.submit && sdl_ && pagePixels && m.softOk) {
        // What SDL has queued goes first, then this batch straight into the target.
        SDL_RenderFlush(sdl_);
        // This path bypasses SDL's clip, so the rectangle is passed along; without a clip it is
        // the whole surface.
        const RectI clip = m.clipOn ? m.clip : RectI{0, 0, m.softTarget->w, m.softTarget->h};
        DrawSoftwareTriangles(m.softTarget, clip, SoftTexture{pagePixels, pageSize, m.raster->alphaShift()},
                              m.vertices.data(), batch.indices.data(), static_cast<int>(batch.indices.size()),
                              batch.blend);
    } else if (m.submit && sdl_) {
        if (batch.texture)
            SDL_SetTextureBlendMode(batch.texture, ToSdl(batch.blend));
        else
            SDL_SetRenderDrawBlendMode(sdl_, ToSdl(batch.blend));
        // The whole vertex array is passed, since the batch's indices count from its start.
        SDL_RenderGeometry(sdl_, batch.texture, ToSdl(m.vertices.data()), static_cast<int>(m.vertices.size()),
                           batch.indices.data(), static_cast<int>(batch.indices.size()));
    }
}

// Hands out room for one primitive. The caller must fill both spans before the next call that
// allocates or flushes, as that commits the primitive and may move the arrays. Indices count from
// the start of the shared array, so baseVertex has to be added to each.
Renderer::GeometrySpan Renderer::Allocate(int vertexCount, int indexCount, SDL_Texture* texture) {
    Impl& m = *impl_;
    // The previous primitive ends where the vertex array ends, so it must be committed before the
    // array grows.
    Commit();
    bool anyPage = false;
    if (!texture && rasterOn_ && sdl_) {
        // A fill draws with a page's white texel, so it joins a page's batch
        // (any page: each keeps the texel at the same place) instead of breaking it.
        if (RasterCache* rc = rasterCache()) {
            anyPage = rc->FillPage() != nullptr;
            m.whiteUv = rc->whiteUv();
        }
    }
    // SDL takes int indices; keep one submission well inside what every backend handles.
    if (m.vertices.size() + static_cast<size_t>(vertexCount) > (1u << 20)) Flush();
    const int base = static_cast<int>(m.vertices.size());
    m.vertices.resize(m.vertices.size() + static_cast<size_t>(vertexCount));
    if (anyPage) {
        m.whiteBase = base;
        m.whiteCount = vertexCount;
    }
    m.staged.resize(static_cast<size_t>(indexCount));
    m.stagedBase = base;
    m.stagedTexture = texture;
    m.stagedAnyPage = anyPage;
    m.hasStaged = true;
    return {m.vertices.data() + base, m.staged.data(), base};
}

// Indices are relative to the given vertices and get shifted: with a base of 100, 0, 1, 2 become
// 100, 101, 102. Without indices the vertices are taken in order, three to a triangle.
void Renderer::DrawGeometry(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                            SDL_Texture* texture) {
    if (vertexCount <= 0) return;
    GeometrySpan s = Allocate(vertexCount, indices ? indexCount : vertexCount, texture);
    std::copy(vertices, vertices + vertexCount, s.vertices);
    if (indices)
        for (int i = 0; i < indexCount; ++i) s.indices[i] = indices[i] + s.baseVertex;
    else
        for (int i = 0; i < vertexCount; ++i) s.indices[i] = i + s.baseVertex;
}

// Made on first use, so a renderer that draws without it pays nothing. Switching the cache off
// returns null here but keeps the object and its pages for when it is switched on again.
RasterCache* Renderer::rasterCache() {
    if (!rasterOn_ || !sdl_) return nullptr;
    if (!impl_->raster) {
        impl_->raster = std::make_unique<RasterCache>(sdl_, *this, RasterCache::Settings{});
        // This frame's BeginFrame ran before the cache existed, so it is told the frame number
        // now.
        impl_->raster->BeginFrame(impl_->frame);
    }
    return impl_->raster.get();
}

// Batches already gathered go to the old target first. The surface is borrowed: it is not freed
// here, and must stay valid while it is set.
void Renderer::SetSoftwareTarget(SDL_Surface* surface) {
    Flush();
    impl_->softTarget = surface;
    impl_->softChecked = false;
}

void Renderer::SetRasterCacheEnabled(bool on) {
    Flush();
    rasterOn_ = on;
}

// The corners must run around the outline, as the two triangles 0, 1, 2 and 0, 2, 3 share the
// diagonal from 0 to 2.
void Renderer::DrawQuad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color8 color) {
    GeometrySpan s = Allocate(4, 6, texture);
    for (int i = 0; i < 4; ++i) s.vertices[i] = {corners[i], color, uvs[i]};
    const int q[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) s.indices[i] = q[i] + s.baseVertex;
}

void Renderer::DrawSprite(const Sprite& sprite, const Affine2& toPixels, Color tint) {
    const Color8 col = ToColor8(tint);
    // Tested after the conversion, so an alpha that rounds to 0, such as 0.001, is skipped as
    // well.
    if (col.a == 0) return;
    if (RasterCache* rc = rasterCache()) {
        RasterCache::Quad q[RasterCache::MAX_TILES];
        // A count of 0 means the cache gave no quads for this sprite; its mesh is then drawn
        // directly.
        if (int n = rc->SpriteQuads(sprite, toPixels, q, RasterCache::MAX_TILES)) {
            for (int i = 0; i < n; ++i) DrawQuad(q[i].texture, q[i].corner, q[i].uv, col);
            return;
        }
    }
    DrawMesh(*this, sprite.mesh, toPixels, tint);
}

bool Renderer::PrerasterSprite(const Sprite& sprite, const Affine2& toPixels) {
    RasterCache* rc = rasterCache();
    return rc && rc->Prepare(sprite, toPixels);
}

void Renderer::FillRect(const RectF& r, Color color) {
    FillQuad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, color);
}

void Renderer::FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    Color8 col = ToColor8(color);
    if (col.a == 0) return;
    GeometrySpan s = Allocate(4, 6, nullptr);
    Vec2 p[4] = {a, b, c, d};
    // The zero texture coordinates are placeholders: when the fill joins a page's batch, Commit
    // replaces them with the white texel's.
    for (int i = 0; i < 4; ++i) s.vertices[i] = {{p[i].x, p[i].y}, col, {0, 0}};
    const int q[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) s.indices[i] = q[i] + s.baseVertex;
}

// Stretches the whole texture over the rectangle; the colour multiplies it through the vertices.
void Renderer::DrawTexture(SDL_Texture* texture, const RectF& r, Color tint) {
    if (!texture) return;
    Color8 col = ToColor8(tint);
    GeometrySpan s = Allocate(4, 6, texture);
    s.vertices[0] = {{r.x, r.y}, col, {0, 0}};
    s.vertices[1] = {{r.x + r.w, r.y}, col, {1, 0}};
    s.vertices[2] = {{r.x + r.w, r.y + r.h}, col, {1, 1}};
    s.vertices[3] = {{r.x, r.y + r.h}, col, {0, 1}};
    const int q[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) s.indices[i] = q[i] + s.baseVertex;
}

// Flushes even when the rectangle is unchanged, so setting the same clip again and again splits
// batches that could have merged.
void Renderer::SetClip(const RectI& rect) {
    Flush();
    impl_->clipOn = true;
    impl_->clip = rect;
    const SDL_Rect r = ToSdl(rect);
    if (sdl_ && impl_->submit) SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::ClearClip() {
    // Leaves early so that clearing a clip that is not set does not split the batches.
    if (!impl_->clipOn) return;
    Flush();
    impl_->clipOn = false;
    if (sdl_ && impl_->submit) SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::SetBlendMode(BlendMode mode) {
    if (mode == impl_->blend) return;
    // What is staged was drawn with the mode before; batches keep their own.
    Commit();
    impl_->blend = mode;
}

BlendMode Renderer::blendMode() const {
    return impl_->blend;
}

// Tries the raster cache first and falls back to a texture per text. The key joins size, weight
// and text, so "Hello" at 24 pixels bold is "24b|Hello" and cannot meet another size's entry. The
// position is rounded to whole pixels, which keeps the glyphs from being resampled.
void Renderer::DrawText(std::string_view text, float pixelSize, bool bold, Color color, Vec2 topLeft) {
    if (text.empty() || color.a <= 0 || !sdl_) return;
    int size = static_cast<int>(std::lround(pixelSize));
    Impl& m = *impl_;
    std::string& key = m.key;
    char prefix[16];
    int n = std::snprintf(prefix, sizeof prefix, "%d%s", size, bold ? "b|" : "r|");
    key.assign(prefix, static_cast<size_t>(std::max(n, 0)));
    key.append(text);
    const Vec2 at{std::round(topLeft.x), std::round(topLeft.y)};
    if (RasterCache* rc = rasterCache()) {
        RasterCache::Quad q;
        auto render = [&]() -> SDL_Surface* {
            TTF_Font* font = m.Font(size, bold);
            if (!font) return nullptr;
            m.cstr.assign(text);
            // Rendered in white, with the colour applied by the vertices, so one raster serves
            // every colour of the same text. The copy in cstr is needed because a string_view need
            // not end in NUL.
            return TTF_RenderUTF8_Blended(font, m.cstr.c_str(), SDL_Color{255, 255, 255, 255});
        };
        if (rc->TextQuad(key, at, render, q)) {
            DrawQuad(q.texture, q.corner, q.uv, ToColor8(color));
            return;
        }
    }
    auto it = m.texts.find(key);
    if (it == m.texts.end()) {
        Impl::TextEntry e;
        if (TTF_Font* font = m.Font(size, bold)) {
            std::string s(text);
            SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
            if (surf) {
                e.texture = SDL_CreateTextureFromSurface(sdl_, surf);
                e.w = surf->w;
                e.h = surf->h;
                SDL_FreeSurface(surf);
            }
        }
        // Stored even when no texture could be made. Drawing renews lastUsed, so a failing text is
        // not rendered again on this path while it keeps being drawn.
        it = m.texts.emplace(key, e).first;
    }
    it->second.lastUsed = m.frame;
    if (!it->second.texture) return;
    DrawTexture(it->second.texture,
                RectF{at.x, at.y, static_cast<float>(it->second.w), static_cast<float>(it->second.h)}, color);
}

// Rounds the size as DrawText does, so measured and drawn widths agree. Without a font it
// estimates from the byte count: 10 bytes at size 20 give 120 by 24. Empty text has no width but a
// full line height, which DrawTextInRect relies on.
Vec2 Renderer::MeasureText(std::string_view text, float pixelSize, bool bold) {
    int size = static_cast<int>(std::lround(pixelSize));
    TTF_Font* font = impl_->Font(size, bold);
    if (!font) return {0.6f * size * static_cast<float>(text.size()), 1.2f * size};
    if (text.empty()) return {0, static_cast<float>(TTF_FontHeight(font))};
    std::string& s = impl_->cstr;
    s.assign(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Breaks lines at newlines only and neither wraps nor clips, so text larger than the rectangle
// sticks out. A trailing newline adds an empty line that counts towards the height. Two lines of
// 20 in a height of 100, set to Middle, start 30 below the top.
void Renderer::DrawTextInRect(std::string_view text, const RectF& rect, TextAlign align, TextVAlign valign,
                              float pixelSize, bool bold, Color color) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    float lineH = MeasureText("", pixelSize, bold).y;
    float total = lineH * static_cast<float>(lines.size());
    float y = rect.y;
    if (valign == TextVAlign::Middle) y = rect.y + (rect.h - total) * 0.5f;
    if (valign == TextVAlign::Bottom) y = rect.y + rect.h - total;
    for (std::string_view line : lines) {
        float w = MeasureText(line, pixelSize, bold).x;
        float x = rect.x;
        if (align == TextAlign::Center) x = rect.x + (rect.w - w) * 0.5f;
        if (align == TextAlign::Right) x = rect.x + rect.w - w;
        DrawText(line, pixelSize, bold, color, {x, y});
        y += lineH;
    }
}

// Generates a named texture on first use and keeps it until the renderer is destroyed; callers
// must not destroy it. A failure is kept as null, so an unknown name is logged once and not looked
// up again.
SDL_Texture* Renderer::Texture(std::string_view name) {
    if (name.empty() || !sdl_) return nullptr;
    Impl& m = *impl_;
    m.key.assign(name);
    auto it = m.textures.find(m.key);
    if (it != m.textures.end()) return it->second;
    std::string key = m.key;
    SDL_Texture* tex = nullptr;
    if (const TextureDesc* desc = ProceduralTextures::Find(name)) {
        std::vector<uint32_t> pixels = ProceduralTextures::Generate(*desc);
        tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, desc->width,
                                desc->height);
        if (tex) {
            // The row length is in bytes: four for each 32-bit pixel.
            SDL_UpdateTexture(tex, nullptr, pixels.data(), desc->width * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        } else {
            Log::Error("Renderer: cannot make texture '{}': {}", key, SDL_GetError());
        }
    } else {
        Log::Error("Renderer: unknown texture '{}'", key);
    }
    m.textures.emplace(std::move(key), tex);
    return tex;
}

void Renderer::SetSubmit(bool submit) {
    // What was drawn before the switch still goes out under the old setting.
    Flush();
    impl_->submit = submit;
}
void Renderer::SetRecording(bool record) {
    Flush();
    impl_->record = record;
}
const std::vector<Renderer::RecordedBatch>& Renderer::recorded() const {
    return impl_->recorded;
}
void Renderer::ClearRecorded() {
    impl_->recorded.clear();
}

// Reads back what has been drawn so far, so it has to run before the frame is presented; SDL does
// not keep the back buffer's content after that.
bool Renderer::SavePng(const std::string& path) {
    Flush();
    if (!sdl_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0) {
        Log::Error("Renderer: cannot read the frame size: {}", SDL_GetError());
        return false;
    }
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return false;
    bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, surf->pixels, surf->pitch) == 0;
    if (!ok) Log::Error("Renderer: cannot read the frame back: {}", SDL_GetError());
    // The picture is opaque; a cleared alpha would make viewers show it see-through.
    if (ok) {
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by pitch, as a surface may pad them beyond w * 4 bytes.
            auto* row = static_cast<Uint8*>(surf->pixels) + y * surf->pitch;
            // RGBA32 names the byte order on either endianness, so alpha is the fourth byte.
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        ok = IMG_SavePNG(surf, path.c_str()) == 0;
        if (!ok) Log::Error("Renderer: cannot write {}: {}", path, IMG_GetError());
    }
    SDL_FreeSurface(surf);
    return ok;
}

}  // namespace ll
