#include "game/data/DataLevel.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "game/data/DataManagerIO.h"
#include "game/data/GameLevelAsset.h"
#include "game/framework/Cheat.h"

namespace ll {

void to_json(nlohmann::json& j, const LevelSaveData& d) {
    j = nlohmann::json{{"id", d.id}, {"enemyLeft", d.enemyLeft}};
}
void from_json(const nlohmann::json& j, LevelSaveData& d) {
    d.id = j.at("id").get<int>();
    d.enemyLeft = j.at("enemyLeft").get<int>();
}
void to_json(nlohmann::json& j, const LevelSave& d) {
    j = nlohmann::json{
        {"currentLevel", d.currentLevel}, {"highestLevel", d.highestLevel}, {"dataList", d.dataList}};
}
void from_json(const nlohmann::json& j, LevelSave& d) {
    d.currentLevel = j.at("currentLevel").get<int>();
    d.highestLevel = j.at("highestLevel").get<int>();
    d.dataList = j.value("dataList", std::vector<LevelSaveData>{});
}

void DataLevel::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), levelSave);
}

void DataLevel::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    if (auto loaded = m->LoadData<LevelSave>(GetName())) levelSave = *loaded;
}

void DataLevel::NewData() {
    levelSave = LevelSave{};
    if (Cheat::isOn) levelSave.highestLevel = CHEAT_HIGHEST_LEVEL;
    SaveData();
}

namespace {
// The number of authored levels, 0 when no level list is loaded (then
// nothing bounds the progress).
int AuthoredLevels() {
    auto* m = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    if (!m) return 0;
    for (auto& a : m->assetsList)
        if (auto* levels = dynamic_cast<const GameLevelAsset*>(a.get())) return levels->LevelCount();
    return 0;
}
}  // namespace

void DataLevel::PassLevel() {
    if (levelSave.currentLevel > levelSave.highestLevel) levelSave.highestLevel = levelSave.currentLevel;
    // Play never moves past the last authored level: winning it leaves it current.
    const int last = AuthoredLevels();
    levelSave.currentLevel =
        last > 0 ? std::min(levelSave.currentLevel + 1, last) : levelSave.currentLevel + 1;
    SaveData();
}

void DataLevel::SetLevel(int level) {
    levelSave.currentLevel = level;
    SaveData();
}

}  // namespace ll
