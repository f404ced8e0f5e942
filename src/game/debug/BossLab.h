#pragma once
#include "engine/core/Scene.h"
#include "engine/render/App.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"

namespace ll {

// `lastlane --lab bosses`: the real game scene at level 1 (or --level) with
// each boss in turn against the real player. Keys: 1 starts the boss's special
// attack at once, K kills it, N brings the next one. Headless, a script plays
// it: each boss walks in, performs its special attack 3 s after it enters
// (4.5 s for the rock, 4.2 s for the spray, 4.8 s for the beam show it at its
// height), is shot at from 6 s and killed at 10 s; the next comes at 12 s.
void SetupBossLab(Scene& scene, App& app, GameBootstrap& boot, const LaunchSettings& options);

}  // namespace ll
