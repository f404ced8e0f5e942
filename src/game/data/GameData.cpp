#include "game/data/GameData.h"

#include "game/data/DataManager.h"

namespace ll {

bool GameData::HasData() {
    DataManager* manager = DataManager::Instance();
    return manager && manager->HasData(GetName());
}

Routine GameData::ProcessData() {
    co_await NextFrame{};
}

}  // namespace ll
