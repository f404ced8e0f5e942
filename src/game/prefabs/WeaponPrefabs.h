#pragma once
#include <memory>
#include <string>

namespace ll {

class TemplateRegistry;
struct AnimatorController;

// Node names inside the weapon templates. "Pivot" carries everything that the
// weapon's own animations move, so the root stays free for the hand and back poses.
struct WeaponNodes {
    static constexpr const char* PIVOT = "Pivot";
    static constexpr const char* BODY = "Body";
    static constexpr const char* SLIDE = "Slide";
    static constexpr const char* MUZZLE = "Muzzle";
    static constexpr const char* FLASH = "Flash";
    static constexpr const char* PORT = "Port";
    static constexpr const char* LEFT_POS = "LeftPos";
    static constexpr const char* RIGHT_POS = "RightPos";
    static constexpr const char* HAND_MAG_POS = "HandMagPos";
    static constexpr const char* HAND_MAG = "HandMagazine";
    static constexpr const char* MAG_POS = "MagazinePos";
    static constexpr const char* MAG = "Magazine";
    static constexpr const char* HAND_POSE = "HandPose";
    static constexpr const char* BACK_POSE = "BackPose";
    static constexpr const char* HIT_BOX = "HitBox";
    static constexpr const char* DROP = "DropPoint";
};

// Registers the seven guns ("Weapon_AKM", "Weapon_DESERT", "Weapon_FN_P90",
// "Weapon_GLOCK_17", "Weapon_Rifle", "Weapon_REMINGTON_870", "Weapon_MiniGun"),
// the five melee weapons ("Weapon_AXE", "Weapon_BASE_BALL_BAT", "Weapon_KNIFE",
// "Weapon_MURAMASA", "Weapon_Pan"), the pooled effects "BulletHit" (hit spark)
// and "Bullet_Sell" (ejected shell), the pan's "Egg" and the heal sprite
// "HealIcon". Every root is inactive until spawned. Registers the weapons'
// animation events too.
void RegisterWeaponTemplates(TemplateRegistry& registry);

// Every animation event the weapons' clips raise; safe to call more than once.
void RegisterWeaponAnimationEvents();

// A weapon animator controller from the weapon animation folder (clips and
// controllers named weapon_*); null (logged) when missing.
std::shared_ptr<const AnimatorController> WeaponController(const std::string& name);
// The animation folder WeaponController reads (default: the source content's).
void SetWeaponAnimDir(const std::string& animDir);
// Every controller name the weapon templates ask for.
std::vector<std::string> WeaponControllerNames();

}  // namespace ll
