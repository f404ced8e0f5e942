#pragma once
#include "engine/tween/TweenSystem.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"

namespace ll {

// A human zombie: protect poses, knock-back, kneeling, falls on the back or the
// face, resting, standing up or crawling on, mirrored into the animator once
// per frame.
class ZombieHuman : public Zombie {
  public:
    static constexpr float knockBackTime = 2.0f;  // real time

    bool isStand = true;
    bool isResting = false;
    bool isTouchPlayer = false;
    bool updateAnimState = true;
    bool isStandable = true;
    FallType fallType = FallType::None;
    int randomState = 0;
    TweenHandle tween;

    void OnInits() override;
    void LateUpdate() override;
    void OnClear() override;
    void OnDead() override;

    void Protected(BodyType bodyType) override;
    void FallDownFront() override;
    void KneelDown() override;
    void FallDownBack() override;
    void OnRestingDone() override;
    void OnBreakBody(BodyType bodyType) override;
    void KnowBack(float force) override;
    void OnKnockBackDone() override;
    void OnPlayerDead() override;
    void ForceBack(float force) override;

    // Keeps the higher of the pending and the new fall.
    void SetFallState(FallType type);
    void UpdateFallState();
    void SetStateAnim();

    // Animation-event hooks.
    void SetUpdateStateAnim() { updateAnimState = true; }
    void SetStand(bool flag) { isStand = flag; }
    void SetResting(bool flag) { isResting = flag; }
    void SetTouchPlayer(bool flag);
    void OnStandUp();
    void OnCrawling();

  private:
    void SwitchToBite();
    void KillKnockBackTween();
};

}  // namespace ll
