#pragma once
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/load/LaunchSettings.h"

namespace ll {

class RenderStatsScript;
class FPSDisplay;
class CheatUi;

// The desktop keys of the read-outs: F2 the statistics block, F4 the
// frame-rate line (F3 is the window's physics view).
class DebugOverlayKeys : public Component {
  public:
    RenderStatsScript* stats = nullptr;
    FPSDisplay* fps = nullptr;
    void Update() override;
};

struct DebugOverlays {
    RenderStatsScript* stats = nullptr;
    FPSDisplay* fps = nullptr;
    CheatUi* cheat = nullptr;  // only with --cheat
};

// Adds the read-outs to the game scene, off unless the options turn them on,
// and with --cheat the cheat button and its controls on the in-level HUD
// (under `hud`, below its pause panel, so whatever covers the HUD covers them).
DebugOverlays BuildDebugOverlays(Scene& scene, Node* hud, const LaunchSettings& options);

}  // namespace ll
