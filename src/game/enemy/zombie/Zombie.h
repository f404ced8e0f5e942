#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/data/ConfigAssets.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/body/BodyType.h"

namespace ll {

class Animator;

// A zombie root: its configuration, the knock-back entry and the death report
// to the game controller. The dog is a plain Zombie; human zombies add falls.
class Zombie : public Enemy {
  public:
    Animator* anim = nullptr;
    bool isKnockBack = false;
    std::vector<ClipPtr> comingClipList;
    std::shared_ptr<const EnemyAsset> asset;

    void OnInits() override;
    void FixedUpdate() override;
    void OnForceBackDone() override;
    void OnDead() override;
    void SetAttackAble(bool flag) override;
    void SetRate(float rate) override;

    virtual void OnKnockBackDone();
    virtual void KnowBack(float force);
    virtual void Protected(BodyType /*bodyType*/) {}
    virtual void FallDownFront() {}
    virtual void OnRestingDone() {}
    virtual void KneelDown() {}
    virtual void OnBreakBody(BodyType /*bodyType*/) {}
    virtual void FallDownBack() {}

    // The zombie's config; an all-zero one (logged once) when the template set no asset.
    const EnemyConfig& GetConfig() const;
    void SetKnockBack(bool flag) { isKnockBack = flag; }

    // Animator helpers that tolerate a zombie without an animator.
    void AnimTrigger(const char* name) const;
    void AnimResetTrigger(const char* name) const;
    void AnimBool(const char* name, bool value) const;
    void AnimFloat(const char* name, float value) const;
};

// Registers every event the zombie clips raise by name (walk, attack, fall,
// stand-up, crawl, vomit, knock-back ends). Safe to call more than once.
void RegisterZombieAnimationEvents();

}  // namespace ll
