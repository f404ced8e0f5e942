#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace ll {

// A texture pass of a material: a procedural texture with its repeats (scale)
// and scroll (offset). Lines draw one pass per layer, in order.
struct TextureLayer {
    std::string property = "_MainTex";  // the name code refers to it by
    std::string texture;                // procedural texture name
    Vec2 scale{1, 1};
    Vec2 offset{};
    Color color{1, 1, 1, 1};
    BlendMode blend = BlendMode::Blend;
};

// Four floats a material hands to its shader.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// A tint that swings between the renderer's colour and `to`, `hz` times a
// second of the clock in the vector `timeProperty` (its y is seconds). Fed
// the real-time clock it keeps moving while the game is paused.
struct TintPulse {
    std::string timeProperty = "_UnscaledTime";
    Color to{1, 1, 1, 1};
    float hz = 0;  // 0: no pulse
};

struct Material {
    std::vector<TextureLayer> layers;
    std::vector<std::pair<std::string, Vec4>> vectors;
    TintPulse pulse;

    void SetVector(std::string_view name, Vec4 v) {
        for (auto& [n, value] : vectors)
            if (n == name) {
                value = v;
                return;
            }
        vectors.emplace_back(std::string(name), v);
    }
    Vec4 GetVector(std::string_view name) const {
        for (auto& [n, value] : vectors)
            if (n == name) return value;
        return {};
    }
    // The colour a renderer tinted `base` draws with under this material.
    Color Tint(Color base) const {
        if (pulse.hz <= 0) return base;
        constexpr float TWO_PI = 6.28318531f;
        // The phase in whole turns first: a float clock of hours keeps its precision.
        const double turns = static_cast<double>(GetVector(pulse.timeProperty).y) * pulse.hz;
        const float k = 0.5f - 0.5f * std::cos(TWO_PI * static_cast<float>(turns - std::floor(turns)));
        const Color to{base.r * pulse.to.r, base.g * pulse.to.g, base.b * pulse.to.b, base.a * pulse.to.a};
        return Color::Lerp(base, to, k);
    }

    TextureLayer* Layer(std::string_view property) {
        for (auto& l : layers)
            if (l.property == property) return &l;
        return nullptr;
    }
    void SetTextureScale(std::string_view property, Vec2 s) {
        if (auto* l = Layer(property)) l->scale = s;
    }
    void SetTextureOffset(std::string_view property, Vec2 o) {
        if (auto* l = Layer(property)) l->offset = o;
    }
};

}  // namespace ll
