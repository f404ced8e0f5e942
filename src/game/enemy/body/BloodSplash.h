#pragma once
#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"
#include "game/framework/PoolManager.h"

namespace ll {

// A pooled blood splash (a hit or a head burst) that gives way to a decal. The
// timer is the splash's own and ends when the splash goes back to its pool, so
// a splash swept off the road by a level clear leaves no decal in the next
// level, and a later user of the same splash is never touched by it.
class BloodSplash : public PoolElement {
  public:
    // After `delay` seconds of real time: a decal at `decalAt`'s position of
    // that moment (anywhere within `scatter` of it), living `decalLife`
    // seconds (0: until it is returned), and the splash goes back. With a
    // `ground`, blood shed above the road falls onto it: the decal lies at
    // the ground's height, spread along the road rather than up the wall.
    void ReplaceByDecal(float delay, Node* decalAt, float scatter, float decalLife, Node* ground = nullptr);
    // The splash's own component, added the first time a template lacks it.
    static BloodSplash* Of(Node* splash);

    void OnDisable() override;

  private:
    void Replace();
    // How far a scatter reaches in the road's depth, against along it: a
    // splash on the ground stays near the lane it fell on.
    static constexpr float GROUND_DEPTH_SCATTER = 0.2f;
    TweenHandle tween_;
    Node* decalAt_ = nullptr;
    Node* ground_ = nullptr;
    float scatter_ = 0;
    float decalLife_ = 0;
};

}  // namespace ll
