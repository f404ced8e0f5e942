/*
 * Keeps texture descriptions by name in one shared map and turns a description into pixels on the
 * CPU. Generate never looks in that map, so a caller goes through Find first and passes the result
 * on. For each pixel, noise or stripes yield a blend factor t, which mixes colorA into colorB
 * before Pack makes a 32-bit value. The map has no lock, so calls that change it must not overlap
 * others.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <map>

namespace ll {
namespace {

// Map nodes do not move, so a pointer from Find survives further Define calls, and redefining a
// name changes what it points at; Clear ends it.
std::map<std::string, TextureDesc, std::less<>>& Registry() {
    static std::map<std::string, TextureDesc, std::less<>> r;
    return r;
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise on a lattice that wraps at `period` cells, so the texture tiles.
float LatticeNoise(float u, float v, int period, uint32_t seed) {
    float fx = u * period, fy = v * period;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int x, int y) {
        // The second modulo brings negatives into range. In an 8-cell lattice the right neighbour
        // of cell 7 is 8, which becomes 0, so both edges share values.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        return (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

uint32_t Pack(Color c) {
    auto u8 = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
    return (u8(c.r) << 24) | (u8(c.g) << 16) | (u8(c.b) << 8) | u8(c.a);
}

}  // namespace

void ProceduralTextures::Define(std::string name, const TextureDesc& desc) {
    Registry()[std::move(name)] = desc;
}

const TextureDesc* ProceduralTextures::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

void ProceduralTextures::Clear() {
    Registry().clear();
}

std::vector<uint32_t> ProceduralTextures::Generate(const TextureDesc& d) {
    int w = std::max(d.width, 1), h = std::max(d.height, 1);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            float t = 0;
            if (d.kind == TextureDesc::Kind::Noise) {
                float amp = 1, sum = 0;
                int period = std::max(d.frequency, 1);
                for (int o = 0; o < std::max(d.octaves, 1); ++o) {
                    t += amp * LatticeNoise(u, v, period, d.seed + static_cast<uint32_t>(o) * 101u);
                    sum += amp;
                    amp *= 0.5f;
                    period *= 2;
                }
                // Amplitudes 1, 0.5 and 0.25 add up to 1.75; dividing by the sum returns t to
                // 0..1.
                t /= sum;
            } else {
                float s = (d.vertical ? u : v) * std::max(d.stripes, 1);
                float f = s - std::floor(s);  // position inside one period
                float duty = Clamp(d.duty, 0.01f, 0.99f);
                // Signed distance into the colorB band, softened into a ramp.
                float inside = f < duty ? std::min(f, duty - f) : -std::min(f - duty, 1.0f - f);
                // Half the ramp's width, scaled to the narrower band. Duty 0.5 and softness 0.2
                // give 0.05, so t is 0 at 0.05 outside the edge, 0.5 on it and 1 at 0.05 inside.
                float soft = std::max(d.softness, 0.001f) * 0.5f * std::min(duty, 1 - duty);
                t = Clamp01(0.5f + inside / (2 * soft));
            }
            out[static_cast<size_t>(y) * w + x] = Pack(Color::Lerp(d.colorA, d.colorB, t));
        }
    }
    return out;
}

}  // namespace ll
