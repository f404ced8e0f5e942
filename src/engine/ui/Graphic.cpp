/*
 * Turns a graphic's settings and its node's rectangle into draw calls. Image::Draw first settles
 * the colour and looks up the sprite. A sprite is then fitted into the rectangle by a transform,
 * and a linear fill clips it. With no sprite, or for a partial radial fill, the shape is built as
 * outlines by RoundedRectOutline or FillShape, which cuts radial fills with Wedge. The member
 * buffers and the cached rounded sprite are reused from one draw to the next, so a piece count,
 * not a buffer's size, tells what is current.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace ll {

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * stateTint;
    c.a *= groupAlpha;
    return c;
}

// Forgets the old lookup, and the next Draw asks the library for the new name. The separate flag
// lets a name that was not found be remembered too, instead of being looked up on every draw.
void Image::SetSprite(std::string name) {
    spriteName_ = std::move(name);
    spriteCache_ = nullptr;
    spriteLooked_ = false;
}

// The radius is cut to half the shorter side so that arcs cannot overlap: a 100 x 20 box with
// radius 30 uses 10. An empty box or a radius of zero or less gives the four plain corners.
void RoundedRectOutline(Vec2 min, Vec2 max, float radius, std::vector<Vec2>& out) {
    out.clear();
    float r = std::min({radius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
    if (r <= 0) {
        out.insert(out.end(), {min, {max.x, min.y}, max, {min.x, max.y}});
        return;
    }
    constexpr int SEGMENTS = 6;
    // The order of the centres must match the start angles -90, 0, 90 and 180 below: bottom right,
    // top right, top left, bottom left. Changing one without the other makes the outline cross
    // itself.
    const Vec2 centres[4] = {
        {max.x - r, min.y + r}, {max.x - r, max.y - r}, {min.x + r, max.y - r}, {min.x + r, min.y + r}};
    for (int c = 0; c < 4; ++c) {
        float start = -90.0f + 90.0f * c;
        // Both ends of the arc are included, so a corner gives 7 points and the outline 28.
        for (int i = 0; i <= SEGMENTS; ++i) {
            float a = (start + 90.0f * i / SEGMENTS) * DEG2RAD;
            out.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
}

std::vector<Vec2> RoundedRectOutline(Vec2 min, Vec2 max, float radius) {
    std::vector<Vec2> out;
    RoundedRectOutline(min, max, radius, out);
    return out;
}

namespace {

// Where a ray from the rectangle's centre at `deg` leaves the rectangle.
Vec2 RayToEdge(Vec2 min, Vec2 max, float deg) {
    Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    float dx = std::cos(deg * DEG2RAD), dy = std::sin(deg * DEG2RAD);
    // A ray almost parallel to an axis never meets that pair of sides. The huge distance lets the
    // other axis win and avoids dividing by about zero. For a 200 x 100 box at 0 degrees, tx is
    // 100 and ty 1e30, so the ray ends mid right.
    float tx = std::fabs(dx) > 1e-6f ? h.x / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? h.y / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// A fan from the centre over [from, to] degrees (to > from, at most 180 apart):
// the centre, the edge points at both ends and at every corner between.
void Wedge(Vec2 min, Vec2 max, float from, float to, std::vector<Vec2>& pts) {
    Vec2 c = (min + max) * 0.5f;
    pts.clear();
    pts.push_back(c);
    pts.push_back(RayToEdge(min, max, from));
    const Vec2 corners[4] = {max, {min.x, max.y}, min, {max.x, min.y}};
    std::pair<float, Vec2> inside[4];
    int count = 0;
    for (const Vec2& k : corners) {
        // atan2 answers within -180 to 180, so the angle is turned into [from, from + 360) before
        // comparing. With from = 90 on a square, the bottom left corner at -135 becomes 225.
        float a = std::atan2(k.y - c.y, k.x - c.x) * RAD2DEG;
        while (a < from) a += 360.0f;
        while (a >= from + 360.0f) a -= 360.0f;
        // Strict comparisons leave out a corner lying exactly on an end ray, as RayToEdge already
        // adds that point.
        if (a > from && a < to) inside[count++] = {a, k};
    }
    // At most four corners: an insertion sort by angle.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && inside[j].first < inside[j - 1].first; --j)
            std::swap(inside[j], inside[j - 1]);
    for (int i = 0; i < count; ++i) pts.push_back(inside[i].second);
    pts.push_back(RayToEdge(min, max, to));
}

void Quad(Vec2 min, Vec2 max, std::vector<Vec2>& pts) {
    // assign, not insert: GCC 12's optimiser warns falsely about inserting a list.
    pts.assign({min, {max.x, min.y}, max, {min.x, max.y}});
}

}  // namespace

size_t Image::FillShape(Vec2 min, Vec2 max, std::vector<std::vector<Vec2>>& out) const {
    // Pieces are written over the ones already there, so their storage is reused.
    size_t used = 0;
    // Growing `out` can move its pieces, so a reference from here must be used up before the next
    // call.
    auto piece = [&out, &used]() -> std::vector<Vec2>& {
        return used < out.size() ? out[used++] : (++used, out.emplace_back());
    };
    float f = Clamp01(fillAmount);
    if (type != ImageType::Filled || f >= 1) {
        Quad(min, max, piece());
        return used;
    }
    if (f <= 0) return used;
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // Origin 1 keeps the far end (right or top) and cuts from the near one.
            const bool h = fillMethod == FillMethod::Horizontal;
            // min and max are this call's own copies, so moving an edge through these references
            // changes nothing for the caller. For x from 0 to 200 and f = 0.25, origin 0 leaves 0
            // to 50 and origin 1 leaves 150 to 200.
            float& lo = h ? min.x : min.y;
            float& hi = h ? max.x : max.y;
            float len = (hi - lo) * f;
            if (fillOrigin == 1)
                lo = hi - len;
            else
                hi = lo + len;
            Quad(min, max, piece());
            break;
        }
        case FillMethod::Radial360: {
            static constexpr float START[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            // An origin out of range takes the nearest valid one.
            float start = START[std::clamp(fillOrigin, 0, 3)];
            float sweep = 360.0f * f;
            // Clockwise runs to smaller angles; build the wedge from its low end.
            float lo = fillClockwise ? start - sweep : start;
            // Wedge stays convex only up to half a turn, so a longer sweep is split here.
            // Clockwise from the bottom with f = 0.75, the sweep is 270 and lo is -360, giving
            // pieces from -360 to -180 and from -180 to -90.
            float mid = lo + std::min(sweep, 180.0f);
            Wedge(min, max, lo, mid, piece());
            if (sweep > 180.0f) Wedge(min, max, mid, lo + sweep, piece());
            break;
        }
    }
    return used;
}

std::vector<std::vector<Vec2>> Image::FillShape(Vec2 min, Vec2 max) const {
    std::vector<std::vector<Vec2>> out;
    out.resize(FillShape(min, max, out));
    return out;
}

const Sprite& Image::RoundedSprite(Vec2 size, float radius) {
    // The comparison is exact, so a rectangle whose size is animated builds a new sprite at each
    // change. The returned reference holds until the next rebuild.
    if (!rounded_ || size.x != roundedSize_.x || size.y != roundedSize_.y || radius != roundedRadius_) {
        auto s = std::make_shared<Sprite>();
        s->name = "rounded_rect";
        Shape box;
        box.type = Shape::Type::RoundedRect;
        box.center = size * 0.5f;
        // Keeps the shape from having a zero side when the rectangle is collapsed.
        box.size = {std::max(size.x, 1e-3f), std::max(size.y, 1e-3f)};
        box.cornerRadius = radius;
        s->shapes.push_back(box);
        s->size = box.size;
        s->pivot = {0, 0};
        TessellateShapes(s->shapes, s->mesh);
        s->serial = NewSpriteSerial();
        rounded_ = std::move(s);
        roundedSize_ = size;
        roundedRadius_ = radius;
    }
    return *rounded_;
}

void Image::Draw(const UIDrawContext& ctx) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.001f) return;
    Vec2 min = ctx.frame.min, max = ctx.frame.max();
    if (!spriteName_.empty() && !spriteLooked_) {
        spriteCache_ = SpriteLibrary::Default().Get(spriteName_);
        spriteLooked_ = true;
    }
    const Sprite* sprite = spriteCache_;
    // A partial radial fill cannot be expressed as a clip rectangle, so it skips the sprite branch
    // and is drawn as polygons.
    bool radialPart = type == ImageType::Filled && fillMethod == FillMethod::Radial360 && fillAmount < 1;
    if (sprite && !radialPart) {
        // Must come before the clipping below: an empty fill writes no piece, and pieces_[0] would
        // then be missing or left over from an earlier draw.
        if (type == ImageType::Filled && fillAmount <= 0) return;
        Vec2 smin = sprite->Min(), ssize = sprite->size;
        if (ssize.x <= 0 || ssize.y <= 0) return;
        Vec2 scale{(max.x - min.x) / ssize.x, (max.y - min.y) / ssize.y};
        Vec2 offset = min;
        if (preserveAspect) {
            float s = std::min(scale.x, scale.y);
            // The smaller scale fits both sides and the spare room is halved to centre the sprite.
            // A 50 x 50 sprite in a 200 x 100 frame has scales 4 and 2, so it is drawn at 2 and
            // moved 50 to the right.
            offset = offset + (Vec2{max.x - min.x, max.y - min.y} - ssize * s) * 0.5f;
            scale = {s, s};
        }
        // Subtracting the scaled minimum puts the sprite's lower corner on `offset`, wherever its
        // pivot lies.
        Affine2 fit{scale.x, 0, 0, scale.y, offset.x - smin.x * scale.x, offset.y - smin.y * scale.y};
        Affine2 m = ctx.LocalToWindow() * fit;
        auto draw = [&] { ctx.renderer.DrawSprite(*sprite, m, c); };
        if (type == ImageType::Filled && fillAmount < 1) {
            // A linear fill of a sprite clips it to the filled part's window bounds.
            FillShape(min, max, pieces_);
            // Points 0 and 2 of the quad are opposite corners. The change to window space may swap
            // which is smaller, hence the min and fabs below. The fill is measured on the whole
            // frame, even when preserveAspect makes the sprite smaller.
            Vec2 a = ctx.ToWindow(pieces_[0][0]), b = ctx.ToWindow(pieces_[0][2]);
            RectI r{static_cast<int>(std::floor(std::min(a.x, b.x))),
                    static_cast<int>(std::floor(std::min(a.y, b.y))),
                    static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
                    static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
            ctx.WithClip(r, draw);
        } else {
            draw();
        }
        return;
    }
    // Plain rectangles, and radial fills (a sprite's radial fill shows as its colour).
    if (type == ImageType::Simple || fillAmount >= 1) {
        // Without the raster cache the outline is filled directly instead, which needs no sprite
        // to be built.
        if (cornerRadius > 0 && ctx.renderer.rasterCacheEnabled()) {
            const Sprite& s = RoundedSprite(max - min, cornerRadius);
            ctx.renderer.DrawSprite(s, ctx.LocalToWindow() * Affine2{1, 0, 0, 1, min.x, min.y}, c);
        } else if (cornerRadius > 0) {
            RoundedRectOutline(min, max, cornerRadius, outline_);
            ctx.FillPolygon(outline_, c);
        } else {
            ctx.FillRect(min, max, c);
        }
        return;
    }
    // Stops at the returned count because pieces_ may still hold a second wedge from an earlier,
    // larger fill. Corner rounding does not apply to partial fills.
    for (size_t i = 0, n = FillShape(min, max, pieces_); i < n; ++i) ctx.FillPolygon(pieces_[i], c);
}

}  // namespace ll
