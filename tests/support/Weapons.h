#pragma once
// Weapon records for tests that need an armory but not the shipped one.
#include <initializer_list>
#include <memory>
#include <utility>

#include "game/data/WeaponAsset.h"

namespace ll::test {

// The weapons in this order, each owned from the start or locked.
inline std::shared_ptr<WeaponAsset> WeaponsOf(
    std::initializer_list<std::pair<WeaponType, bool>> lockedByType) {
    auto asset = std::make_shared<WeaponAsset>();
    for (const auto& [type, locked] : lockedByType) {
        WeaponConfig w;
        w.weaponType = type;
        w.isLock = locked;
        asset->dataList.push_back(w);
    }
    return asset;
}

}  // namespace ll::test
