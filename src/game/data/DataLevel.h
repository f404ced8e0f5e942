#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameData.h"

namespace ll {

struct LevelSaveData {
    int id = 0;
    int enemyLeft = 0;
    int Id() const { return id; }
    int EnemyLeft() const { return enemyLeft; }
};

// The stored level progress.
struct LevelSave {
    int currentLevel = 1;  // the level "play" starts, 1-based
    int highestLevel = 0;  // the highest level won so far
    std::vector<LevelSaveData> dataList;
};

// Owner of the level progress record.
class DataLevel : public GameData {
  public:
    static constexpr int CHEAT_HIGHEST_LEVEL = 100;

    LevelSave& GetLevelSave() { return levelSave; }
    void SetLevelSave(const LevelSave& save) { levelSave = save; }

    // The setters do not store at once; the change is written at the end of the frame.
    int CurrentLevelId() const { return levelSave.currentLevel; }
    void SetCurrentLevelId(int level);
    int HighestLevelId() const { return levelSave.highestLevel; }
    void SetHighestLevelId(int level);

    void SaveData() override;
    // Stored levels are pulled into 1 .. the level count (highest: 0 .. count)
    // with a log line, and the repaired record is stored.
    void LoadData() override;
    // Levels of the game's level asset; 0 when there is none.
    int LevelCount() const;
    // Current 1 and highest 0 (every level open with the cheat switch on); stored at once.
    void NewData() override;

    // The current level was won: it may become the highest, and play moves on.
    void PassLevel();
    // The player chose a level; the highest won is unchanged.
    void SetLevel(int level);

    LevelSave levelSave;
};

class StoredFields;
// The stored forms, and the readers that keep every usable field.
void to_json(nlohmann::json& j, const LevelSaveData& d);
void to_json(nlohmann::json& j, const LevelSave& d);
void ReadFields(StoredFields& f, LevelSaveData& d);
void ReadFields(StoredFields& f, LevelSave& d);

}  // namespace ll
