#include "game/data/DataLevel.h"

#include <algorithm>
#include <climits>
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
    StoredFields f(j, "LevelSaveData");
    ReadFields(f, d);
}
void to_json(nlohmann::json& j, const LevelSave& d) {
    j = nlohmann::json{
        {"currentLevel", d.currentLevel}, {"highestLevel", d.highestLevel}, {"dataList", d.dataList}};
}
void from_json(const nlohmann::json& j, LevelSave& d) {
    StoredFields f(j, "LevelSave");
    ReadFields(f, d);
}

void ReadFields(StoredFields& f, LevelSaveData& d) {
    d.id = f.Int("id", 0, 0, INT_MAX);
    d.enemyLeft = f.Int("enemyLeft", 0, 0, INT_MAX);
}

void ReadFields(StoredFields& f, LevelSave& d) {
    const LevelSave def;
    // The level count is only known to the owner, which narrows these further.
    d.currentLevel = f.Int("currentLevel", def.currentLevel, 1, INT_MAX);
    d.highestLevel = f.Int("highestLevel", def.highestLevel, 0, INT_MAX);
    // Records written before the list existed have none.
    d.dataList = f.List<LevelSaveData>(
        "dataList",
        [&](const std::string& name, const nlohmann::json& v, LevelSaveData& out) {
            if (!v.is_object()) return false;
            StoredFields item(v, f.file() + ": " + name);
            ReadFields(item, out);
            if (item.Repaired()) f.Fault(name, "had fields that cannot be used");
            return true;
        },
        /*required=*/false);
}

void DataLevel::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), levelSave);
}

int DataLevel::LevelCount() const {
    auto* m = DataManager::Instance();
    if (!m) return 0;
    // Looked up quietly: a data manager without levels (tests) just skips the bound.
    for (auto& a : m->assetsList)
        if (auto* levels = dynamic_cast<const GameLevelAsset*>(a.get())) return levels->LevelCount();
    return 0;
}

void DataLevel::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    bool repaired = false;
    auto loaded = m->LoadData<LevelSave>(GetName(), &repaired);
    if (!loaded) return;
    levelSave = *loaded;
    if (int count = LevelCount(); count > 0) {
        const nlohmann::json none = nlohmann::json::object();
        StoredFields f(none, m->FileOf(GetName()));
        levelSave.currentLevel = f.Clamp("currentLevel", levelSave.currentLevel, 1, count);
        // Every level is open with the cheat switch, which stores a highest level past the last.
        int highestMax = Cheat::isOn ? std::max(count, CHEAT_HIGHEST_LEVEL) : count;
        levelSave.highestLevel = f.Clamp("highestLevel", levelSave.highestLevel, 0, highestMax);
        repaired = repaired || f.Repaired();
    }
    // Stored again at once, so the fault is logged once and the file is sound.
    if (repaired) SaveData();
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

void DataLevel::SetCurrentLevelId(int level) {
    levelSave.currentLevel = level;
    if (auto* m = DataManager::Instance()) m->MarkDirty(this);
}

void DataLevel::SetHighestLevelId(int level) {
    levelSave.highestLevel = level;
    if (auto* m = DataManager::Instance()) m->MarkDirty(this);
}

void DataLevel::SetLevel(int level) {
    levelSave.currentLevel = level;
    SaveData();
}

}  // namespace ll
