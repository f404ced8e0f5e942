/*
 * Turns a level number into a template name, wrapping at both ends of the list, and has the pool
 * manager spawn that template under the controller once the previous level object is destroyed.
 */
#include "game/framework/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ll {

std::string LevelAsset::GetLevel(int levelIndex) const {
    if (levelsList.empty()) {
        Log::Error("LevelAsset: no levels to give level {}", levelIndex);
        return {};
    }
    const long long n = static_cast<long long>(levelsList.size());
    // The remainder keeps the sign of its left side, hence the correction below. With 5 levels, 7
    // gives index 1, while 0 gives -1 and then 4.
    long long i = (static_cast<long long>(levelIndex) - 1) % n;
    if (i < 0) i += n;
    return levelsList[static_cast<size_t>(i)];
}

void LevelController::OnLevelLoad(int levelId) {
    DestroyCurrentLevel();
    if (!currentMapAsset) {
        Log::Error("LevelController: no level asset to load level {}", levelId);
        return;
    }
    const std::string prefab = currentMapAsset->GetLevel(levelId);
    if (prefab.empty()) return;
    Node* n = PoolManager::Instance()->SpawnObject(prefab, {0, 0}, 0, GetNode());
    level = n ? n->GetComponent<Level>() : nullptr;
    if (n && !level) Log::Error("LevelController: template '{}' is no level", prefab);
}

void LevelController::DestroyCurrentLevel() {
    if (level) scene().Destroy(level->GetNode());
    level = nullptr;
}

}  // namespace ll
