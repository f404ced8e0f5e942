#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/enemy/boss/BossAttack.h"

namespace ll {

class Rock;

// The rock thrower's special attack: a rock appears in the hand, is picked up
// (a sound), and leaves the hand on the throw event unless shot apart first.
class BossThorwnAttack : public BossSpecialAttack {
  public:
    std::string take;
    float str = 100;
    std::string rockPf;
    Node* throwPos = nullptr;
    ClipPtr takeClip;
    Rock* currentRock = nullptr;

    void OnInits(Enemy* control) override;
    void OnAttack() override;
    void OnDead() override;
    void OnClear() override;
    void SpawnRock();
    void Thrown();

  protected:
    void OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e) override;

  private:
    void DropHeldRock();
    unsigned rockLife_ = 0;
};

}  // namespace ll
