#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace ll {

// How a draw mixes with what is already there.
enum class BlendMode : uint8_t { None, Blend, Add };

// A colour with 8 bits a channel, as vertices carry it.
struct Color8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One vertex of batched geometry: window pixels, colour and texture coordinates
// (0..1). Laid out as the platform's vertex, so batches go to it unconverted.
struct Vertex {
    Vec2 position;
    Color8 color;
    Vec2 tex_coord;
};

// Rectangles in window pixels: the top-left corner, then width and height.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectI&) const = default;
};
// The overlap of two rectangles; false (and out empty) when they do not overlap.
bool Intersect(const RectI& a, const RectI& b, RectI& out);

}  // namespace ll
