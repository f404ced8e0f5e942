#pragma once
#include "engine/core/Scene.h"

namespace ll {

class FixedJoint2D;

// Watches the player's hands after a weapon change: a hand twisted past its
// limits has its joint freed for a moment so the physics can untwist it.
class FixBreakHand : public Component {
  public:
    static constexpr int maxCount = 3;
    static constexpr float limitMin = 0.0f;
    static constexpr float limitMax = 175.0f;

    Node* leftHand = nullptr;
    Node* rightHand = nullptr;
    FixedJoint2D* leftFixedJoint = nullptr;
    FixedJoint2D* rightFixedJoint = nullptr;
    bool allowCheck = true;
    float delay = 0.5f;
    float fixDelay = 0.2f;
    int count = 0;

    void SetAllow(bool value) {
        count = 0;
        allowCheck = value;
    }
    // A hand's angle to its parent, 0..360, lies outside [limitMin, limitMax].
    static bool OutOfBounds(const Node* hand);

    void OnEnable() override;

  private:
    Routine Watch();
};

}  // namespace ll
