#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace ll {

// ---------------------------------------------------------------- tessellation

namespace {

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Vec2::Cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

int ArcSegments(float radius, float sweepDeg) {
    // About one segment per 6 degrees for big arcs, fewer for tiny ones: at 100
    // pixels per unit the edges stay smooth.
    int full = std::clamp(static_cast<int>(16 + radius * 80), 16, 72);
    return std::max(2, static_cast<int>(std::ceil(full * sweepDeg / 360.0f)));
}

void Arc(std::vector<Vec2>& out, Vec2 c, Vec2 r, float fromDeg, float toDeg, float rotation) {
    int n = ArcSegments(std::max(r.x, r.y), std::fabs(toDeg - fromDeg));
    for (int i = 0; i <= n; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * i / n) * DEG2RAD;
        out.push_back(c + Vec2(std::cos(a) * r.x, std::sin(a) * r.y).Rotated(rotation));
    }
}

// The shape's outline as a counter-clockwise loop; convex says whether a fan fills it.
std::vector<Vec2> Boundary(const Shape& s, bool& convex) {
    std::vector<Vec2> p;
    convex = true;
    switch (s.type) {
        case Shape::Type::Polygon:
            p = s.points;
            convex = false;
            break;
        case Shape::Type::Circle: {
            Arc(p, s.center, s.radius, 0, 360, s.rotation);
            p.pop_back();
            break;
        }
        case Shape::Type::Capsule: {
            Vec2 d = s.b - s.a;
            float ang = d.SqrLength() > 1e-12f ? std::atan2(d.y, d.x) * RAD2DEG : 90.0f;
            Vec2 r{s.capsuleRadius, s.capsuleRadius};
            Arc(p, s.b, r, ang - 90, ang + 90, 0);
            Arc(p, s.a, r, ang + 90, ang + 270, 0);
            break;
        }
        case Shape::Type::RoundedRect: {
            Vec2 h = s.size * 0.5f;
            float cr = std::clamp(s.cornerRadius, 0.0f, std::min(h.x, h.y));
            if (cr <= 1e-5f) {
                for (Vec2 c : {Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}, Vec2{-h.x, -h.y}})
                    p.push_back(s.center + c.Rotated(s.rotation));
            } else {
                Vec2 r{cr, cr};
                std::vector<Vec2> local;
                Arc(local, {h.x - cr, -h.y + cr}, r, -90, 0, 0);
                Arc(local, {h.x - cr, h.y - cr}, r, 0, 90, 0);
                Arc(local, {-h.x + cr, h.y - cr}, r, 90, 180, 0);
                Arc(local, {-h.x + cr, -h.y + cr}, r, 180, 270, 0);
                for (Vec2 v : local) p.push_back(s.center + v.Rotated(s.rotation));
            }
            break;
        }
    }
    // Drop repeated points; they break the outline's normals.
    std::vector<Vec2> clean;
    for (Vec2 v : p)
        if (clean.empty() || (v - clean.back()).SqrLength() > 1e-12f) clean.push_back(v);
    while (clean.size() > 1 && (clean.front() - clean.back()).SqrLength() <= 1e-12f) clean.pop_back();
    if (SignedArea(clean) < 0) std::reverse(clean.begin(), clean.end());
    return clean;
}

MeshVertex ShapeVertex(Vec2 p, Color c, const Shape& s) {
    return {p, c, {p.x * s.textureScale.x + s.textureOffset.x, p.y * s.textureScale.y + s.textureOffset.y}};
}

