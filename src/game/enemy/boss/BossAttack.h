#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/boss/BossComponent.h"

namespace ll {

class BossSpecialAttack;
class EnemyMove;

// The close strike (walk up, plant, hurt the player on the animation's hit
// event) and the dispatch of the special attacks.
class BossAttack : public BossComponent {
  public:
    float attackRange = 1;
    float checkRange = 2;
    float attackRate = 1;
    Node* attackPos = nullptr;
    uint32_t playerLayer = 0;
    std::vector<BossSpecialAttack*> bossSpecialAttackList;
    ClipPtr clip;
    bool isAttack = false;
    EnemyMove* moveComp = nullptr;

    void OnInits(Enemy* control) override;
    void OnUpdate(float dt) override;
    void OnDead() override;
    void OnClear() override;

    virtual void Attack();
    virtual void OnAttackDone();
    virtual bool CheckTarget();
    void SetAttack(bool flag) { isAttack = flag; }
    void CancleAttack(float time);
    bool CheckRange(float radius);
    void OnDamePlayer();
    void ActiveSpecialAttack();

  private:
    TweenHandle cancelTween_;
};

// Base of the special attacks: an animation whose events perform and end it.
class BossSpecialAttack : public BossComponent {
  public:
    std::string anim;
    std::string action;
    std::string actionDone;

    void OnInits(Enemy* control) override;
    void OnClear() override;
    virtual void OnAttack();

  protected:
    virtual void OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e) = 0;
    // The attack is over: the boss idles and close strikes resume.
    void EndSpecialAttack();
    void Unsubscribe();
};

}  // namespace ll
