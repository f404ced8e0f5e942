#include "game/ui/MiscPopups.h"

#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"

namespace ll {

bool PopupTestWp::AllowShow() {
    if (!DataManager::HasInstance()) return false;
    DataManager* data = DataManager::Instance();
    const auto* guns = data->GetAsset<GunInfoAsset>();
    const auto* player = data->GetData<DataPlayer>();
    if (!guns || !player) return false;
    for (const GunInfoConfig& gun : guns->dataList)
        if (!player->IsUnlock(gun.type)) return true;
    return false;
}

}  // namespace ll
