#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Node;
class PlayerWeapon;
class Rigidbody2D;

// The player's throwable launcher. A throw moves the left hand to the belt,
// takes a projectile, winds up and releases it; while the hand is away
// (`isActive`) aiming, firing, reloading and switching are blocked.
//
// Idle → Reaching → Holding (0.2 s) → Winding → Releasing → Idle.
class WeaponThrow : public Component {
  public:
    static constexpr float HOLD_TIME = 0.2f;

    enum class Stage { Idle, Reaching, Holding, Winding, Releasing };

    PlayerWeapon* playerWeapon = nullptr;  // the hands and the weapon in hand
    Node* magazineHolder = nullptr;        // the belt
    Node* throwPos = nullptr;              // wind-up point
    Node* weaponPos = nullptr;             // mount in the hand that carries the projectile
    float throwSpeed = 2.5f;               // hand speed, units per second
    Vec2 throwDir{};                       // launch force, applied for one physics step
    float countDown = 20;                  // HUD bomb button lock after a throw
    std::string bombPrefab;                // projectile template
    Node* weapon = nullptr;                // the projectile while in the hand
    bool isActive = false;

    // Level start: no throw in progress, no projectile left in the hand.
    virtual void OnStart();
    // Release: the hand returns to localPos and the projectile leaves it.
    virtual void Throw(Vec2 localPos, Node* weapon);
    void SetState(bool state) { isActive = state; }
    // The HUD bomb button. Ignored during a reload or another throw.
    void ThrowBomb();

    Stage stage() const { return stage_; }

    void OnDisable() override;

  protected:
    // The projectile's body (on its root), or null.
    static Rigidbody2D* BodyOf(Node* projectile);

  private:
    Node* LeftHand() const;
    bool IsReloading() const;
    void MoveHand(Node* hand, Vec2 to, TweenCallback done);
    void OnReachBelt();

    // The throw under way: its hand, the wind-up point and where the hand rests
    // (both in the hand's local frame).
    Node* throwHand_ = nullptr;
    Vec2 windUp_{}, rest_{};
    TweenHandle handTween_;
    TweenHandle holdTween_;
    Stage stage_ = Stage::Idle;
};

// Throws a timed bomb: its fuse burns in real time, so a pause does not stop it.
class BombThrow : public WeaponThrow {
  public:
    float delayExplosionTime = 2.5f;
    void Throw(Vec2 localPos, Node* weapon) override;
};

// Throws a spinning fire bottle that breaks where it lands.
class FireThrow : public WeaponThrow {
  public:
    float torque = 5;
    void Throw(Vec2 localPos, Node* weapon) override;
};

}  // namespace ll
