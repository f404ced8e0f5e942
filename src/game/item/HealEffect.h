#pragma once
#include <string>

#include "engine/core/Scene.h"

namespace ll {

// Small sprites rising from the player whenever health comes back, alternating
// left and right of the centre.
class HealEffect : public Component {
  public:
    float offsetX = 0.3f;
    float offsetY = 0.2f;
    float distance = 1;
    float scaleSize = 1.5f;
    float animTime = 1;
    float rate = 0.2f;  // game seconds between sprites
    std::string fxPrefab = "HealIcon";
    int xDir = 1;

    void ShowFx(int count);
    // Places one sprite and starts its rise, grow and shrink.
    void Zoom(Node* fx);

  private:
    Routine ShowRoutine(int count);
};

}  // namespace ll
