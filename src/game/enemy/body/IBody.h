#pragma once
#include "engine/core/Math.h"

namespace ll {

class Node;
struct WeaponConfig;

// The one damage contract of every damageable object. Weapons find it on the
// node of the collider they hit (Node::GetComponent<IBody>()).
class IBody {
  public:
    virtual ~IBody() = default;
    // The node that identifies the hit target: the implementer's own node (for a
    // zombie, the part, not the zombie). Piercing guns hit each target once by it.
    virtual Node* GetControl() = 0;
    // One hit of the weapon; dir is the direction of the hit.
    virtual void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) = 0;
};

}  // namespace ll
