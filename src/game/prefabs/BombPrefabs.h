#pragma once

namespace ll {

class Node;
class RocketController;
class Scene;
class TemplateRegistry;
class WeaponThrow;

// Template names of the throwables and their effects.
struct BombTemplates {
    static constexpr const char* BOMB = "Weapon_Bomb";           // the thrown bomb (weapons.json)
    static constexpr const char* FIRE_BOMB = "Weapon_FireBomb";  // the fire bottle
    static constexpr const char* ROCKET = "Rocket";              // the air strike's falling bomb
    static constexpr const char* EXPLOSION = "Explosion";
    static constexpr const char* HOLE = "Bomb_Hole";
    static constexpr const char* SPLASH = "FireBomb_Splash";
    static constexpr const char* FIRE_WALL = "FireWall";
};

// The physics layer of projectiles, blasts and fire walls: they meet the
// ground and the zombies' parts, never the player.
int ThrowableLayer();

// Registers the templates above. Roots are inactive until spawned. The bombs
// carry the Bomb weapon's values from the loaded weapon data when there is some.
void RegisterBombTemplates(TemplateRegistry& registry);

// The launcher for a player template: a BombThrow ("Weapon_Bomb") or, with
// `fire`, a FireThrow ("Weapon_FireBomb"), with the launch force and cool-down
// set. The template sets playerWeapon, magazineHolder, throwPos and weaponPos.
WeaponThrow* AddWeaponThrow(Node& player, bool fire);

// A rocket controller under `parent` (the player's root) with eight target
// points spread along the road in front of it, dropping "Rocket".
RocketController* AddRocketController(Scene& scene, Node& parent);

}  // namespace ll
