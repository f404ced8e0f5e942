#include "game/player/FixBreakHand.h"

#include <cmath>

#include "engine/physics/Joint2D.h"

namespace ll {

bool FixBreakHand::OutOfBounds(const Node* hand) {
    if (!hand) return false;
    float angle = std::fmod(hand->localRotation(), 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle > limitMax || angle < limitMin;
}

void FixBreakHand::OnEnable() {
    StartRoutine(Watch());
}

Routine FixBreakHand::Watch() {
    for (;;) {
        co_await WaitForSeconds{delay};
        if (!allowCheck) continue;
        ++count;
        // Both hands are always tested, so both twisted hands are freed together.
        const bool left = OutOfBounds(leftHand);
        const bool right = OutOfBounds(rightHand);
        if (left && leftFixedJoint) leftFixedJoint->SetEnabled(false);
        if (right && rightFixedJoint) rightFixedJoint->SetEnabled(false);
        if (left || right) {
            count = 0;
            allowCheck = false;
            co_await WaitForSeconds{fixDelay};
            if (rightFixedJoint) rightFixedJoint->SetEnabled(true);
            if (leftFixedJoint) leftFixedJoint->SetEnabled(true);
        } else if (count >= maxCount) {
            count = 0;
            allowCheck = false;
        }
    }
}

}  // namespace ll
