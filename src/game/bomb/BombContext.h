#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace ll {

class Node;
class Player;

// What the throwables reach in the running level; each is null when the level
// lacks it (a lab, a test).
namespace bomb {

// The spawner's container for projectiles and blast effects.
Node* ProjectileContainer();
Player* CurrentPlayer();
// A pooled copy of `prefab` at `position` under `parent`; null (logged by the
// pool) when the template is unknown or the name empty.
Node* Spawn(std::string_view prefab, Vec2 position, Node* parent);
void Despawn(Node* node);
// An effect returned after `seconds` of game time (by its EffectLife).
void DespawnAfterGameTime(Node* effect, float seconds);

}  // namespace bomb
}  // namespace ll
