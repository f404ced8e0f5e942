#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace ll {

// One vector shape of a sprite, in the sprite's local units (origin at the pivot).
struct Shape {
    enum class Type { Polygon, Circle, Capsule, RoundedRect };
    Type type = Type::Polygon;
    std::vector<Vec2> points;  // polygon outline, either winding, may be concave
    Vec2 center{};             // circle, rounded rectangle
    Vec2 radius{0.5f, 0.5f};   // circle (x and y radii: an ellipse when they differ)
    Vec2 a{}, b{};             // capsule end centres
    float capsuleRadius = 0.1f;
    Vec2 size{1, 1};         // rounded rectangle
    float cornerRadius = 0;  // rounded rectangle
    float rotation = 0;      // degrees, rounded rectangle and circle
    Color fill{1, 1, 1, 1};
    bool hasOutline = false;
    Color outline{0.07f, 0.05f, 0.05f, 1};
    float outlineWidth = 0.03f;
    std::string texture;  // procedural texture name, empty for a flat fill
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{};
    std::vector<Shape> children;  // drawn over this shape, same units
};

// A named vector sprite: shapes, a pivot and a size, tessellated once.
struct Sprite {
    std::string name;
    Vec2 size{1, 1};         // the sprite's rectangle in units
    Vec2 pivot{0.5f, 0.5f};  // where the node's origin sits in that rectangle, 0..1
    std::vector<Shape> shapes;
    Mesh mesh;  // local units, origin at the pivot
    // Which version of the art this is, unique for the process (0: not from a
    // library); cached rasters of a reloaded sprite are told apart by it.
    uint64_t serial = 0;
    // Rectangle in local units: (left, bottom) and (right, top).
    Vec2 Min() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    Vec2 Max() const { return {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}; }
};

// A serial for a sprite made in code outside a library (see Sprite::serial).
uint64_t NewSpriteSerial();

// A white disc of diameter 1 around the origin, for round particles: drawn
// from the raster cache as one quad instead of a fan of triangles.
const Sprite& UnitDiscSprite();

// Tessellates shapes (outline under fill, children over their parent) into mesh.
void TessellateShapes(const std::vector<Shape>& shapes, Mesh& mesh);
// Triangulates a simple polygon (either winding) by ear clipping; indices into points.
std::vector<int> TriangulatePolygon(const std::vector<Vec2>& points);

// Sprites from content: every *.json of a folder. Bad content is logged as
// "<file>: <entry>: <field>: <what>" and the sprite skipped; the rest loads.
// Unknown keys are faults; keys starting with '_' are comments.
//
// File format:
//   { "textures": { "<name>": { "kind": "noise"|"stripes", "size": [w, h], "colors": ["#..", "#.."],
//                               "frequency", "octaves", "seed", "stripes", "vertical", "softness", "duty" }
//                               },
//     "sprites":  { "<name>": { "size": [w, h], "pivot": [x, y], "shapes": [ shape, ... ] } } }
//   shape: { "type": "polygon", "points": [[x, y], ...] }
//        | { "type": "circle", "center": [x, y], "radius": r | [rx, ry], "rotation": deg }
//        | { "type": "capsule", "a": [x, y], "b": [x, y], "radius": r }
//        | { "type": "rect", "center": [x, y], "size": [w, h], "radius": corner, "rotation": deg }
//     plus "fill": "#RRGGBB[AA]", "outline": colour, "outlineWidth": units, "texture": name,
//     "textureScale": [x, y] (repeats per unit), "textureOffset": [x, y], "children": [ shape, ... ]
//   Coordinates are units from the pivot. Without "size" the sprite's rectangle is
//   the bounds of its shapes and the pivot is placed where the origin falls in it.
class SpriteLibrary {
  public:
    // The library the game and the sprite renderers use.
    static SpriteLibrary& Default();

    // Number of sprites loaded from the folder's files.
    int LoadFolder(const std::string& folder);
    int LoadFile(const std::string& path);
    // Parses one file's text; `source` names it in log lines.
    int LoadText(std::string_view text, const std::string& source);

    const Sprite* Get(std::string_view name) const;   // nullptr (logged once) when unknown
    const Sprite* Find(std::string_view name) const;  // nullptr, silent
    // A sprite made in code; tessellated here.
    const Sprite* Add(Sprite sprite);
    void Clear();
    size_t size() const { return sprites_.size(); }
    void ForEach(const std::function<void(const Sprite&)>& visit) const {
        for (const auto& [name, s] : sprites_) visit(*s);
    }
    // Every fault that dropped a file or a sprite since the last Clear, as
    // "<file>: <entry>: <field>: <what>", for the start-up content check.
    const std::vector<std::string>& Faults() const { return faults_; }

  private:
    const Sprite* Store(Sprite sprite);
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    mutable std::vector<std::string> reportedMissing_;
    std::vector<std::string> faults_;
};

}  // namespace ll
