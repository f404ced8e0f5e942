/*
 * Turns sprite meshes and text into pixels on atlas pages once, then answers later draws with
 * textured quads. SpriteQuads and TextQuad look an entry up through Find; on a miss Place takes
 * room on a page, the pixels are made in a buffer, Upload copies them in, and FillQuad works out
 * corners and texture coordinates. An entry can be drawn only while its packer still calls its
 * place valid, so emptying a page needs no search of the table. BeginFrame has to come before a
 * frame's draws, as it renews the budget and sets the stamp pages are touched with.
 */
#include "engine/render/RasterCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace ll {

namespace {

constexpr size_t TABLE_SIZE = 4096;  // a power of two
// At 3072 of the 4096 slots Find clears the cache, so a probe is sure to meet an empty slot and
// stays short.
constexpr size_t TABLE_FULL = TABLE_SIZE * 3 / 4;

// Spreads every input bit over the whole word. Find keeps only the low 12 bits, and without this
// the bucket bits it shifts up by 20 and 40 would not reach them.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// A window's own format when it has alpha, else the same layout with alpha,
// so pages blit to the screen without a conversion per pixel.
uint32_t PageFormatFor(SDL_Renderer* target) {
    SDL_Window* win = target ? SDL_RenderGetWindow(target) : nullptr;
    uint32_t f = win ? SDL_GetWindowPixelFormat(win) : static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA32);
    // SDL's RGB888 is a 32-bit layout with an unused top byte: ARGB8888 puts alpha there and
    // leaves the colours where they are.
    if (f == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_ARGB8888;
    if (f == SDL_PIXELFORMAT_BGR888) return SDL_PIXELFORMAT_ABGR8888;
    if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_RGBA8888 ||
        f == SDL_PIXELFORMAT_BGRA8888)
        return f;
    // Any other window, a 16-bit one for instance, still gets four-byte pages, because Upload and
    // the page memory count in uint32_t pixels.
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

// Two texts with the same hash do no harm: Find compares the text itself as well.
uint64_t HashText(std::string_view text) {
    // FNV-1a, then mixed; never 0, which marks an empty slot.
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    h = Mix(h);
    return h ? h : 1;
}

// Buckets are even steps of the logarithm, so each covers the same ratio of scales. At 16 an
// octave, scale 1 gives 0, 2 gives 16, and 1.5 gives 9 (0.585 * 16 = 9.36, rounded). The floor of
// 1e-6 keeps log2 away from zero and negative scales.
int RasterCache::ScaleBucket(float scale, int bucketsPerOctave) {
    return static_cast<int>(std::lround(std::log2(std::max(scale, 1e-6f)) * bucketsPerOctave));
}

// The middle of a bucket, undoing ScaleBucket but for its rounding: bucket 9 of 16 gives about
// 1.477. Rasters are not made at this scale; SpriteQuads uses that of the draw.
float RasterCache::BucketScale(int bucket, int bucketsPerOctave) {
    return std::exp2(static_cast<float>(bucket) / static_cast<float>(bucketsPerOctave));
}

// Splits the pages between two packers: with the default 4 pages and 1 for text, sprites get 3.
// Each packer gets at least one, whatever the settings say.
RasterCache::RasterCache(SDL_Renderer* target, Renderer& owner, Settings settings)
    : target_(target),
      owner_(owner),
      settings_(settings),
      packer_(settings.pageSize, std::max(settings.maxPages - settings.textPages, 1), 1),
      textPacker_(settings.pageSize, std::max(settings.textPages, 1), 1),
      table_(TABLE_SIZE) {
    pageFormat_ = PageFormatFor(target);
    SDL_RendererInfo info;
    softwareTarget_ =
        target && SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    format_ = SDL_AllocFormat(pageFormat_);
    pages_.reserve(static_cast<size_t>(settings_.maxPages));
}

// The target renderer must still be alive here, since SDL destroys a renderer's textures along
// with it. The scratch objects go in the reverse of the order they were made: the Renderer draws
// through the SDL renderer, which draws into the surface.
RasterCache::~RasterCache() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    scratchRenderer_.reset();
    if (scratchSdl_) SDL_DestroyRenderer(scratchSdl_);
    if (scratch_) SDL_FreeSurface(scratch_);
    if (format_) SDL_FreeFormat(format_);
}

