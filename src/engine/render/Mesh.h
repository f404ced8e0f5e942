#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ll {

class Renderer;

struct MeshVertex {
    Vec2 pos;
    Color color;
    Vec2 uv;
};

// Triangles sharing one texture (empty name: untextured).
struct SubMesh {
    std::string texture;
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
};

// A tessellated sprite or shape set in local units, ready to be transformed.
struct Mesh {
    std::vector<SubMesh> parts;
    // Adds triangles to the last part when it has this texture, else to a new part.
    SubMesh& PartFor(const std::string& texture);
};

// Splits textured triangles at whole-number texture coordinates so every piece
// maps into [0, 1]: SDL does not repeat textures, this makes them tile.
void AppendTiled(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, SubMesh& out);

// Draws a mesh through `toPixels` (local units to window pixels) with every
// vertex colour multiplied by tint.
void DrawMesh(Renderer& renderer, const Mesh& mesh, const Affine2& toPixels, Color tint);

}  // namespace ll
