#include "game/debug/LabHelp.h"

#include "engine/core/Scene.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace ll {

void ShowLabHelp(Scene& scene, const std::string& text) {
    Renderer* r = RenderSystem::Of(scene).renderer();
    if (!r) return;
    const Viewport& vp = r->viewport();
    float s = vp.CanvasScale();
    DebugLabel l;
    l.rect = {vp.x + 560 * s, vp.y + vp.h - 60 * s, 800 * s, 44 * s};
    l.text = text;
    l.fontSize = 18 * s;
    l.align = TextAlign::Center;
    l.valign = TextVAlign::Middle;
    l.background = {0, 0, 0, 0.55f};
    DebugLabel::Show(l);
}

}  // namespace ll
