#include "game/data/DataLevel.h"

#include <nlohmann/json.hpp>

#include "game/data/DataManagerIO.h"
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

void DataLevel::PassLevel() {
    if (levelSave.currentLevel > levelSave.highestLevel) levelSave.highestLevel = levelSave.currentLevel;
    levelSave.currentLevel += 1;
    SaveData();
}

void DataLevel::SetLevel(int level) {
    levelSave.currentLevel = level;
    SaveData();
}

}  // namespace ll