void RasterCache::BeginFrame(uint64_t frame) {
    frame_ = frame;
    rastersThisFrame_ = 0;
    rasterPixelsThisFrame_ = 0;
}

// The table and both packers are emptied together so that no entry keeps a place the packer hands
// out again. The page textures stay and are refilled. Entry pointers obtained before this call no
// longer describe their raster.
void RasterCache::Clear() {
    for (Entry& e : table_) e = Entry{};
    live_ = 0;
    packer_.Clear();
    textPacker_.Clear();
}

// Returns the entry for the key, or a fresh one with found false that the caller has to fill.
// Linear probing: the search runs on to the first empty slot even after passing a reusable one,
// because the key itself may lie further along.
RasterCache::Entry* RasterCache::Find(uint64_t source, int bx, int by, std::string_view text, bool& found) {
    found = false;
    if (live_ >= TABLE_FULL) Clear();  // rare: start over rather than probe a crowded table
    // The buckets can be negative; going through uint32_t first stops the sign from filling the
    // upper bits of the key.
    const uint64_t h = Mix(source ^ (static_cast<uint64_t>(static_cast<uint32_t>(bx)) << 20) ^
                           (static_cast<uint64_t>(static_cast<uint32_t>(by)) << 40));
    size_t i = static_cast<size_t>(h) & (TABLE_SIZE - 1);
    Entry* reusable = nullptr;
    for (size_t n = 0; n < TABLE_SIZE; ++n, i = (i + 1) & (TABLE_SIZE - 1)) {
        Entry& e = table_[i];
        if (e.source == 0) {
            Entry* slot = reusable ? reusable : &e;
            // A reused slot was counted when it was first taken, so only a slot that was empty
            // raises live_.
            if (slot == &e) ++live_;
            slot->source = source;
            slot->bx = bx;
            slot->by = by;
            slot->text.assign(text);
            slot->place = {};
            slot->tooBig = false;
            slot->tilesX = slot->tilesY = 0;
            slot->gutter = 0;
            return slot;
        }
        if (e.source == source && e.bx == bx && e.by == by && e.text == text) {
            found = true;
            return &e;
        }
        // A raster whose page was emptied may give its slot to a new one.
        if (!reusable && !e.tooBig && e.tilesX == 0 && !PackerOf(e).Valid(e.place)) reusable = &e;
    }
    return nullptr;
}

