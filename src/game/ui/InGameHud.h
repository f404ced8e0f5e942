#pragma once
#include "engine/core/Scene.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

// Colours of the HUD.
namespace HudStyle {
inline const Color PANEL{0, 0, 0, 0.7f};
inline const Color ACCENT{0xF0 / 255.0f, 0x6A / 255.0f, 0x0D / 255.0f, 1};
inline const Color READY{0.3f, 0.85f, 0.35f, 1};
inline const Color DANGER{0.9f, 0.16f, 0.14f, 1};
// A light sweep reads over the dark button faces.
inline const Color COOL_DOWN{1, 1, 1, 0.45f};
}  // namespace HudStyle

// Builds the in-game screen under `canvas` on the 1920 x 1080 reference: the
// view node (stretched, with its canvas group), the touch area behind
// everything, the read-outs, the buttons bound to their handlers, the kill
// streak counter and the pause panel on top. The screen starts hidden.
ScreenInGame* BuildScreenInGame(Scene& scene, Node* canvas);

}  // namespace ll
