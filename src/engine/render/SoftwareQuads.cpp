#include "engine/render/SoftwareQuads.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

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
    bool shaded = false;  // the corners' colours differ: the tint is blended across the triangle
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

// The least whole number not below x, for pixel coordinates (well inside
// int's range): without SSE4.1 std::ceil is a library call, twice a row.
inline int CeilInt(float x) {
    const int i = static_cast<int>(x);
    return i + (x > static_cast<float>(i));
}

// x / 255, rounded, for x up to 255 * 255 (exact at both ends: a texel
// of alpha 255 replaces the target, one of alpha 0 leaves it as it was).
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// One pixel of the common case below, on its own.
template <bool PLAIN>
inline void BlendPixel(uint32_t& out, uint32_t s, const uint32_t tint[4], uint32_t keep) {
    uint32_t a = s >> 24;
    if (a == 0) return;
    if constexpr (!PLAIN) {
        a = Div255(a * tint[3]);
        if (a == 0) return;
        s = Div255((s & 255) * tint[0]) | Div255(((s >> 8) & 255) * tint[1]) << 8 |
            Div255(((s >> 16) & 255) * tint[2]) << 16;
    }
    if (a == 255) {
        out = (s | 0xff000000u) & keep;
        return;
    }
    const uint32_t d = out, ia = 255 - a;
    uint32_t r = 0;
    for (int c = 0; c < 32; c += 8) {
        const uint32_t sc = c == 24 ? 255 : (s >> c) & 255;  // the target's alpha goes towards opaque by a
        r |= Div255(sc * a + ((d >> c) & 255) * ia) << c;
    }
    out = r & keep;
}

#if defined(__SSE2__)
// Four pixels at once: each channel widened to 16 bits, blended with its
// texel's alpha (tinted first unless PLAIN) and packed back.
template <bool PLAIN>
inline __m128i Blend4(__m128i s, __m128i d, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, round);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    auto half = [&](__m128i s16, __m128i d16) {
        if constexpr (!PLAIN) s16 = div255(_mm_mullo_epi16(s16, tint16));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        s16 = _mm_or_si128(_mm_andnot_si128(alphaLane, s16), _mm_and_si128(alphaLane, full));
        const __m128i t =
            _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
        return div255(t);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// The common case, alpha in the top byte of source and target and plain
// blending. tint[i] is the tint of the channel in byte i. Runs of four go
// through SSE2 where the machine has it; a run wholly clear is skipped and,
// untinted, one wholly opaque is copied.
template <bool PLAIN>
void BlendSpan(uint32_t* out, int count, const uint32_t* texels, size_t texSize, int32_t u, int32_t v,
               int32_t du, int32_t dv, const uint32_t tint[4], uint32_t dstAlpha) {
    const uint32_t keep = 0x00ffffffu | dstAlpha;
    // Along one texel row the row is found once; one texel a pixel (art
    // drawn at its own scale, the usual case) reads the row straight.
    const bool sameRow = dv == 0;
    const bool unitStep = sameRow && du == 65536;
    const uint32_t* row = texels + static_cast<size_t>(v >> 16) * texSize;
    auto texel = [&](int32_t uu, int32_t vv) {
        return sameRow ? row[uu >> 16]
                       : texels[static_cast<size_t>(vv >> 16) * texSize + static_cast<size_t>(uu >> 16)];
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint16 =
        _mm_set_epi16(static_cast<short>(tint[3]), static_cast<short>(tint[2]), static_cast<short>(tint[1]),
                      static_cast<short>(tint[0]), static_cast<short>(tint[3]), static_cast<short>(tint[2]),
                      static_cast<short>(tint[1]), static_cast<short>(tint[0]));
    const __m128i keep4 = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i opaque4 = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4, out += 4) {
        __m128i s;
        if (unitStep) {
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (u >> 16)));
            u += 4 * 65536;
        } else {
            const uint32_t t0 = texel(u, v), t1 = texel(u + du, v + dv);
            const uint32_t t2 = texel(u + 2 * du, v + 2 * dv), t3 = texel(u + 3 * du, v + 3 * dv);
            s = _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1),
                              static_cast<int>(t0));
            u += 4 * du;
            v += 4 * dv;
        }
        const __m128i alpha = _mm_and_si128(s, opaque4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
        __m128i* o = reinterpret_cast<__m128i*>(out);
        if (PLAIN && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque4)) == 0xffff) {
            _mm_storeu_si128(o, _mm_and_si128(s, keep4));
            continue;
        }
        _mm_storeu_si128(o, _mm_and_si128(Blend4<PLAIN>(s, _mm_loadu_si128(o), tint16), keep4));
    }
