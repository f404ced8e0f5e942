#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

namespace ll {

// A polyline with a width and a colour that run from start to end, flat or
// with a textured material (fire lines, the laser, road marks).
class LineRenderer : public Renderable {
  public:
    enum class TextureMode { Stretch, Tile };  // u runs 0..1 over the line, or one per unit

    std::vector<Vec2> points;
    bool useWorldSpace = true;  // false: points are in the node's local units
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
    Material material;
    TextureMode textureMode = TextureMode::Stretch;

    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n) { points.resize(n < 0 ? 0 : n); }
    void SetPosition(int i, Vec2 p) {
        if (i >= 0 && i < positionCount()) points[i] = p;
    }
    Vec2 GetPosition(int i) const { return i >= 0 && i < positionCount() ? points[i] : Vec2{}; }

    bool HasContent() const override { return points.size() >= 2; }
    void Draw(DrawContext& ctx) override;
    // The strip in world units for one texture layer (nullptr: flat colours).
    void BuildStrip(const TextureLayer* layer, SubMesh& out) const;

  private:
    // Scratch of the strip building, kept so drawing every frame reuses it.
    mutable std::vector<Vec2> pts_;
    mutable std::vector<float> dist_;
    mutable std::vector<MeshVertex> ring_;
    SubMesh strip_;
};

}  // namespace ll
