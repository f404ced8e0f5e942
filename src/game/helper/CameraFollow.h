#pragma once
#include "engine/core/Scene.h"

namespace ll {

// Follows a target along the road, horizontally only.
class CameraFollow : public Component {
  public:
    Node* target = nullptr;
    float moveSpeed = 1;  // fraction of the remaining distance closed per second

    void LateUpdate() override;
    // Snaps onto the target at once.
    void ForceUpdate();
};

}  // namespace ll
