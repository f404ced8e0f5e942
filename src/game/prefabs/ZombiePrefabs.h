#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/data/GameTypes.h"

namespace ll {

class TemplateRegistry;
class EnemyAsset;
struct AnimatorController;

// Node names of the zombie templates. Human zombies face left (-x); "Left"
// limbs are the far side, drawn behind the body, "Right" the near side. A
// forearm is "ForearmRb" below its "…ArmRb", a calf "CalfRb" below its
// "…ThighRb", so blood overlays find their side from the parent's name.
struct ZombieNodes {
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* HIP = "HipRb";
    static constexpr const char* CHEST = "ChestRb";
    static constexpr const char* NECK = "NeckRb";
    static constexpr const char* HEAD = "HeadRb";
    static constexpr const char* ARM_L = "LeftArmRb";
    static constexpr const char* ARM_R = "RightArmRb";
    static constexpr const char* FOREARM = "ForearmRb";
    static constexpr const char* THIGH_L = "LeftThighRb";
    static constexpr const char* THIGH_R = "RightThighRb";
    static constexpr const char* CALF = "CalfRb";
    static constexpr const char* BLOOD = "Blood";
    static constexpr const char* HAND = "Hand";
    static constexpr const char* FOOT = "Foot";
    static constexpr const char* EYES = "Eyes";
    static constexpr const char* MOUTH = "Mouth";
    static constexpr const char* ATTACK_POS = "AttackPos";           // the bite point
    static constexpr const char* HAND_ATTACK_POS = "HandAttackPos";  // the claw point
    static constexpr const char* MOUNTH_POS = "MounthPos";           // where a vomit glob leaves
    static constexpr const char* HAT = "WearHat";
    static constexpr const char* ARMOR = "WearVest";
};

// The template name of each zombie kind ("Zombie_Normal", ...); empty for a
// kind without a template.
const char* ZombieTemplateName(EnemyType type);

struct ZombieTemplateOptions {
    // The folder with clips/ and controllers/ (content/anim); empty: the
    // source tree's.
    std::string animDir;
    // The configuration a kind's root gets; unset or null leaves the asset
    // empty (the zombie logs it when it first needs its config).
    std::function<std::shared_ptr<const EnemyAsset>(EnemyType)> assets;
};

// Registers "Zombie_Normal", "Zombie_Run", "Zombie_Tank", "Zombie_Vomit" and
// "Zombie_Dog": ragdolls of named parts (sprite, body, collider, mass, hinge to
// the parent part with limits and break limits), their overlays, clothing slots,
// attack points and own ground strip, the root with its body, collider, sorting
// group and animator, and the components in this order: walk, health, attack,
// look. The look's authoring steps run in the builder. Roots are inactive until
// spawned. Sprites must be loaded in SpriteLibrary::Default() first.
void RegisterZombieTemplates(TemplateRegistry& registry, ZombieTemplateOptions options = {});

// The zombie animator controller of that name ("zombie_human", "zombie_run",
// "zombie_tank", "zombie_vomit", "zombie_dog") from the animation folder, loaded
// once per folder; null (logged) when missing.
std::shared_ptr<const AnimatorController> ZombieController(const std::string& animDir,
                                                           const std::string& name);
// Every controller name the zombie templates ask for.
std::vector<std::string> ZombieControllerNames();

}  // namespace ll
