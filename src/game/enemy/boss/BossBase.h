#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/data/ConfigAssets.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/boss/BossState.h"

namespace ll {

class BossAttack;

// The root of a boss: the enemy frame with the boss's configuration (handed
// over by the spawner before set-up), a small state machine that drives the
// skeleton, shouts on a timer and a much weaker push-back than a zombie's.
class BossBase : public Enemy {
  public:
    float timeShout = 3;
    BossConfig config;
    BossState bossState = BossState::None;  // kept across pooled lives
    float forceBackRate = 0.1f;
    std::vector<ClipPtr> shoutClipList;
    ClipPtr deadClip;
    float volunm = 1;
    double timePlayClip = 0;  // game time of the last shout
    float bossRate = 1;

    void OnInits() override;
    void OnDead() override;
    void OnPlayerDead() override;
    void OnClear() override;
    void ForceBack(float force) override;
    void SetAttackAble(bool flag) override;
    void Update() override;

    void SetConfig(const BossConfig& c) { config = c; }
    void SetState(BossState state);
    void Shout();
};

}  // namespace ll
