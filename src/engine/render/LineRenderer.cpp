/*
 * Turns a polyline into a strip of quads and draws it once per material layer, or once in flat
 * colours when there are no layers. BuildStrip works in world units and runs again for each layer,
 * because the layer's scale and offset are baked into the uvs. Draw then maps the strip to the
 * screen and applies light and layer colour. Even the const BuildStrip writes to the scratch
 * members, so one renderer must not build two strips at the same time.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

namespace ll {

void LineRenderer::BuildStrip(const TextureLayer* layer, SubMesh& out) const {
    out.vertices.clear();
    out.indices.clear();
    std::vector<Vec2>& pts = pts_;
    pts.clear();
    for (Vec2 p : points) pts.push_back(useWorldSpace ? p : node().TransformPoint(p));
    // Closing a loop repeats the first point, so n is one more than the number of points and pts[n
    // - 2] is the last original one.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    size_t n = pts.size();
    if (n < 2) return;
    std::vector<float>& dist = dist_;
    dist.assign(n, 0);
    for (size_t i = 1; i < n; ++i) dist[i] = dist[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    // The floor avoids a division by zero when all points coincide.
    float total = std::max(dist[n - 1], 1e-6f);
    // The scale of a local-space line widens it with its node, as points do.
    float widthScale = useWorldSpace ? 1.0f : std::sqrt(std::fabs(node().localToWorld().Det()));

    std::vector<MeshVertex>& ring = ring_;
    ring.clear();
    for (size_t i = 0; i < n; ++i) {
        Vec2 dPrev = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : Vec2{};
        Vec2 dNext = i + 1 < n ? (pts[i + 1] - pts[i]).Normalized() : Vec2{};
        if (loop && n > 2 && i == 0) dPrev = (pts[0] - pts[n - 2]).Normalized();
        if (loop && n > 2 && i == n - 1) dNext = (pts[1] - pts[0]).Normalized();
        Vec2 dir = (dPrev + dNext).Normalized();
        // Where the line doubles straight back the two directions cancel out, so a single
        // segment's direction stands in.
        if (dir.SqrLength() < 1e-12f) dir = dNext.SqrLength() > 0 ? dNext : dPrev;
        Vec2 normal{-dir.y, dir.x};
        Vec2 seg = dNext.SqrLength() > 0 ? dNext : dPrev;
        float cosA = std::fabs(Vec2::Dot(normal, Vec2{-seg.y, seg.x}));
        float t = dist[i] / total;
        // At a corner the side points move out by 1 / cosA to keep the line's width. A 90 degree
        // turn gives cosA 0.707 and 1.41 times the half width; the 0.3 floor limits the spike of a
        // sharp turn to 3.33 times.
        float half = 0.5f * Lerp(startWidth, endWidth, t) * widthScale / std::max(cosA, 0.3f);
        Color c = Color::Lerp(startColor, endColor, t);
        float u = textureMode == TextureMode::Stretch ? t : dist[i];
        Vec2 uvScale = layer ? layer->scale : Vec2{1, 1};
        Vec2 uvOffset = layer ? layer->offset : Vec2{};
        ring.push_back({pts[i] + normal * half, c, {u * uvScale.x + uvOffset.x, uvOffset.y}});
        ring.push_back({pts[i] - normal * half, c, {u * uvScale.x + uvOffset.x, uvScale.y + uvOffset.y}});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const MeshVertex &a = ring[2 * i], &b = ring[2 * i + 1], &c = ring[2 * i + 2], &d = ring[2 * i + 3];
        if (layer && !layer->texture.empty()) {
            AppendTiled(a, b, d, out);
            AppendTiled(a, d, c, out);
        } else {
            int base = static_cast<int>(out.vertices.size());
            out.vertices.insert(out.vertices.end(), {a, b, c, d});
            out.indices.insert(out.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
    }
}

void LineRenderer::Draw(DrawContext& ctx) {
    SubMesh& strip = strip_;
    const Affine2& m = ctx.worldToScreen;
    auto emit = [&](SDL_Texture* tex, Color layerColor) {
        if (strip.indices.empty()) return;
        Renderer::GeometrySpan s = ctx.renderer.Allocate(static_cast<int>(strip.vertices.size()),
                                                         static_cast<int>(strip.indices.size()), tex);
        for (size_t i = 0; i < strip.vertices.size(); ++i) {
            const MeshVertex& v = strip.vertices[i];
            Vec2 p = m.Apply(v.pos);
            s.vertices[i] = {{p.x, p.y}, ToColor8(Lit(ctx, v.color * layerColor, v.pos)), {v.uv.x, v.uv.y}};
        }
        for (size_t i = 0; i < strip.indices.size(); ++i) s.indices[i] = strip.indices[i] + s.baseVertex;
    };
    if (material.layers.empty()) {
        BuildStrip(nullptr, strip);
        emit(nullptr, Color::White());
        return;
    }
    for (const TextureLayer& layer : material.layers) {
        SDL_Texture* tex = ctx.renderer.Texture(layer.texture);
        ctx.renderer.SetBlendMode(layer.blend);
        // Without a texture the layer is drawn as flat quads, still with its own colour and blend
        // mode.
        BuildStrip(tex ? &layer : nullptr, strip);
        emit(tex, layer.color);
    }
}

}  // namespace ll
