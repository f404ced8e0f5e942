#pragma once
#include "engine/core/Component.h"
#include "game/data/WeaponAsset.h"

namespace ll {

class Collider2D;

// A bomb (thrown or dropped by the air strike). Its blast is the trigger
// `hitbox`, tagged "Bomb", below the bomb's node; body parts that it touches
// take `weaponConfig` and a push of `forceStr` away from the bomb.
class Bomb : public Component {
  public:
    WeaponConfig weaponConfig;
    float forceStr = 200;
    Collider2D* hitbox = nullptr;
};

}  // namespace ll
