#pragma once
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

struct Material {
    std::vector<TextureLayer> layers;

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
