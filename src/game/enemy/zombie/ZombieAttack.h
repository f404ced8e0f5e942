#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/zombie/ZombieComponent.h"

namespace ll {

class EnemyMove;
class Node;

// A zombie's attack: each frame it either plants the zombie in its attack pose
// when the player is within reach or keeps it walking at the player. The clips
// raise the events that bite, play the sound and end the attack. As is, the
// dog's bite.
class ZombieAttack : public ZombieComponent {
  public:
    static constexpr float attackRange = 0.8f;  // radius of every damage test

    float mounthCheckRange = 0.75f;
    float attackRate = 1.0f;
    Node* attackPos = nullptr;
    uint32_t playerLayer = 0;
    bool isAttack = false;
    float checkRange = 0;
    EnemyMove* moveComp = nullptr;

    void OnInits(Enemy* control) override;
    void OnUpdate(float dt) override;
    void OnDead() override;
    void OnClear() override;

    virtual void Attack();
    virtual void PlaySoundAttack();
    virtual void OnAttackDone();
    virtual bool CheckTarget() const;

    // Leaves the attack pose now; a new attack may start `time` seconds (game time) later.
    void CancleAttack(float time);
    bool CheckRange(float radius) const;
    // Animation-event hook: the bite at attackPos.
    void OnDamePlayer();

  protected:
    // The damage test at a point: the player found there takes the config damage and bleeds.
    void DamePlayerAt(Node* point);
    // A blood-hit effect at `point`, replaced after `delay` s (real time) by a
    // 30 s blood decal at `decalAt`'s position at that moment, anywhere within
    // 1 unit of it when `scatter`; with a `ground`, on the road at its height.
    void SpawnBloodHit(Vec2 point, float delay, Node* decalAt, bool scatter, Node* ground = nullptr);
    TweenHandle attackTween;
};

class ZombieHuman;

// Human zombies: claw with the hand, or bite once a limb is lost or the player is down.
class ZombieHumanAttack : public ZombieAttack {
  public:
    static constexpr float handCheckRange = 1.0f;

    Node* handAttackPos = nullptr;
    bool allowCancle = false;
    ZombieHuman* zombieHuman = nullptr;

    void OnInits(Enemy* control) override;
    void OnUpdate(float dt) override;
    void PlaySoundAttack() override;
    void OnAttackDone() override;

    // Animation-event hooks.
    void OnDamePlayerByHand();
    void OnAttackPlayerDead();
    void SetMounthAttack();
};

}  // namespace ll
