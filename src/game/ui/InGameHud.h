#pragma once
#include "engine/core/Scene.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/UiBuilder.h"

namespace ll {

// Builds the in-game screen under `canvas` on the 1920 x 1080 reference: the
// view node (stretched, with its canvas group), the touch area behind
// everything, the read-outs, the buttons bound to their handlers, the kill
// streak counter and the pause panel on top. The screen starts hidden.
ScreenInGame* BuildScreenInGame(Scene& scene, Node* canvas);

}  // namespace ll
