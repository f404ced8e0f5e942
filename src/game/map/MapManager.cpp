#include "game/map/MapManager.h"

#include "game/data/ConfigAssets.h"
#include "game/data/DataManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/map/MapController.h"

namespace ll {

void MapManager::OnInits() {
    currentMapIndex = -1;
    asset = nullptr;
    if (auto* dm = DataManager::Instance()) asset = dm->GetAsset<MapAsset>();
}

void MapManager::LoadLevel(int level) {
    if (!asset || asset->dataList.empty()) {
        Log::Error("MapManager: no map data to load level {}", level);
        return;
    }
    int index = -1;
    for (size_t i = 0; i < asset->dataList.size(); ++i)
        if (asset->dataList[i].startLevel <= level) index = static_cast<int>(i);
    if (index < 0) index = 0;  // content validation keeps the first map at level 1
    if (index != currentMapIndex) {
        currentMapIndex = index;
        const MapConfig& entry = asset->dataList[static_cast<size_t>(index)];
        auto* pm = PoolManager::Instance();
        if (currentMapNode_) pm->DespawnObject(currentMapNode_);
        currentMapNode_ = pm->SpawnObject(entry.mapPf, {0, 0}, 0, GetNode());
        currentMap = currentMapNode_ ? currentMapNode_->GetComponent<MapController>() : nullptr;
        if (auto* gm = GameManager::Instance()) gm->ChangePlayer(entry.playerPf);
    }
    if (currentMap) currentMap->OnLoad(mapLight);
}

void MapManager::OnBossAlive() {
    if (currentMap) currentMap->OnBossAlive();
}
void MapManager::OnBossClear() {
    if (currentMap) currentMap->OnBossClear();
}

}  // namespace ll
