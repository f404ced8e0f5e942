#pragma once
// Lookups the armory's views share. The views never create managers: without
// one they simply show and store nothing.
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/AudioManager.h"

namespace ll::armory {

template <typename T>
T* Existing() {
    return T::HasInstance() ? T::Instance() : nullptr;
}

inline DataPlayer* PlayerData() {
    auto* dm = Existing<DataManager>();
    return dm ? dm->GetData<DataPlayer>() : nullptr;
}

template <typename Asset>
const Asset* GetAsset() {
    auto* dm = Existing<DataManager>();
    return dm ? dm->GetAsset<Asset>() : nullptr;
}

inline const WeaponConfig* WeaponRecord(WeaponType type) {
    const auto* weapons = GetAsset<WeaponAsset>();
    return weapons ? weapons->GetConfig(type) : nullptr;
}

inline void Click() {
    if (auto* audio = Existing<AudioManager>()) audio->PlayOnceShot(AudioType::CLICK, 1);
}

}  // namespace ll::armory
