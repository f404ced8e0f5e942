#pragma once
#include "engine/core/Scene.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/UiBuilder.h"

namespace ll {

// Where the in-game screen puts its right-hand controls, on the 1920 x 1080
// reference canvas (y up, positions from the bottom-right corner). The road's
// lane, where zombies walk in, runs from the feet on its nearest line (about
// y 125) to the heads of tanks on its farthest (about y 515): the weapon row
// stays below it, the abilities above it.
struct HudLayout {
    // A finger's size: 120 canvas units are 80 pixels on a 1280 x 720 window.
    static constexpr float MIN_TOUCH = 120;
    static constexpr Vec2 CLUSTER_BUTTON{190, 120};
    static constexpr float CLUSTER_LABEL = 34;  // 10 px capitals on an 800 x 450 window
    static constexpr float CLUSTER_GAP = 12;
    static constexpr float CLUSTER_MARGIN = 16;
    static constexpr float CLUSTER_Y = 64;  // the row's centre: 4 to 124
    static constexpr Vec2 MAGAZINE_SIZE{170, 120};
    static constexpr float ROCKET_Y = 610, HEAL_Y = 746;
};

// Builds the in-game screen under `canvas` on the 1920 x 1080 reference: the
// view node (stretched, with its canvas group), the touch area behind
// everything, the read-outs, the buttons bound to their handlers, the kill
// streak counter and the pause panel on top. The screen starts hidden.
ScreenInGame* BuildScreenInGame(Scene& scene, Node* canvas);

}  // namespace ll