// Makes the texture on a page's first use. For a software target it also notes the address of the
// pixels, which Upload then writes directly; otherwise the page's memory stays null and writes go
// through SDL.
SDL_Texture* RasterCache::PageTexture(int page) {
    while (static_cast<int>(pages_.size()) <= page) pages_.push_back(nullptr);
    SDL_Texture*& t = pages_[page];
    if (!t) {
        t = SDL_CreateTexture(target_, pageFormat_,
                              softwareTarget_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                              settings_.pageSize, settings_.pageSize);
        if (!t) {
            Log::Error("Renderer: cannot make an atlas page: {}", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        while (static_cast<int>(pageMemory_.size()) <= page) pageMemory_.push_back(nullptr);
        void* memory = nullptr;
        int pitch = 0;
        // SDL's software renderer locks a streaming texture in place: the
        // pointer is the texture's own surface and stays valid while it lives.
        if (softwareTarget_ && SDL_LockTexture(t, nullptr, &memory, &pitch) == 0) {
            SDL_UnlockTexture(t);
            // Upload steps from row to row by pageSize, so memory with any other pitch is left
            // alone and the page is written through SDL_UpdateTexture.
            if (pitch == settings_.pageSize * 4) {
                pageMemory_[page] = static_cast<uint32_t*>(memory);
                std::fill_n(pageMemory_[page], static_cast<size_t>(settings_.pageSize) * settings_.pageSize,
                            0u);
            }
        }
        // The texel whiteUv points at, written once when the page is made.
        const uint32_t white = format_ ? SDL_MapRGBA(format_, 255, 255, 255, 255) : 0xffffffffu;
        if (pageMemory_[page]) {
            pageMemory_[page][0] = white;
        } else {
            const SDL_Rect corner{0, 0, 1, 1};
            SDL_UpdateTexture(t, &corner, &white, 4);
        }
    }
    return t;
}

bool RasterCache::IsPage(const SDL_Texture* texture) const {
    // Pages not made yet are null in the list, so without this test a null texture would match one
    // of them.
    if (!texture) return false;
    for (const SDL_Texture* p : pages_)
        if (p == texture) return true;
    return false;
}

SDL_Texture* RasterCache::FillPage() {
    for (SDL_Texture* p : pages_)
        if (p) return p;
    return PageTexture(0);
}

// Gives e room for w x h pixels and makes sure its page has a texture. When the packer refuses,
// tooBig stops later draws from trying again until the cache is cleared.
bool RasterCache::Place(Entry& e, int w, int h) {
    int cleared = -1;
    if (!PackerOf(e).Allocate(w, h, frame_, e.place, cleared)) {
        e.tooBig = true;
        return false;
    }
    // Quads already queued may read the emptied page: they go out with what they saw.
    if (cleared >= 0) owner_.Flush();
    e.w = w;
    e.h = h;
    return PageTexture(PageOf(e)) != nullptr;
}

// Needs a Place that succeeded, which sets the entry's size and makes the page. pitchPixels counts
// pixels, not bytes, hence the factor of 4 for SDL.
void RasterCache::Upload(const Entry& e, const uint32_t* pixels, int pitchPixels) {
    if (uint32_t* memory = pageMemory_[PageOf(e)]) {
        for (int y = 0; y < e.h; ++y)
            std::copy(pixels + static_cast<size_t>(y) * pitchPixels,
                      pixels + static_cast<size_t>(y) * pitchPixels + e.w,
                      memory + static_cast<size_t>(e.place.rect.y + y) * settings_.pageSize + e.place.rect.x);
        return;
    }
    SDL_Rect r{e.place.rect.x, e.place.rect.y, e.w, e.h};
    SDL_UpdateTexture(pages_[PageOf(e)], &r, pixels, pitchPixels * 4);
}

// Leaves pixels and size untouched when it returns false, which is also the answer for a page
// whose memory is not directly reachable.
bool RasterCache::PagePixels(const SDL_Texture* texture, const uint32_t*& pixels, int& size) const {
    if (!texture) return false;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == texture && i < pageMemory_.size() && pageMemory_[i]) {
            pixels = pageMemory_[i];
            size = settings_.pageSize;
            return true;
        }
    return false;
}

// The packers' fills weighted by their page counts: three sprite pages at 0.8 and one text page at
// 0.4 give (2.4 + 0.4) / 4 = 0.7.
float RasterCache::fill() const {
    const int a = packer_.pageCount(), b = textPacker_.pageCount();
    if (a + b == 0) return 0;
    return (packer_.Fill() * static_cast<float>(a) + textPacker_.Fill() * static_cast<float>(b)) /
           static_cast<float>(a + b);
}

uint32_t RasterCache::alphaShift() const {
    return format_ ? format_->Ashift : 24;
}

// Built on the first raster, then kept. Twice maxRaster a side leaves the largest raster two
// samples along each axis.
bool RasterCache::Scratch() {
    if (scratchRenderer_) return true;
    const int scratchSize = settings_.maxRaster * 2;
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, scratchSize, scratchSize, 32, SDL_PIXELFORMAT_RGBA32);
    scratchSdl_ = scratch_ ? SDL_CreateSoftwareRenderer(scratch_) : nullptr;
    if (!scratchSdl_) {
        Log::Error("Renderer: no scratch target for the raster cache: {}", SDL_GetError());
        return false;
    }
    scratchRenderer_ = std::make_unique<Renderer>(scratchSdl_, false);
    // One page's worth of pixels is enough for whatever Place has accepted. UploadText shares the
    // buffer, so its contents last only until the next raster.
    if (pixels_.empty()) pixels_.resize(static_cast<size_t>(settings_.pageSize) * settings_.pageSize);
    return true;
}

