#pragma once
#include "engine/core/Scene.h"

namespace ll {

class MapController;
class MapAsset;
class Light2D;

// Shows the map of a level, and with a new map also its player.
class MapManager : public Component {
  public:
    MapController* currentMap = nullptr;
    Light2D* mapLight = nullptr;
    int currentMapIndex = -1;
    const MapAsset* asset = nullptr;

    void OnInits();
    void LoadLevel(int level);
    void OnBossAlive();
    void OnBossClear();

  private:
    Node* currentMapNode_ = nullptr;
};

}  // namespace ll
