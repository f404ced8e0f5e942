#pragma once
#include "engine/core/Scene.h"
#include "engine/render/App.h"

namespace ll {

// `lastlane --lab render`: one scene that shows what the presentation layer
// draws (sorting, light, particles, textured lines, an animated figure and a
// UI panel), to look at in the window or in a capture.
void SetupRenderLab(Scene& scene, App& app);

}  // namespace ll
