#pragma once
#include "engine/core/Scene.h"
#include "engine/render/App.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"

namespace ll {

// `lastlane --lab arena`: the real game scene (player, HUD, map) at level 1
// (or --level), with waves of every zombie kind walking in from the right in
// a loop until the level's wave runner exists. Headless runs drive the player
// through the HUD with a small script: aim and fire at the nearest zombie,
// reload, switch, throw and call the rocket, so a capture shows a fight.
void SetupArenaLab(Scene& scene, App& app, GameBootstrap& boot, const LaunchSettings& options);

}  // namespace ll
