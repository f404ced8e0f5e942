#include "engine/render/SoftwareQuads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ll {

namespace {

inline uint32_t Mul255(uint32_t a, uint32_t b) {
    const uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// The layout and tint of one triangle, copied into plain values: the pixel
// loop stores through a pointer, which would otherwise make the compiler
// reload every field from the format for each pixel.
struct Setup {
    uint32_t rs, gs, bs, as;  // channel shifts of source and target alike
    uint32_t dstAlpha;        // the target's alpha bits, 0 when it has none
    uint32_t tr, tg, tb, ta;  // tint 0..255
    bool plain;               // white and opaque tint: texels as they are
    BlendMode blend;
};

inline void Put(uint32_t& d, uint32_t s, Setup k) {
    uint32_t a = (s >> k.as) & 255;
    if (a == 0) return;
    if (k.plain && a == 255 && k.blend != BlendMode::Add) {
        d = s | k.dstAlpha;
        return;
    }
    uint32_t r = (s >> k.rs) & 255, g = (s >> k.gs) & 255, b = (s >> k.bs) & 255;
    if (!k.plain) {
        r = Mul255(r, k.tr);
        g = Mul255(g, k.tg);
        b = Mul255(b, k.tb);
        a = Mul255(a, k.ta);
        if (a == 0) return;
    }
    const uint32_t dr = (d >> k.rs) & 255, dg = (d >> k.gs) & 255, db = (d >> k.bs) & 255;
    const uint32_t da = k.dstAlpha ? (d >> k.as) & 255 : 255;
    uint32_t orr, og, ob, oa;
    if (k.blend == BlendMode::Add) {
        orr = std::min<uint32_t>(dr + Mul255(r, a), 255);
        og = std::min<uint32_t>(dg + Mul255(g, a), 255);
        ob = std::min<uint32_t>(db + Mul255(b, a), 255);
        oa = da;
    } else if (a == 255 || k.blend == BlendMode::None) {
        orr = r, og = g, ob = b, oa = k.blend == BlendMode::None ? a : 255;
    } else {
        const uint32_t ia = 255 - a;
        orr = Mul255(r, a) + Mul255(dr, ia);
        og = Mul255(g, a) + Mul255(dg, ia);
        ob = Mul255(b, a) + Mul255(db, ia);
        oa = a + Mul255(da, ia);
    }
    d = (orr << k.rs) | (og << k.gs) | (ob << k.bs) | ((oa << k.as) & k.dstAlpha);
}

// The common case, alpha in the top byte of source and target and plain
// blending: all four channels at once, two a multiply.
template <bool PLAIN>
inline void BlendSpan(uint32_t* out, int count, const uint32_t* texels, size_t texSize, int32_t u, int32_t v,
                      int32_t du, int32_t dv, const uint32_t tint[4], uint32_t dstAlpha) {
    for (int i = 0; i < count; ++i, ++out, u += du, v += dv) {
        uint32_t s = texels[static_cast<size_t>(v >> 16) * texSize + static_cast<size_t>(u >> 16)];
        uint32_t a = s >> 24;
        if (a == 0) continue;
        if constexpr (!PLAIN) {
            a = Mul255(a, tint[3]);
            if (a == 0) continue;
            s = Mul255(s & 255, tint[0]) | Mul255((s >> 8) & 255, tint[1]) << 8 |
                Mul255((s >> 16) & 255, tint[2]) << 16;
        }
        s |= 0xff000000u;  // blends the target's alpha towards opaque by a
        if (a == 255) {
            *out = s | dstAlpha;
            continue;
        }
        const uint32_t d = *out, ia = 255 - a;
        const uint32_t lo = ((s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia + 0x00800080u) >> 8;
        const uint32_t hi = ((s >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
        *out = ((lo & 0x00ff00ffu) | (hi & 0xff00ff00u)) & (0x00ffffffu | dstAlpha);
    }
}

void Triangle(SDL_Surface* dst, const RectI& clip, const SoftTexture& tex, const Vertex& v0, const Vertex& v1,
              const Vertex& v2, Setup k) {
    const float x0 = v0.position.x, y0 = v0.position.y;
    const float ex1 = v1.position.x - x0, ey1 = v1.position.y - y0;
    const float ex2 = v2.position.x - x0, ey2 = v2.position.y - y0;
    const float det = ex1 * ey2 - ex2 * ey1;
    if (std::fabs(det) < 1e-6f) return;
    // Texture coordinates are affine in screen space: gradients once a triangle.
    const float sz = static_cast<float>(tex.size);
    const float u0 = v0.tex_coord.x * sz, w0 = v0.tex_coord.y * sz;
    const float du1 = v1.tex_coord.x * sz - u0, du2 = v2.tex_coord.x * sz - u0;
    const float dv1 = v1.tex_coord.y * sz - w0, dv2 = v2.tex_coord.y * sz - w0;
    const float dudx = (du1 * ey2 - du2 * ey1) / det, dudy = (du2 * ex1 - du1 * ex2) / det;
    const float dvdx = (dv1 * ey2 - dv2 * ey1) / det, dvdy = (dv2 * ex1 - dv1 * ex2) / det;

    const Vec2 p[3] = {v0.position, v1.position, v2.position};
    const float ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
    float slope[3], edgeLo[3], edgeHi[3];
    for (int e = 0; e < 3; ++e) {
        const Vec2 a = p[e], b = p[(e + 1) % 3];
        edgeLo[e] = std::min(a.y, b.y);
        edgeHi[e] = std::max(a.y, b.y);
        slope[e] = b.y != a.y ? (b.x - a.x) / (b.y - a.y) : 0;
    }
    int rowStart = std::max(static_cast<int>(std::ceil(ymin - 0.5f)), clip.y);
    int rowEnd = std::min(static_cast<int>(std::ceil(ymax - 0.5f)), clip.y + clip.h);
    const int maxTexel = tex.size - 1;
    const size_t texSize = static_cast<size_t>(tex.size);
    const uint32_t* const texels = tex.pixels;
    const uint32_t alphaBits = 255u << k.as;
    auto* const base = static_cast<uint8_t*>(dst->pixels);
    const size_t pitch = static_cast<size_t>(dst->pitch);
    for (int row = rowStart; row < rowEnd; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        float xl = 1e30f, xr = -1e30f;
        for (int e = 0; e < 3; ++e) {
            if (yc < edgeLo[e] || yc >= edgeHi[e]) continue;
            const float x = p[e].x + (yc - p[e].y) * slope[e];
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (xl > xr) continue;
        const int xs = std::max(static_cast<int>(std::ceil(xl - 0.5f)), clip.x);
        const int xe = std::min(static_cast<int>(std::ceil(xr - 0.5f)), clip.x + clip.w);
        if (xs >= xe) continue;
        const float fx = static_cast<float>(xs) + 0.5f - x0, fy = yc - y0;
        // 16.16 fixed point along the span, clamped into the page at its ends
        // (the coordinates are affine, so the ends bound every pixel between).
        const float ua = u0 + dudx * fx + dudy * fy, va = w0 + dvdx * fx + dvdy * fy;
        const float n = static_cast<float>(xe - xs - 1);
        const float lim = static_cast<float>(maxTexel) + 0.999f;
        const float ub = std::clamp(ua + dudx * n, 0.0f, lim), vb = std::clamp(va + dvdx * n, 0.0f, lim);
        const float uc = std::clamp(ua, 0.0f, lim), vc = std::clamp(va, 0.0f, lim);
        int32_t u = static_cast<int32_t>(uc * 65536.0f), v = static_cast<int32_t>(vc * 65536.0f);
        const int32_t du = n > 0 ? static_cast<int32_t>((ub - uc) / n * 65536.0f) : 0;
        const int32_t dv = n > 0 ? static_cast<int32_t>((vb - vc) / n * 65536.0f) : 0;
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(row) * pitch) + xs;
        if (k.as == 24 && k.blend == BlendMode::Blend) {
            const uint32_t tint[4] = {k.tr, k.tg, k.tb, k.ta};
            if (k.plain)
                BlendSpan<true>(out, xe - xs, texels, texSize, u, v, du, dv, tint, k.dstAlpha);
            else
                BlendSpan<false>(out, xe - xs, texels, texSize, u, v, du, dv, tint, k.dstAlpha);
            continue;
        }
        for (int x = xs; x < xe; ++x, ++out, u += du, v += dv) {
            const uint32_t texel =
                texels[static_cast<size_t>(v >> 16) * texSize + static_cast<size_t>(u >> 16)];
            if ((texel & alphaBits) == 0) continue;  // most of a raster's corners are clear
            Put(*out, texel, k);
        }
    }
}

}  // namespace

bool SameChannels(const SDL_Surface* dst, uint32_t format) {
    if (!dst || dst->format->BytesPerPixel != 4) return false;
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    if (!f) return false;
    const bool same = f->BytesPerPixel == 4 && f->Rmask == dst->format->Rmask &&
                      f->Gmask == dst->format->Gmask && f->Bmask == dst->format->Bmask;
    SDL_FreeFormat(f);
    return same;
}

void DrawSoftwareTriangles(SDL_Surface* dst, const RectI& clip, const SoftTexture& tex,
                           const Vertex* vertices, const int* indices, int indexCount, BlendMode blend) {
    if (!dst || !tex.pixels || tex.size <= 0) return;
    RectI area{0, 0, dst->w, dst->h}, c;
    if (!Intersect(area, clip, c)) return;
    if (SDL_MUSTLOCK(dst)) SDL_LockSurface(dst);
    const SDL_PixelFormat& f = *dst->format;
    Setup k{f.Rshift, f.Gshift, f.Bshift, tex.alphaShift, f.Amask ? (255u << tex.alphaShift) : 0u, 255, 255,
            255,      255,      true,     blend};
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Color8 col = a.color;
        k.tr = col.r, k.tg = col.g, k.tb = col.b, k.ta = col.a;
        k.plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
        if (col.a == 0) continue;
        Triangle(dst, c, tex, a, vertices[indices[i + 1]], vertices[indices[i + 2]], k);
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
}

}  // namespace ll
