#pragma once
#include <vector>

#include "game/enemy/body/ZombieBody.h"

namespace ll {

// A human part: also counts down force, which sets off falls.
class ZombieBodyHuman : public ZombieBody {
  public:
    float downForce = 0;

    using ZombieBody::AddForce;
    void AddForce(float f) override;
};

// Upper arm.
class HumanArm : public ZombieBodyHuman {};

// Chest, hip and neck: a push, and a fall on the back or a protect pose.
class HumanChest : public ZombieBodyHuman {
  public:
    void IncreaseDrag() override;
    void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir) override;
};

// Thigh: kneels the zombie, or pushes it.
class HumanThigh : public ZombieBodyHuman {
  public:
    void IncreaseDrag() override;
    void ForceBack(const WeaponConfig& weaponConfig, Vec2 dir) override;
};

}  // namespace ll
