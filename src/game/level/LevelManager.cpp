/*
 * Passes level reads and changes through to the DataLevel record and rebuilds the label after each
 * change. OnInis fetches the record; without one, PassLevel and SetLevel do nothing.
 */
#include "game/level/LevelManager.h"

#include "engine/core/Format.h"
#include "game/data/DataLevel.h"
#include "game/data/DataManager.h"

namespace ll {

std::string LevelManager::FormatLevelLabel(int level) {
    return Format("LEVEL {0}", level);
}

void LevelManager::SetLabel(int level) {
    tmpLevel = FormatLevelLabel(level);
}

void LevelManager::OnInis() {
    if (auto* m = DataManager::Instance()) data = m->GetData<DataLevel>();
    if (!data) return;
    if (loadLevelMap) loadLevelMap(data->CurrentLevelId());
    levelLabelShown = isPassTutorial && isPassTutorial();
    SetLabel(data->CurrentLevelId());
}

int LevelManager::GetLevel() const {
    // Without a record the current level reads as 1, while GetHightLevel reports 0.
    return data ? data->CurrentLevelId() : 1;
}

int LevelManager::GetHightLevel() const {
    return data ? data->HighestLevelId() : 0;
}

void LevelManager::PassLevel() {
    if (!data) return;
    data->PassLevel();
    SetLabel(data->CurrentLevelId());
}

void LevelManager::SetLevel(int level) {
    if (!data) return;
    data->SetLevel(level);
    SetLabel(level);
}

}  // namespace ll