// Runs the normal lookup and discards the quads. The rasters it makes still count, so draws later
// in the same frame find less of the budget left.
bool RasterCache::Prepare(const Sprite& sprite, const Affine2& toPixels) {
    unbudgeted_ = true;
    Quad q[MAX_TILES];
    const int n = SpriteQuads(sprite, toPixels, q, MAX_TILES);
    unbudgeted_ = false;
    return n > 0;
}

// Four 510 x 510 rasters come to 1,040,400 pixels and fit the default 1,048,576; a fifth waits.
// Text never asks here, but TextQuad adds to both counts and so leaves sprites less.
bool RasterCache::InBudget(int w, int h) const {
    if (unbudgeted_) return true;
    return rastersThisFrame_ < settings_.maxRastersPerFrame &&
           rasterPixelsThisFrame_ + static_cast<long long>(w) * h <= settings_.maxRasterPixelsPerFrame;
}

bool RasterCache::RasteriseRegion(const Mesh& mesh, Entry& e, Vec2 origin, int w, int h, float sx, float sy) {
    if (!Scratch()) {
        e.tooBig = true;
        return false;
    }
    const int scratchSize = settings_.maxRaster * 2;
    // A 255 pixel region keeps 4 samples an axis (1020 fits the 1020 scratch); a 510 pixel one
    // drops to 2.
    int ss = std::max(settings_.supersample, 1);
    while (ss > 1 && (w * ss > scratchSize || h * ss > scratchSize)) --ss;
    if (!Place(e, w, h)) return false;
    ++rastersThisFrame_;
    rasterPixelsThisFrame_ += static_cast<long long>(w) * h;
    e.origin = origin;
    // Local y points up while raster rows run down, so the height is negative and origin is the
    // top-left corner.
    e.extent = {static_cast<float>(w) / sx, -static_cast<float>(h) / sy};

    const int sw = w * ss, sh = h * ss;
    SDL_Rect area{0, 0, sw, sh};
    // Without blending the transparent fill replaces what the last raster left; blended, it would
    // change nothing.
    SDL_SetRenderDrawBlendMode(scratchSdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(scratchSdl_, 0, 0, 0, 0);
    SDL_RenderFillRect(scratchSdl_, &area);
    const float kx = sx * static_cast<float>(ss), ky = sy * static_cast<float>(ss);
    // Takes origin to (0, 0) and turns y over. With origin (-1, 2) and kx = ky = 400, the point
    // (0, 1) lands at (400, 400).
    const Affine2 toScratch{kx, 0, 0, -ky, -origin.x * kx, origin.y * ky};
    scratchRenderer_->SetBlendMode(BlendMode::Blend);
    DrawMesh(*scratchRenderer_, mesh, toScratch, Color::White());
    // Both flushes are needed before the pixels are read: the first hands our batch to SDL, the
    // second makes SDL carry out its queue.
    scratchRenderer_->Flush();
    SDL_RenderFlush(scratchSdl_);

    // Blending onto a clear target leaves colours premultiplied: average
    // them so, then divide by the coverage for the page's straight alpha.
    const auto* src = static_cast<const uint8_t*>(scratch_->pixels);
    const int pitch = scratch_->pitch;
    const uint32_t n = static_cast<uint32_t>(ss * ss);
    const SDL_PixelFormat& f = *format_;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; ++j) {
                const uint8_t* p = src + (y * ss + j) * pitch + x * ss * 4;
                for (int i = 0; i < ss; ++i, p += 4) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                    a += p[3];
                }
            }
            uint32_t out = 0;
            if (a > 0) {
                // With 2 x 2 samples, two opaque red and two clear, a and r are both 510: alpha is
                // 512 / 4 = 128 and red 130305 / 510 = 255, so an edge keeps its full colour and
                // only its alpha falls. The limits catch sums that round above 255.
                const uint32_t ar = std::min<uint32_t>((a + n / 2) / n, 255);
                const uint32_t rr = std::min<uint32_t>((r * 255 + a / 2) / a, 255);
                const uint32_t gg = std::min<uint32_t>((g * 255 + a / 2) / a, 255);
                const uint32_t bb = std::min<uint32_t>((b * 255 + a / 2) / a, 255);
                out = (rr << f.Rshift) | (gg << f.Gshift) | (bb << f.Bshift) | (ar << f.Ashift);
            }
            pixels_[static_cast<size_t>(y) * w + x] = out;
        }
    }
    Upload(e, pixels_.data(), w);
    return true;
}

