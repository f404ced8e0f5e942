#pragma once
// Lookups the armory's views share. The views never create managers: without
// one they simply show and store nothing.
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/AudioManager.h"
#include "game/ui/ViewSupport.h"

namespace ll::armory {

using view::Click;
using view::Existing;
using view::PlayerData;

template <typename Asset>
const Asset* GetAsset() {
    auto* dm = Existing<DataManager>();
    return dm ? dm->GetAsset<Asset>() : nullptr;
}

inline const WeaponConfig* WeaponRecord(WeaponType type) {
    const auto* weapons = GetAsset<WeaponAsset>();
    return weapons ? weapons->GetConfig(type) : nullptr;
}

}  // namespace ll::armory
