#pragma once

namespace ll {

class TemplateRegistry;

// Registers the pooled zombie effects and props: "Blood_Hit" (a fresh splash
// with spray), "Blood" (a road decal with a RandomBlood), "Blood_Explosion"
// (a head burst), "Vomit" (the flying glob, a trigger on the living-part layer
// so shots meet it), "Vomit_Impact" (green splash and puddle), and the
// torn-limb props "Cafl_Fake" and "Hand_fake" (dynamic bodies on the dead
// layer with the limb's renderer roles). Roots are inactive until spawned.
void RegisterEffectTemplates(TemplateRegistry& registry);

}  // namespace ll
