#pragma once
#include <string_view>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EventChannel.h"
#include "game/enemy/boss/BossComponent.h"
#include "game/enemy/boss/BossState.h"

namespace ll {

// Plays the boss's skeleton for its state and answers the strike and footstep
// events; every event is then passed on to the special attacks.
class BossAnim : public BossComponent {
  public:
    SkeletonAnimation* anim = nullptr;
    // Every animation event with its track entry, handled here or not.
    EventChannel<const TrackEntry&, const SkeletonEvent&> skeletonEvent;
    ClipPtr footClip;

    void Awake() override;
    void OnChangeState(BossState state);
    void SetAnim(std::string_view animName, bool isLoop);

  private:
    void OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e);
    bool subscribed_ = false;
};

}  // namespace ll
