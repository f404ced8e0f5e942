#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameAsset.h"
#include "game/framework/PoolManager.h"

namespace ll {

// The framework's generic level loader. The game runs its levels through the
// level manager and the spawner instead; nothing in it uses these.

// A level object taken from the pool.
class Level : public PoolElement {
  public:
    virtual void OnInit() {}
    virtual void Clear() {}
};

// The level templates, in order.
class LevelAsset : public GameAsset {
  public:
    std::vector<std::string> levelsList;
    // The template of level `levelIndex` (1 is the first); past the end the
    // list starts over, and 0 or below counts back from its end. Empty (with
    // an error log line) when the list is.
    std::string GetLevel(int levelIndex) const;
};

// Keeps one level object at a time under its node.
class LevelController : public Component {
  public:
    Level* level = nullptr;
    std::shared_ptr<const LevelAsset> currentMapAsset;

    // Replaces the current level object by a new one of level `levelId`, at
    // the world's origin, unrotated, under this node.
    void OnLevelLoad(int levelId);
    // Destroys the current level object (it does not go back to a pool).
    void DestroyCurrentLevel();
    void OnLevelStart() {}
};

}  // namespace ll
