#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ll {

// A texture generated from a few numbers, so that nothing has to be painted:
// value noise (asphalt, sand, smoke, beam noise) or stripes (road marks, beam
// cores). Every texture tiles seamlessly.
struct TextureDesc {
    enum class Kind { Noise, Stripes };
    Kind kind = Kind::Noise;
    int width = 128, height = 128;
    Color colorA{0, 0, 0, 1}, colorB{1, 1, 1, 1};
    // Noise: lattice cells across the texture, octaves and seed. Stripes: count
    // across, vertical (stripes vary along u) or horizontal, and edge softness 0..1.
    int frequency = 8;
    int octaves = 3;
    uint32_t seed = 1;
    int stripes = 4;
    bool vertical = true;
    float softness = 0.2f;
    // Stripes only: the share of each period drawn in colorB.
    float duty = 0.5f;
};

// The registry of texture descriptions (shared by every renderer, which keeps
// its own SDL textures made from them).
class ProceduralTextures {
  public:
    static void Define(std::string name, const TextureDesc& desc);
    static const TextureDesc* Find(std::string_view name);
    static void Clear();
    // RGBA8888 pixels, row by row, width * height of them.
    static std::vector<uint32_t> Generate(const TextureDesc& desc);
};

}  // namespace ll
