#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameAsset.h"

namespace ll {

class TemplateRegistry;
struct SkeletonData;

// Template names of the bosses and of what their attacks spawn.
struct BossTemplates {
    static constexpr const char* PORKY = "Boss_Porky";
    static constexpr const char* MEDIC = "Boss_Medic";
    static constexpr const char* SKIDIBI = "Boss_Skidibi";
    static constexpr const char* ROCK = "Boss_Rock";
    static constexpr const char* VOMIT = "Boss_MedicineVomit";
};

struct BossTemplateOptions {
    // The folder with skeletons/ (content/anim); empty: the source tree's.
    std::string animDir;
    // A skeleton by name instead of the folder's (tests use small fixtures).
    std::function<std::shared_ptr<const SkeletonData>(const std::string&)> skeletons;
    // The bar's colour bands, ordered by rising rate, asked for when a boss
    // is built; unset or null: built-in bands.
    std::function<const std::vector<HealthColor>*()> healthColors;
};

// Registers the three bosses, the rock and the spray object. A boss is its
// skeleton (bones as child nodes with their sprites), hit boxes riding on the
// bones, a health bar over its head, the root with its body, collider and
// sorting group, and the components in this order: walk, animation, health,
// strike, special attack. Roots are inactive until spawned.
void RegisterBossTemplates(TemplateRegistry& registry, BossTemplateOptions options = {});

// The boss template names.
std::vector<std::string> BossTemplateNames();

// What a boss template needs of its skeleton file: every faulty or missing
// animation and event as "<file>: <field>: <what>" lines.
void CheckBossSkeletons(const std::string& animDir, std::vector<std::string>& errors);

}  // namespace ll