// Takes ownership of surf and frees it whether or not the upload works. A null surface marks the
// entry tooBig, so TextQuad does not call render for that key again.
bool RasterCache::UploadText(Entry& e, SDL_Surface* surf) {
    if (!surf) {
        e.tooBig = true;
        return false;
    }
    const int w = surf->w, h = surf->h;
    bool ok = Place(e, w, h);
    if (ok) {
        if (pixels_.empty()) pixels_.resize(static_cast<size_t>(settings_.pageSize) * settings_.pageSize);
        ok = SDL_ConvertPixels(w, h, surf->format->format, surf->pixels, surf->pitch, pageFormat_,
                               pixels_.data(), w * 4) == 0;
        if (ok) {
            // Text is laid out in window pixels with y down, so its extent is positive where a
            // sprite's height is negative.
            e.origin = {0, 0};
            e.extent = {static_cast<float>(w), static_cast<float>(h)};
            Upload(e, pixels_.data(), w);
        } else {
            e.tooBig = true;
        }
    }
    SDL_FreeSurface(surf);
    return ok;
}

// Corners and texture coordinates run in the same order. Only the coordinates leave out the gutter
// here, so origin and extent must already do so: a 100 texel raster at x = 1 with a gutter of 1
// shows texels 2 to 100.
void RasterCache::FillQuad(const Entry& e, const Affine2& m, Quad& out) const {
    out.texture = pages_[PageOf(e)];
    const float inv = 1.0f / static_cast<float>(settings_.pageSize);
    const int g = e.gutter;
    const float u0 = static_cast<float>(e.place.rect.x + g) * inv;
    const float v0 = static_cast<float>(e.place.rect.y + g) * inv;
    const float u1 = static_cast<float>(e.place.rect.x + e.w - g) * inv;
    const float v1 = static_cast<float>(e.place.rect.y + e.h - g) * inv;
    const Vec2 o = e.origin, x = {e.extent.x, 0}, y = {0, e.extent.y};
    out.corner[0] = m.Apply(o);
    out.corner[1] = m.Apply(o + x);
    out.corner[2] = m.Apply(o + x + y);
    out.corner[3] = m.Apply(o + y);
    out.uv[0] = {u0, v0};
    out.uv[1] = {u1, v0};
    out.uv[2] = {u1, v1};
    out.uv[3] = {u0, v1};
}