#endif
    for (; i < count; ++i, ++out, u += du, v += dv) BlendPixel<PLAIN>(*out, texel(u, v), tint, keep);
}

// A triangle v0 v1 v2, or with v3 the parallelogram v0 v1 v2 v3 (one colour,
// coordinates affine over it): one pass over its rows instead of two.
void Triangle(SDL_Surface* dst, const RectI& clip, const SoftTexture& tex, const Vertex& v0, const Vertex& v1,
              const Vertex& v2, Setup k, const Vertex* v3 = nullptr) {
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

    // Colours of shaded triangles (lines that fade, glows), the same way.
    float col0[4] = {}, dcdx[4] = {}, dcdy[4] = {};
    if (k.shaded) {
        const Color8 cs[3] = {v0.color, v1.color, v2.color};
        for (int ch = 0; ch < 4; ++ch) {
            auto at = [&](int i) {
                const Color8 c = cs[i];
                return static_cast<float>(ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a);
            };
            col0[ch] = at(0);
            const float d1 = at(1) - col0[ch], d2 = at(2) - col0[ch];
            dcdx[ch] = (d1 * ey2 - d2 * ey1) / det;
            dcdy[ch] = (d2 * ex1 - d1 * ex2) / det;
        }
    }

    const int corners = v3 ? 4 : 3;
    const Vec2 p[4] = {v0.position, v1.position, v2.position, v3 ? v3->position : v2.position};
    float ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
    if (v3) ymin = std::min(ymin, p[3].y), ymax = std::max(ymax, p[3].y);
    float slope[4], edgeLo[4], edgeHi[4];
    for (int e = 0; e < corners; ++e) {
        const Vec2 a = p[e], b = p[(e + 1) % corners];
        edgeLo[e] = std::min(a.y, b.y);
        edgeHi[e] = std::max(a.y, b.y);
        slope[e] = b.y != a.y ? (b.x - a.x) / (b.y - a.y) : 0;
    }
    int rowStart = std::max(CeilInt(std::max(ymin, -1e6f) - 0.5f), clip.y);
    int rowEnd = std::min(CeilInt(std::min(ymax, 1e6f) - 0.5f), clip.y + clip.h);
    const int maxTexel = tex.size - 1;
    const int32_t stepU = static_cast<int32_t>(dudx * 65536.0f),
                  stepV = static_cast<int32_t>(dvdx * 65536.0f);
    const size_t texSize = static_cast<size_t>(tex.size);
    const uint32_t* const texels = tex.pixels;
    const uint32_t alphaBits = 255u << k.as;
    auto* const base = static_cast<uint8_t*>(dst->pixels);
    const size_t pitch = static_cast<size_t>(dst->pitch);
    for (int row = rowStart; row < rowEnd; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        float xl = 1e30f, xr = -1e30f;
        for (int e = 0; e < corners; ++e) {
            if (yc < edgeLo[e] || yc >= edgeHi[e]) continue;
            const float x = p[e].x + (yc - p[e].y) * slope[e];
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (xl > xr) continue;
        const int xs = std::max(CeilInt(std::max(xl, -1e6f) - 0.5f), clip.x);
        const int xe = std::min(CeilInt(std::min(xr, 1e6f) - 0.5f), clip.x + clip.w);
        if (xs >= xe) continue;
        const float fx = static_cast<float>(xs) + 0.5f - x0, fy = yc - y0;
        // 16.16 fixed point along the span, clamped into the page at its ends
        // (the coordinates are affine, so the ends bound every pixel between).
        const float ua = u0 + dudx * fx + dudy * fy, va = w0 + dvdx * fx + dvdy * fy;
        const float n = static_cast<float>(xe - xs - 1);
        const float lim = static_cast<float>(maxTexel) + 0.999f;
        const float ue = ua + dudx * n, ve = va + dvdx * n;
        const float uc = std::clamp(ua, 0.0f, lim), vc = std::clamp(va, 0.0f, lim);
        int32_t u = static_cast<int32_t>(uc * 65536.0f), v = static_cast<int32_t>(vc * 65536.0f);
        int32_t du = stepU, dv = stepV;
        if (uc != ua || vc != va || ue < 0 || ue > lim || ve < 0 || ve > lim) {
            // An end outside the page (a sample on the art's very edge): the step from the clamped ends.
            const float ub = std::clamp(ue, 0.0f, lim), vb = std::clamp(ve, 0.0f, lim);
            du = n > 0 ? static_cast<int32_t>((ub - uc) / n * 65536.0f) : 0;
            dv = n > 0 ? static_cast<int32_t>((vb - vc) / n * 65536.0f) : 0;
        }
        // Art drawn at its own scale and upright steps a texel a pixel along
        // one row but for rounding: take the exact step where the span drifts
        // by less than a quarter of a texel, so the span reads its row straight.
        constexpr float DRIFT = 16384.0f;
        if (std::fabs(static_cast<float>(dv)) * n < DRIFT) dv = 0;
        if (std::fabs(static_cast<float>(du - 65536)) * n < DRIFT && (uc + n) * 65536.0f <= lim * 65536.0f)
            du = 65536;
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(row) * pitch) + xs;
#if defined(__SSE2__)
        // The target's next rows are read in turn: ask for them now, as a
        // small sprite's spans are too short for the hardware to see it coming.
        if (row + 2 < rowEnd) {
            const char* ahead = reinterpret_cast<const char*>(out) + 2 * pitch;
            _mm_prefetch(ahead, _MM_HINT_T0);
            _mm_prefetch(ahead + 64, _MM_HINT_T0);
            // And the texels where the row after next starts.
            const float un = std::clamp(ua + 2 * dudy, 0.0f, lim), vn = std::clamp(va + 2 * dvdy, 0.0f, lim);
            _mm_prefetch(reinterpret_cast<const char*>(texels + static_cast<size_t>(vn) * texSize +
                                                       static_cast<size_t>(un)),
                         _MM_HINT_T0);
        }
#endif
        if (k.shaded) {
            float c[4];
            for (int ch = 0; ch < 4; ++ch) c[ch] = col0[ch] + dcdx[ch] * fx + dcdy[ch] * fy;
            for (int x = xs; x < xe; ++x, ++out, u += du, v += dv) {
                auto u8 = [](float f) { return static_cast<uint32_t>(std::clamp(f + 0.5f, 0.0f, 255.0f)); };
                Setup kp = k;
                kp.tr = u8(c[0]), kp.tg = u8(c[1]), kp.tb = u8(c[2]), kp.ta = u8(c[3]);
                kp.plain = kp.tr == 255 && kp.tg == 255 && kp.tb == 255 && kp.ta == 255;
                for (int ch = 0; ch < 4; ++ch) c[ch] += dcdx[ch];
                const uint32_t texel =
                    texels[static_cast<size_t>(v >> 16) * texSize + static_cast<size_t>(u >> 16)];
                if ((texel & alphaBits) == 0) continue;
                Put(*out, texel, kp);
            }
            continue;
        }
        if (k.as == 24 && k.blend == BlendMode::Blend) {
            // The tint by byte: a window's pages keep blue, not red, in the low byte.
            uint32_t tint[4];
            tint[k.rs / 8] = k.tr;
            tint[k.gs / 8] = k.tg;
            tint[k.bs / 8] = k.tb;
            tint[3] = k.ta;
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
    auto same = [](Color8 x, Color8 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& d = vertices[indices[i + 2]];
        const Color8 col = a.color;
        k.shaded = !same(col, b.color) || !same(col, d.color);
        // A quad as its two triangles (0 1 2, 0 2 3) that is a parallelogram
        // of one colour, texture coordinates included: drawn in one pass.
        if (!k.shaded && i + 5 < indexCount && indices[i + 3] == indices[i] &&
            indices[i + 4] == indices[i + 2]) {
            const Vertex& e = vertices[indices[i + 5]];
            auto near = [](Vec2 x, Vec2 y, float eps) {
                return std::fabs(x.x - y.x) <= eps && std::fabs(x.y - y.y) <= eps;
            };
            if (same(col, e.color) && near(a.position + d.position, b.position + e.position, 1e-3f) &&
                near(a.tex_coord + d.tex_coord, b.tex_coord + e.tex_coord, 1e-6f)) {
                k.tr = col.r, k.tg = col.g, k.tb = col.b, k.ta = col.a;
                k.plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
                if (col.a != 0) Triangle(dst, c, tex, a, b, d, k, &e);
                i += 3;
                continue;
            }
        }
        k.tr = col.r, k.tg = col.g, k.tb = col.b, k.ta = col.a;
        k.plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
        if (col.a == 0 && b.color.a == 0 && d.color.a == 0) continue;
        Triangle(dst, c, tex, a, b, d, k);
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
}

}  // namespace ll
