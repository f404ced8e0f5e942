#pragma once
#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"
#include "game/player/PlayerComponent.h"
#include "game/weapon/Recoil.h"

namespace ll {

class Camera;

// Turns the gun pivot towards the finger within the held gun's limits, plays
// each shot's recoil kick and settles back, and dips and raises the gun on a
// change. Angles are world z rotations in degrees, 0 pointing right.
class PlayerAim : public PlayerComponent {
  public:
    static constexpr float maxRecoilAngle = 35;

    Camera* cam = nullptr;
    Node* pivolGun = nullptr;
    float rotateSpeed = 50;
    float reloadAngle = -30;
    ll::Recoil recoil{};
    float recoilStr = 0;
    float cachedAngle = 0;  // resting aim
    bool isAim = false;     // the finger moved this frame
    bool isChanging = false;
    float maxAngle = 20;
    float minAngle = -60;

    void OnInits(Player* player) override;
    void OnUpdate(float dt) override;

    void OnAim(Vec2 worldPos);
    // Named like the operation each shot calls; the record is the gun's settings.
    void Recoil(const ll::Recoil& r);
    void SetLimitAngle(float min, float max);
    void OnChangeWeaponGun();
    void OnChangeDone();
    void OnChangeWeaponMelee(float worldRotation);

    // The clamped aim angle of a world point seen from the pivot.
    float AimAngle(Vec2 worldPos) const;

  private:
    bool Frozen() const;
    void RotateTowards(float z, float t);
    TweenHandle raise_;
};

}  // namespace ll