// A return of 0 means the mesh has to be drawn, and out may then hold some tiles already written,
// to be ignored. Unless the entry is tooBig, the next call tries again.
int RasterCache::SpriteQuads(const Sprite& sprite, const Affine2& m, Quad* out, int maxQuads) {
    if (sprite.serial == 0 || maxQuads < 1) return 0;
    // The lengths of the transformed axes: turning or flipping a sprite leaves them as they are,
    // so the same raster serves.
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx < 1e-3f || sy < 1e-3f) return 0;
    const int bpo = settings_.bucketsPerOctave;
    const int bx = ScaleBucket(sx, bpo), by = ScaleBucket(sy, bpo);
    bool found = false;
    Entry* e = Find(sprite.serial, bx, by, {}, found);
    if (!e || e->tooBig) return 0;
    // True for a new entry, for one the budget put off, and for one whose page was emptied since;
    // each is measured and made afresh.
    if (e->tilesX == 0 && !packer_.Valid(e->place)) {
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (const SubMesh& part : sprite.mesh.parts)
            for (const MeshVertex& v : part.vertices) {
                lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
                hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
            }
        if (lo.x > hi.x) {
            e->tooBig = true;  // nothing to draw: the mesh path costs nothing either
            return 0;
        }
        // The raster's pixels line up with the art's bounds: a straight edge
        // on them (the side of a map layer) stays whole, so art laid side by
        // side meets without a seam; every other edge is smoothed.
        const float spanX = std::max(hi.x - lo.x, 1e-4f), spanY = std::max(hi.y - lo.y, 1e-4f);
        // Made at the scale of the draw that first needs it, not the bucket's
        // own: art that keeps its size (a map layer, the HUD) is then drawn a
        // texel a pixel, with no resampling and along straight texel rows.
        const int w = std::max(1, static_cast<int>(std::ceil(spanX * sx - 0.01f)));
        // The 0.01 absorbs rounding in the transform: 100.004 pixels stay 100 and do not become
        // 101.
        const int h = std::max(1, static_cast<int>(std::ceil(spanY * sy - 0.01f)));
        e->origin = {lo.x, hi.y};
        // Worked back from whole pixels so the raster ends exactly on the art's bounds: 1.5 units
        // at 67 a unit is 100.5, made 101 pixels, so the scale becomes 67.33.
        e->scale = {static_cast<float>(w) / spanX, static_cast<float>(h) / spanY};
        e->w = w;
        e->h = h;
        const int t = settings_.maxRaster;
        if (w > t || h > t) {
            const int inner = TileSize();
            // Rounds up: with tiles of 508, art 1200 x 300 takes 3 x 1 of them, the last 184 wide.
            const int tx = (w + inner - 1) / inner, ty = (h + inner - 1) / inner;
            if (tx * ty > std::min(maxQuads, MAX_TILES)) {
                e->tooBig = true;
                return 0;
            }
            e->tilesX = tx;
            e->tilesY = ty;
        } else {
            if (!InBudget(w, h)) return 0;
            if (!RasteriseRegion(sprite.mesh, *e, e->origin, w, h, e->scale.x, e->scale.y)) return 0;
        }
    }
    if (e->tilesX == 0) {
        packer_.Touch(e->place, frame_);
        FillQuad(*e, m, out[0]);
        return 1;
    }
    // Tiles of big art, each its own raster; a tile missing this frame
    // draws the whole sprite as its mesh.
    const Vec2 origin = e->origin;
    // Copied out because Find below may clear the table, and e with it.
    const float ax = e->scale.x, ay = e->scale.y;
    const int w = e->w, h = e->h, t = TileSize(), tx = e->tilesX, ty = e->tilesY;
    if (tx * ty > maxQuads) return 0;
    for (int j = 0; j < ty; ++j)
        for (int i = 0; i < tx; ++i) {
            // Tile numbers start at 1, so a tile's key differs from the sprite's own. The serial
            // has to stay below 2^40 to keep clear of them.
            const uint64_t key = sprite.serial | (static_cast<uint64_t>(j * tx + i + 1) << 40);
            bool tileFound = false;
            Entry* te = Find(key, bx, by, {}, tileFound);
            if (!te || te->tooBig) return 0;
            if (!packer_.Valid(te->place)) {
                const int tw = std::min(t, w - i * t), th = std::min(t, h - j * t);
                // Tiles made before the budget ran out stay cached, so the following frames have
                // fewer left to make.
                if (!InBudget(tw + 2, th + 2)) return 0;
                // The tile with a pixel of its neighbours all round.
                const Vec2 at{origin.x + static_cast<float>(i * t - 1) / ax,
                              origin.y - static_cast<float>(j * t - 1) / ay};
                if (!RasteriseRegion(sprite.mesh, *te, at, tw + 2, th + 2, ax, ay)) return 0;
                te->gutter = 1;
                // RasteriseRegion set origin and extent for the raster with its gutter; these two
                // lines bring them in to the tile alone, to match what FillQuad samples.
                te->origin = {te->origin.x + 1 / ax, te->origin.y - 1 / ay};
                te->extent = {static_cast<float>(tw) / ax, -static_cast<float>(th) / ay};
            }
            packer_.Touch(te->place, frame_);
            FillQuad(*te, m, out[j * tx + i]);
        }
    return tx * ty;
}

}  // namespace ll
