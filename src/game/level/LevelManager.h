#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace ll {

class DataLevel;

// The scene's view of the level progress: the current and highest level, and
// the "LEVEL {0}" label kept in step with them.
class LevelManager : public Component {
  public:
    static constexpr const char* LEVEL_LABEL_FORMAT = "LEVEL {0}";

    DataLevel* data = nullptr;

    // What OnInis reaches outside the level record: the map loader of the
    // current level, and whether the tutorial has been passed (the label is
    // only shown after it). The game controller sets them.
    std::function<void(int level)> loadLevelMap;
    std::function<bool()> isPassTutorial;

    void OnInis();
    int GetLevel() const;
    int GetHightLevel() const;
    void PassLevel();
    void SetLevel(int level);

    // The label's text and whether its parent is shown.
    const std::string& LevelLabelText() const { return tmpLevel; }
    bool IsLevelLabelShown() const { return levelLabelShown; }
    static std::string FormatLevelLabel(int level);

  private:
    void SetLabel(int level);
    std::string tmpLevel;
    bool levelLabelShown = false;
};

}  // namespace ll
