/*
 * Registers a light with its scene's RenderSystem on enable and removes it on disable, if that
 * system still exists.
 */
#include "engine/render/Light2D.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace ll {

void Light2D::OnEnable() {
    RenderSystem::Of(scene()).AddLight(this);
}

void Light2D::OnDisable() {
    if (auto* s = scene().GetSystem<RenderSystem>()) s->RemoveLight(this);
}

}  // namespace ll
