#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

MeshVertex Vertex(Vec2 p, Color c, const Shape& s) {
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
                    AppendTiled(Vertex(loop[tris[i]], s.fill, s), Vertex(loop[tris[i + 1]], s.fill, s),
                                Vertex(loop[tris[i + 2]], s.fill, s), part);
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

struct Reader {
    const std::string& file;
    std::vector<std::string>* faults = nullptr;
    bool ok = true;
    void Fail(const std::string& field, const std::string& what) {
        Log::Error("{}: {}: {}", file, field, what);
        if (faults) faults->push_back(file + ": " + field + ": " + what);
        ok = false;
    }
    bool Number(const json& j, const std::string& field, float& out) {
        if (!j.is_number()) {
            Fail(field, "expected a number");
            return false;
        }
        out = j.get<float>();
        return true;
    }
    bool Int(const json& j, const std::string& field, int& out) {
        if (!j.is_number_integer()) {
            Fail(field, "expected a whole number");
            return false;
        }
        out = j.get<int>();
        return true;
    }
    bool Point(const json& j, const std::string& field, Vec2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            Fail(field, "expected [x, y]");
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    bool Colour(const json& j, const std::string& field, Color& out) {
        if (!j.is_string() || !Color::FromHex(j.get<std::string>().c_str(), out)) {
            Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        return true;
    }
};

bool ReadShape(const json& j, const std::string& at, Reader& r, Shape& s) {
    if (!j.is_object()) {
        r.Fail(at, "expected a shape object");
        return false;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        r.Fail(at + ".type", "missing (polygon, circle, capsule or rect)");
        return false;
    }
    std::string t = type->get<std::string>();
    auto need = [&](const char* key) -> const json* {
        auto it = j.find(key);
        if (it == j.end()) {
            r.Fail(at + "." + key, "missing");
            return nullptr;
        }
        return &*it;
    };
    bool ok = true;
    if (t == "polygon") {
        s.type = Shape::Type::Polygon;
        const json* pts = need("points");
        if (!pts) return false;
        if (!pts->is_array() || pts->size() < 3) {
            r.Fail(at + ".points", "expected at least three [x, y] points");
            return false;
        }
        for (size_t i = 0; i < pts->size(); ++i) {
            Vec2 p;
            if (!r.Point((*pts)[i], at + ".points[" + std::to_string(i) + "]", p)) return false;
            s.points.push_back(p);
        }
    } else if (t == "circle") {
        s.type = Shape::Type::Circle;
        const json* rad = need("radius");
        if (!rad) return false;
        if (rad->is_array())
            ok = r.Point(*rad, at + ".radius", s.radius);
        else if (float v = 0; r.Number(*rad, at + ".radius", v))
            s.radius = {v, v};
        else
            ok = false;
        if (ok && (s.radius.x <= 0 || s.radius.y <= 0)) {
            r.Fail(at + ".radius", "must be above 0");
            ok = false;
        }
    } else if (t == "capsule") {
        s.type = Shape::Type::Capsule;
        const json *a = need("a"), *b = need("b"), *rad = need("radius");
        if (!a || !b || !rad) return false;
        ok = r.Point(*a, at + ".a", s.a) && r.Point(*b, at + ".b", s.b) &&
             r.Number(*rad, at + ".radius", s.capsuleRadius);
        if (ok && s.capsuleRadius <= 0) {
            r.Fail(at + ".radius", "must be above 0");
            ok = false;
        }
    } else if (t == "rect") {
        s.type = Shape::Type::RoundedRect;
        const json* size = need("size");
        if (!size) return false;
        ok = r.Point(*size, at + ".size", s.size);
        if (ok && (s.size.x <= 0 || s.size.y <= 0)) {
            r.Fail(at + ".size", "must be above 0");
            ok = false;
        }
        if (auto it = j.find("radius"); ok && it != j.end())
            ok = r.Number(*it, at + ".radius", s.cornerRadius);
    } else {
        r.Fail(at + ".type", "unknown shape type '" + t + "' (polygon, circle, capsule or rect)");
        return false;
    }
    if (!ok) return false;

    static const char* KNOWN[] = {"type",
                                  "points",
                                  "center",
                                  "radius",
                                  "a",
                                  "b",
                                  "size",
                                  "rotation",
                                  "fill",
                                  "outline",
                                  "outlineWidth",
                                  "texture",
                                  "textureScale",
                                  "textureOffset",
                                  "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(KNOWN), std::end(KNOWN), [&](const char* k) { return it.key() == k; }) ==
            std::end(KNOWN))
            Log::Warning("{}: {}.{}: unknown field, ignored", r.file, at, it.key());

    if (auto it = j.find("center"); it != j.end()) ok = ok && r.Point(*it, at + ".center", s.center);
    if (auto it = j.find("rotation"); it != j.end()) ok = ok && r.Number(*it, at + ".rotation", s.rotation);
    if (auto it = j.find("fill"); it != j.end()) ok = ok && r.Colour(*it, at + ".fill", s.fill);
    if (auto it = j.find("outline"); it != j.end()) {
        s.hasOutline = true;
        ok = ok && r.Colour(*it, at + ".outline", s.outline);
    }
    if (auto it = j.find("outlineWidth"); it != j.end())
        ok = ok && r.Number(*it, at + ".outlineWidth", s.outlineWidth);
    if (auto it = j.find("texture"); it != j.end()) {
        if (!it->is_string()) {
            r.Fail(at + ".texture", "expected a texture name");
            return false;
        }
        s.texture = it->get<std::string>();
    }
    if (auto it = j.find("textureScale"); it != j.end())
        ok = ok && r.Point(*it, at + ".textureScale", s.textureScale);
    if (auto it = j.find("textureOffset"); it != j.end())
        ok = ok && r.Point(*it, at + ".textureOffset", s.textureOffset);
    if (auto it = j.find("children"); ok && it != j.end()) {
        if (!it->is_array()) {
            r.Fail(at + ".children", "expected a list of shapes");
            return false;
        }
        for (size_t i = 0; i < it->size() && ok; ++i) {
            Shape c;
            ok = ReadShape((*it)[i], at + ".children[" + std::to_string(i) + "]", r, c);
            if (ok) s.children.push_back(std::move(c));
        }
    }
    return ok;
}

bool ReadTexture(const json& j, const std::string& at, Reader& r, TextureDesc& d) {
    if (!j.is_object()) {
        r.Fail(at, "expected a texture object");
        return false;
    }
    auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string() ||
        (kind->get<std::string>() != "noise" && kind->get<std::string>() != "stripes")) {
        r.Fail(at + ".kind", "expected \"noise\" or \"stripes\"");
        return false;
    }
    d.kind = kind->get<std::string>() == "noise" ? TextureDesc::Kind::Noise : TextureDesc::Kind::Stripes;
    bool ok = true;
    if (auto it = j.find("size"); it != j.end()) {
        Vec2 s;
        ok = r.Point(*it, at + ".size", s);
        if (ok && (s.x < 1 || s.y < 1 || s.x > 2048 || s.y > 2048)) {
            r.Fail(at + ".size", "must be 1 to 2048 pixels each way");
            ok = false;
        }
        d.width = static_cast<int>(s.x);
        d.height = static_cast<int>(s.y);
    }
    if (auto it = j.find("colors"); ok && it != j.end()) {
        if (!it->is_array() || it->size() != 2) {
            r.Fail(at + ".colors", "expected two colours");
            return false;
        }
        ok = r.Colour((*it)[0], at + ".colors[0]", d.colorA) &&
             r.Colour((*it)[1], at + ".colors[1]", d.colorB);
    }
    if (auto it = j.find("frequency"); ok && it != j.end()) ok = r.Int(*it, at + ".frequency", d.frequency);
    if (auto it = j.find("octaves"); ok && it != j.end()) ok = r.Int(*it, at + ".octaves", d.octaves);
    if (auto it = j.find("seed"); ok && it != j.end()) {
        int seed = 0;
        ok = r.Int(*it, at + ".seed", seed);
        d.seed = static_cast<uint32_t>(seed);
    }
    if (auto it = j.find("stripes"); ok && it != j.end()) ok = r.Int(*it, at + ".stripes", d.stripes);
    if (auto it = j.find("vertical"); ok && it != j.end()) {
        if (!it->is_boolean()) {
            r.Fail(at + ".vertical", "expected true or false");
            return false;
        }
        d.vertical = it->get<bool>();
    }
    if (auto it = j.find("softness"); ok && it != j.end()) ok = r.Number(*it, at + ".softness", d.softness);
    if (auto it = j.find("duty"); ok && it != j.end()) ok = r.Number(*it, at + ".duty", d.duty);
    return ok;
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

SpriteLibrary& SpriteLibrary::Default() {
    static SpriteLibrary lib;
    return lib;
}

int SpriteLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Error("Sprites: no folder {}", folder);
        faults_.push_back(folder + ": no sprites folder");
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Sprites: cannot read {}", path);
        faults_.push_back(path + ": cannot be read");
        return 0;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), path);
}

