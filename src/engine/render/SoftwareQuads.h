#pragma once
#include <cstdint>

#include "engine/render/RenderTypes.h"

struct SDL_Surface;

namespace ll {

// A texture held in memory, 32 bits a pixel in the target's channel layout.
struct SoftTexture {
    const uint32_t* pixels = nullptr;
    int size = 0;  // square, size x size
    uint32_t alphaShift = 24;
};

// Draws textured triangles straight into a 32-bit surface: nearest texel,
// the vertex colour as the tint (one colour a triangle, the common case of
// sprites, labels and fills, or blended across it where the corners differ),
// straight-alpha blending or adding. Pixel
// centres inside a triangle are drawn, so two triangles sharing an edge
// neither overlap nor leave a gap. SDL's own triangle path does the same work
// several times slower, which a crowd on a software renderer cannot afford.
void DrawSoftwareTriangles(SDL_Surface* dst, const RectI& clip, const SoftTexture& tex,
                           const Vertex* vertices, const int* indices, int indexCount, BlendMode blend);

// Whether a surface can take pixels of a texture laid out like `format`
// (same colour channels, 32 bits a pixel).
bool SameChannels(const SDL_Surface* dst, uint32_t format);

}  // namespace ll
