/*
 * Groups triangles by texture, draws them, and cuts textured triangles so that a texture can
 * repeat. AppendTiled walks the whole-number uv cells under a triangle, clips the triangle to each
 * one with ClipPass, shifts the piece's uvs into the tile and appends it as a fan. Positions and
 * colours are interpolated at the cuts, so the pieces join up into the original triangle. DrawMesh
 * copies each part into space allocated by the renderer, transformed and tinted.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace ll {

// Earlier parts are not searched, which keeps the drawing order: a texture that returns after
// another one gets a second part. The reference points into parts, so it may dangle once a later
// call adds a part.
SubMesh& Mesh::PartFor(const std::string& texture) {
    if (parts.empty() || parts.back().texture != texture) {
        parts.emplace_back();
        parts.back().texture = texture;
    }
    return parts.back();
}

namespace {

constexpr float UV_INSET = 1.0f / 2048.0f;

MeshVertex LerpVertex(const MeshVertex& a, const MeshVertex& b, float t) {
    return {Vec2::Lerp(a.pos, b.pos, t), Color::Lerp(a.color, b.color, t), Vec2::Lerp(a.uv, b.uv, t)};
}

// One Sutherland-Hodgman pass: keeps the side where sign * (uv[axis] - limit) >= 0.
void ClipPass(std::vector<MeshVertex>& poly, int axis, float limit, float sign,
              std::vector<MeshVertex>& tmp) {
    tmp.clear();
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& p = poly[i];
        const MeshVertex& q = poly[(i + 1) % n];
        float dp = sign * ((axis ? p.uv.y : p.uv.x) - limit);
        float dq = sign * ((axis ? q.uv.y : q.uv.x) - limit);
        if (dp >= 0) tmp.push_back(p);
        // An edge that crosses the limit gains a vertex there. With limit 1 and sign 1, u from 0.5
        // to 2 gives dp = -0.5, dq = 1 and t = 1/3, which lands on u = 1. One side is negative and
        // the other is not, so dp - dq cannot be zero.
        if ((dp >= 0) != (dq >= 0)) tmp.push_back(LerpVertex(p, q, dp / (dp - dq)));
    }
    poly.swap(tmp);
}

}  // namespace

void AppendTiled(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, SubMesh& out) {
    float minU = std::min({a.uv.x, b.uv.x, c.uv.x}), maxU = std::max({a.uv.x, b.uv.x, c.uv.x});
    float minV = std::min({a.uv.y, b.uv.y, c.uv.y}), maxV = std::max({a.uv.y, b.uv.y, c.uv.y});
    constexpr float EPS = 1e-4f;
    // Cells run from u0 up to but not including u1: u from 0.5 to 2.5 covers cells 0, 1 and 2. EPS
    // keeps rounding noise from adding a sliver, so a maxU of 2.00005 still ends at 2.
    int u0 = static_cast<int>(std::floor(minU + EPS)), u1 = static_cast<int>(std::ceil(maxU - EPS));
    int v0 = static_cast<int>(std::floor(minV + EPS)), v1 = static_cast<int>(std::ceil(maxV - EPS));
    // A triangle whose u or v is the same whole number throughout would span no cell and vanish;
    // it gets one.
    u1 = std::max(u1, u0 + 1);
    v1 = std::max(v1, v0 + 1);
    // A runaway scale would make millions of pieces; past this the texture just stretches.
    constexpr long long MAX_CELLS = 4096;
    if (static_cast<long long>(u1 - u0) * (v1 - v0) > MAX_CELLS) {
        u1 = u0 + 1;
        v1 = v0 + 1;
    }
    std::vector<MeshVertex> poly, tmp;
    for (int cv = v0; cv < v1; ++cv) {
        for (int cu = u0; cu < u1; ++cu) {
            poly = {a, b, c};
            if (u1 - u0 > 1) {
                ClipPass(poly, 0, static_cast<float>(cu), 1, tmp);
                if (poly.size() >= 3) ClipPass(poly, 0, static_cast<float>(cu + 1), -1, tmp);
            }
            if (v1 - v0 > 1 && poly.size() >= 3) {
                ClipPass(poly, 1, static_cast<float>(cv), 1, tmp);
                if (poly.size() >= 3) ClipPass(poly, 1, static_cast<float>(cv + 1), -1, tmp);
            }
            if (poly.size() < 3) continue;
            int base = static_cast<int>(out.vertices.size());
            for (MeshVertex v : poly) {
                // A coordinate of exactly 1 samples one texel past the edge in
                // SDL's software renderer: keep a hair inside the tile.
                v.uv.x = Clamp(v.uv.x - cu, UV_INSET, 1 - UV_INSET);
                v.uv.y = Clamp(v.uv.y - cv, UV_INSET, 1 - UV_INSET);
                out.vertices.push_back(v);
            }
            // Clipping a triangle leaves a convex piece, so a fan from its first vertex covers it:
            // five corners make three triangles.
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                out.indices.push_back(base);
                out.indices.push_back(base + static_cast<int>(i));
                out.indices.push_back(base + static_cast<int>(i) + 1);
            }
        }
    }
}

void DrawMesh(Renderer& renderer, const Mesh& mesh, const Affine2& m, Color tint) {
    for (const SubMesh& part : mesh.parts) {
        if (part.indices.empty()) continue;
        SDL_Texture* tex = part.texture.empty() ? nullptr : renderer.Texture(part.texture);
        Renderer::GeometrySpan s = renderer.Allocate(static_cast<int>(part.vertices.size()),
                                                     static_cast<int>(part.indices.size()), tex);
        for (size_t i = 0; i < part.vertices.size(); ++i) {
            const MeshVertex& v = part.vertices[i];
            s.vertices[i] = {{m.a * v.pos.x + m.c * v.pos.y + m.tx, m.b * v.pos.x + m.d * v.pos.y + m.ty},
                             ToColor8(v.color * tint),
                             {v.uv.x, v.uv.y}};
        }
        // Part indices count from 0; baseVertex shifts them to where this span's vertices begin.
        for (size_t i = 0; i < part.indices.size(); ++i) s.indices[i] = part.indices[i] + s.baseVertex;
    }
}

}  // namespace ll