int SpriteLibrary::LoadText(std::string_view text, const std::string& source) {
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    Reader r{source, &faults_};
    if (root.is_discarded()) {
        // Parse again with exceptions on, only to learn where it broke.
        try {
            json again = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            r.Fail("(file)", std::string("not valid JSON: ") + e.what());
            return 0;
        }
        r.Fail("(file)", "not valid JSON");
        return 0;
    }
    if (!root.is_object()) {
        r.Fail("(file)", "expected an object with \"sprites\" and/or \"textures\"");
        return 0;
    }
    if (auto tex = root.find("textures"); tex != root.end()) {
        if (!tex->is_object()) {
            r.Fail("textures", "expected an object of named textures");
        } else {
            for (auto it = tex->begin(); it != tex->end(); ++it) {
                TextureDesc d;
                if (ReadTexture(*it, "textures." + it.key(), r, d)) ProceduralTextures::Define(it.key(), d);
            }
        }
    }
    int loaded = 0;
    auto sprites = root.find("sprites");
    if (sprites == root.end()) return 0;
    if (!sprites->is_object()) {
        r.Fail("sprites", "expected an object of named sprites");
        return 0;
    }
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const std::string at = "sprites." + it.key();
        const json& js = *it;
        if (!js.is_object()) {
            r.Fail(at, "expected a sprite object");
            continue;
        }
        Sprite s;
        s.name = it.key();
        bool ok = true;
        auto shapes = js.find("shapes");
        if (shapes == js.end() || !shapes->is_array()) {
            r.Fail(at + ".shapes", "missing list of shapes");
            continue;
        }
        for (size_t i = 0; i < shapes->size() && ok; ++i) {
            Shape sh;
            ok = ReadShape((*shapes)[i], at + ".shapes[" + std::to_string(i) + "]", r, sh);
            if (ok) s.shapes.push_back(std::move(sh));
        }
        bool hasSize = false;
        if (auto f = js.find("size"); ok && f != js.end()) {
            ok = r.Point(*f, at + ".size", s.size);
            if (ok && (s.size.x <= 0 || s.size.y <= 0)) {
                r.Fail(at + ".size", "must be above 0");
                ok = false;
            }
            hasSize = true;
        }
        if (auto f = js.find("pivot"); ok && f != js.end()) ok = r.Point(*f, at + ".pivot", s.pivot);
        if (!ok) continue;
        TessellateShapes(s.shapes, s.mesh);
        if (!hasSize) FitRect(s);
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
