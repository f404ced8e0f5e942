#pragma once
#include <memory>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace ll {

// Draws a vector sprite at its node, tinted by color (and the scene light).
class SpriteRenderer : public Renderable {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const Sprite* s) : sprite(s) {}
    explicit SpriteRenderer(std::string_view spriteName) { SetSprite(spriteName); }

    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool flipX = false, flipY = false;
    // Shared by every renderer that draws with it (empty: the plain tint).
    std::shared_ptr<Material> sharedMaterial;

    // By name from the default sprite library; an unknown name leaves no sprite.
    void SetSprite(std::string_view name);
    void SetSprite(const Sprite* s) { sprite = s; }

    bool HasContent() const override { return sprite && color.a > 0; }
    void Draw(DrawContext& ctx) override;
};

}  // namespace ll
