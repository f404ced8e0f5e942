#pragma once
#include "engine/core/Scene.h"

namespace ll {

class Player;

// Local rotations, in degrees, of a two-part limb hung from `shoulder` (the
// upper part's local position) whose parts point along -y at rotation 0, so
// that its end reaches `target`; both points in the limb parent's frame. Out
// of reach the limb points straight at the target; the joint bends so the
// elbow lies clockwise of the shoulder-to-target line (down and back for a
// figure facing +x).
struct LimbAngles {
    float upper = 0;
    float lower = 0;
};
LimbAngles SolveLimb(Vec2 shoulder, Vec2 target, float upperLength, float lowerLength);

// The hands ride the held weapon's anchors while the arms are kinematic and
// posed by the idle clip, so nothing else would join them: after the frame's
// animation, tweens and weapon updates, each arm turns to reach its hand.
class PlayerArms : public Component {
  public:
    struct Arm {
        Node* upper = nullptr;
        Node* lower = nullptr;
        Node* hand = nullptr;
        float upperLength = 0;  // shoulder to elbow
        float lowerLength = 0;  // elbow to wrist
    };
    Player* player = nullptr;
    Arm arms[2];

    void LateUpdate() override;
    static void Reach(const Arm& arm);
};

}  // namespace ll
