#pragma once
#include "engine/core/Scene.h"
#include "engine/render/App.h"

namespace ll {

// `lastlane --lab zombies`: every zombie kind walks in from the right at the
// player standing on the left. Left click on a part hits it with the chosen
// weapon (keys 1 to 5: pistol, rifle, shotgun, melee, bomb blast at the
// cursor); right click kills the zombie under the cursor; R sends a new wave.
// Headless runs play a short script of hits so a capture shows the results.
void SetupZombieLab(Scene& scene, App& app);

}  // namespace ll
