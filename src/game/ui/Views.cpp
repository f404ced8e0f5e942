#include "game/ui/Views.h"

#include "game/framework/GameManager.h"
#include "game/level/LevelManager.h"

namespace ll {

void ScreenInGame::UpdateLevel() {
    if (auto* gm = GameManager::Instance())
        if (gm->levelManager) shownLevel = gm->levelManager->GetLevel();
}

}  // namespace ll
