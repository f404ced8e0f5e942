#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/WeaponAsset.h"

namespace ll {

class Enemy;

// A melee weapon. Its trigger hit box, tagged "MeleeWeapon", sits below the
// weapon's node; body parts it touches apply the hit themselves and record
// their enemy here, so one swing hurts each enemy once and at most maxHit.
class WeaponMelee : public Component {
  public:
    WeaponConfig weaponConfig;
    int maxHit = 3;
    std::vector<Enemy*> hitList;  // enemies hit by the current swing

    bool CheckMaxHit() const { return static_cast<int>(hitList.size()) >= maxHit; }
    void AddHitList(Enemy* e) {
        if (std::find(hitList.begin(), hitList.end(), e) == hitList.end()) hitList.push_back(e);
    }
    bool InHitList(const Enemy* e) const {
        return std::find(hitList.begin(), hitList.end(), e) != hitList.end();
    }
    virtual void OnKillEnemy(Enemy* /*e*/) {}
};

}  // namespace ll