void AddOutline(const std::vector<Vec2>& loop, const Shape& s, Mesh& mesh) {
    size_t n = loop.size();
    if (n < 3 || s.outlineWidth <= 0) return;
    SubMesh& part = mesh.PartFor("");
    int base = static_cast<int>(part.vertices.size());
    float w = s.outlineWidth;
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = loop[(i + n - 1) % n], cur = loop[i], next = loop[(i + 1) % n];
        // Outward normals of a counter-clockwise loop point to the right of each edge.
        Vec2 e0 = (cur - prev).Normalized(), e1 = (next - cur).Normalized();
        Vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        Vec2 m = (n0 + n1).Normalized();
        float cosHalf = Vec2::Dot(m, n1);
        float len = cosHalf > 0.25f ? w / cosHalf : w * 4;  // a spike at sharp corners is capped
        if (m.SqrLength() < 1e-12f) m = n1, len = w;
        part.vertices.push_back({cur, s.outline, {}});
        part.vertices.push_back({cur + m * len, s.outline, {}});
    }
    for (size_t i = 0; i < n; ++i) {
        int a = base + static_cast<int>(2 * i), b = base + static_cast<int>(2 * ((i + 1) % n));
        part.indices.insert(part.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

void AddShape(const Shape& s, Mesh& mesh) {
    bool convex = true;
    std::vector<Vec2> loop = Boundary(s, convex);
    if (loop.size() >= 3) {
        std::vector<int> tris;
        if (convex) {
            for (size_t i = 1; i + 1 < loop.size(); ++i)
                tris.insert(tris.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
        } else {
            tris = TriangulatePolygon(loop);
        }
        if (s.hasOutline) AddOutline(loop, s, mesh);
        if (s.fill.a > 0) {
            SubMesh& part = mesh.PartFor(s.texture);
            if (s.texture.empty()) {
                int base = static_cast<int>(part.vertices.size());
                for (Vec2 p : loop) part.vertices.push_back({p, s.fill, {}});
                for (int t : tris) part.indices.push_back(base + t);
            } else {
                for (size_t i = 0; i + 2 < tris.size(); i += 3)
                    AppendTiled(ShapeVertex(loop[tris[i]], s.fill, s),
                                ShapeVertex(loop[tris[i + 1]], s.fill, s),
                                ShapeVertex(loop[tris[i + 2]], s.fill, s), part);
            }
        }
    }
    for (const Shape& c : s.children) AddShape(c, mesh);
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Vec2::Cross(b - a, p - a), d2 = Vec2::Cross(c - b, p - b), d3 = Vec2::Cross(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

std::vector<int> TriangulatePolygon(const std::vector<Vec2>& points) {
    std::vector<int> out;
    int n = static_cast<int>(points.size());
    if (n < 3) return out;
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = i;
    if (SignedArea(points) < 0) std::reverse(v.begin(), v.end());
    int guard = 0;
    while (v.size() > 3 && guard < 4 * n * n) {
        ++guard;
        bool clipped = false;
        int m = static_cast<int>(v.size());
        for (int i = 0; i < m; ++i) {
            int ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
            Vec2 a = points[ia], b = points[ib], c = points[ic];
            if (Vec2::Cross(b - a, c - b) <= 1e-9f) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                int k = v[j];
                if (k == ia || k == ib || k == ic) continue;
                if (PointInTriangle(points[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            v.erase(v.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting input: fan what is left
    }
    for (size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
    return out;
}

void TessellateShapes(const std::vector<Shape>& shapes, Mesh& mesh) {
    for (const Shape& s : shapes) AddShape(s, mesh);
}

// ---------------------------------------------------------------- content

namespace {

using nlohmann::json;

constexpr EnumName<Shape::Type> SHAPE_TYPES[] = {{Shape::Type::Polygon, "polygon"},
                                                 {Shape::Type::Circle, "circle"},
                                                 {Shape::Type::Capsule, "capsule"},
                                                 {Shape::Type::RoundedRect, "rect"}};
constexpr EnumName<TextureDesc::Kind> TEXTURE_KINDS[] = {{TextureDesc::Kind::Noise, "noise"},
                                                         {TextureDesc::Kind::Stripes, "stripes"}};

constexpr Range ABOVE_ZERO = Range::Above(0);

bool ReadShape(const json& j, const std::string& at, ContentReader& r, Shape& s);

// The outline of one kind of shape: its points, radii, ends or size.
void ReadGeometry(const json& j, const std::string& at, ContentReader& r, Shape& s) {
    switch (s.type) {
        case Shape::Type::Polygon:
            if (const json* pts = r.Array(j, "points", at, true)) {
                if (pts->size() < 3) r.FieldFault(at, "points", "expected at least three [x, y] points");
                for (size_t i = 0; i < pts->size(); ++i) {
                    Vec2 p;
                    if (r.VectorValue((*pts)[i], at, JsonIndex("points", i), p)) s.points.push_back(p);
                }
            }
            break;
        case Shape::Type::Circle:
            if (r.Vector(j, "radius", s.radius, at, true, true) && (s.radius.x <= 0 || s.radius.y <= 0))
                r.FieldFault(at, "radius", "must be above 0");
            break;
        case Shape::Type::Capsule:
            r.Vector(j, "a", s.a, at, true);
            r.Vector(j, "b", s.b, at, true);
            r.Float(j, "radius", s.capsuleRadius, at, true, ABOVE_ZERO);
            break;
        case Shape::Type::RoundedRect:
            if (r.Vector(j, "size", s.size, at, true) && (s.size.x <= 0 || s.size.y <= 0))
                r.FieldFault(at, "size", "must be above 0");
            r.Float(j, "radius", s.cornerRadius, at);
            break;
    }
}

// Placement, colours, texture and the shapes drawn over this one.
void ReadLook(const json& j, const std::string& at, ContentReader& r, Shape& s) {
    r.Vector(j, "center", s.center, at);
    r.Float(j, "rotation", s.rotation, at);
    r.Colour(j, "fill", s.fill, at);
    s.hasOutline = j.contains("outline");
    r.Colour(j, "outline", s.outline, at);
    r.Float(j, "outlineWidth", s.outlineWidth, at);
    r.String(j, "texture", s.texture, at);
    r.Vector(j, "textureScale", s.textureScale, at);
    r.Vector(j, "textureOffset", s.textureOffset, at);
    if (const json* children = r.Array(j, "children", at)) {
        for (size_t i = 0; i < children->size(); ++i) {
            Shape c;
            if (ReadShape((*children)[i], JsonIndex(at + ".children", i), r, c))
                s.children.push_back(std::move(c));
        }
    }
}

// False when the shape had a fault (reported); the sprite is then not drawn half-made.
bool ReadShape(const json& j, const std::string& at, ContentReader& r, Shape& s) {
    if (!r.IsObject(j, at)) return false;
    const size_t before = r.faultCount();
    if (!r.Enum(j, "type", s.type, at, SHAPE_TYPES, "shape type", true)) return false;
    r.CheckKeys(j,
                {"type", "points", "center", "radius", "a", "b", "size", "rotation", "fill", "outline",
                 "outlineWidth", "texture", "textureScale", "textureOffset", "children"},
                at);
    ReadGeometry(j, at, r, s);
    ReadLook(j, at, r, s);
    return r.faultCount() == before;
}

bool ReadTexture(const json& j, const std::string& at, ContentReader& r, TextureDesc& d) {
    if (!r.IsObject(j, at)) return false;
    const size_t before = r.faultCount();
    if (!r.Enum(j, "kind", d.kind, at, TEXTURE_KINDS, "texture kind", true)) return false;
    r.CheckKeys(
        j,
        {"kind", "size", "colors", "frequency", "octaves", "seed", "stripes", "vertical", "softness", "duty"},
        at);
    Vec2 size{static_cast<float>(d.width), static_cast<float>(d.height)};
    if (r.Vector(j, "size", size, at) && (size.x < 1 || size.y < 1 || size.x > 2048 || size.y > 2048))
        r.FieldFault(at, "size", "must be 1 to 2048 pixels each way");
    d.width = static_cast<int>(size.x);
    d.height = static_cast<int>(size.y);
    if (const json* colors = r.Array(j, "colors", at)) {
        if (colors->size() != 2) {
            r.FieldFault(at, "colors", "expected two colours");
        } else {
            r.ColourValue((*colors)[0], at, "colors[0]", d.colorA);
            r.ColourValue((*colors)[1], at, "colors[1]", d.colorB);
        }
    }
    r.Int(j, "frequency", d.frequency, at);
    r.Int(j, "octaves", d.octaves, at);
    int seed = static_cast<int>(d.seed);
    if (r.Int(j, "seed", seed, at)) d.seed = static_cast<uint32_t>(seed);
    r.Int(j, "stripes", d.stripes, at);
    r.Bool(j, "vertical", d.vertical, at);
    r.Float(j, "softness", d.softness, at);
    r.Float(j, "duty", d.duty, at);
    return r.faultCount() == before;
}

// One sprite; false (reported) when any of it had a fault.
bool ReadSprite(const json& js, const std::string& at, ContentReader& r, Sprite& s) {
    if (!r.IsObject(js, at)) return false;
    const size_t before = r.faultCount();
    r.CheckKeys(js, {"size", "pivot", "shapes"}, at);
    if (const json* shapes = r.Array(js, "shapes", at, true)) {
        for (size_t i = 0; i < shapes->size(); ++i) {
            Shape sh;
            if (ReadShape((*shapes)[i], JsonIndex(at + ".shapes", i), r, sh))
                s.shapes.push_back(std::move(sh));
        }
    }
    if (r.Vector(js, "size", s.size, at) && (s.size.x <= 0 || s.size.y <= 0))
        r.FieldFault(at, "size", "must be above 0");
    r.Vector(js, "pivot", s.pivot, at);
    return r.faultCount() == before;
}

void FitRect(Sprite& s) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (auto& part : s.mesh.parts)
        for (auto& v : part.vertices) {
            lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
            hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
        }
    if (lo.x > hi.x) return;
    s.size = {std::max(hi.x - lo.x, 1e-4f), std::max(hi.y - lo.y, 1e-4f)};
    s.pivot = {-lo.x / s.size.x, -lo.y / s.size.y};
}

}  // namespace

namespace {
uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

uint64_t NewSpriteSerial() {
    return NextSerial();
}

const Sprite& UnitDiscSprite() {
    static const Sprite disc = [] {
        Sprite s;
        s.name = "unit_disc";
        Shape c;
        c.type = Shape::Type::Circle;
        c.radius = {0.5f, 0.5f};
        s.shapes.push_back(c);
        TessellateShapes(s.shapes, s.mesh);
        s.serial = NextSerial();
        return s;
    }();
    return disc;
}

SpriteLibrary& SpriteLibrary::Default() {
    static SpriteLibrary lib;
    return lib;
}

int SpriteLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ContentSink sink(faults_, true);
        ContentReader(folder, sink).Fault("", "no sprites folder");
        return 0;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // repeatable: later files override earlier names
    int n = 0;
    for (auto& f : files) n += LoadFile(f.string());
    return n;
}

int SpriteLibrary::LoadFile(const std::string& path) {
    std::string text, error;
    if (!ReadContentText(path, text, error)) {
        ContentSink sink(faults_, true);
        ContentReader(path, sink).Fault("", error);
        return 0;
    }
    return LoadText(text, path);
}

int SpriteLibrary::LoadText(std::string_view text, const std::string& source) {
    // Kept for the start-up check and logged, as sprites load before anything checks.
    ContentSink sink(faults_, true);
    ContentReader r(source, sink);
    json root;
    if (!r.Parse(text, root)) return 0;
    r.CheckKeys(root, {"textures", "sprites"}, "");
    if (const json* tex = r.Object(root, "textures", "")) {
        for (auto it = tex->begin(); it != tex->end(); ++it) {
            if (ContentReader::IsComment(it.key())) continue;
            TextureDesc d;
            if (ReadTexture(*it, "textures." + it.key(), r, d)) ProceduralTextures::Define(it.key(), d);
        }
    }
    int loaded = 0;
    const json* sprites = r.Object(root, "sprites", "");
    if (!sprites) return 0;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        if (ContentReader::IsComment(it.key())) continue;
        Sprite s;
        s.name = it.key();
        if (!ReadSprite(*it, "sprites." + it.key(), r, s)) continue;
        TessellateShapes(s.shapes, s.mesh);
        if (!it->contains("size")) FitRect(s);
        Store(std::move(s));
        ++loaded;
    }
    return loaded;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite* SpriteLibrary::Get(std::string_view name) const {
    if (const Sprite* s = Find(name)) return s;
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
        reportedMissing_.emplace_back(name);
        Log::Error("Sprites: no sprite named '{}'", name);
    }
    return nullptr;
}

const Sprite* SpriteLibrary::Add(Sprite sprite) {
    if (sprite.mesh.parts.empty()) TessellateShapes(sprite.shapes, sprite.mesh);
    return Store(std::move(sprite));
}

const Sprite* SpriteLibrary::Store(Sprite sprite) {
    // A reloaded name keeps its address: renderers may hold the old pointer.
    sprite.serial = NextSerial();
    auto& slot = sprites_[sprite.name];
    if (slot)
        *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
    return slot.get();
}

void SpriteLibrary::Clear() {
    sprites_.clear();
    reportedMissing_.clear();
    faults_.clear();
}

}  // namespace ll
