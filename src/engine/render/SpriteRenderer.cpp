#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"

namespace ll {

void SpriteRenderer::SetSprite(std::string_view name) {
    sprite = name.empty() ? nullptr : SpriteLibrary::Default().Get(name);
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    Affine2 m = node().localToWorld();
    if (flipX || flipY) m = m * Affine2{flipX ? -1.0f : 1.0f, 0, 0, flipY ? -1.0f : 1.0f, 0, 0};
    ctx.renderer.DrawSprite(
        *sprite, ctx.worldToScreen * m,
        Lit(ctx, sharedMaterial ? sharedMaterial->Tint(color) : color, node().position()));
}

}  // namespace ll
