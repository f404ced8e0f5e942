#pragma once
#include "engine/core/Math.h"
#include "game/enemy/EnemyComponent.h"

namespace ll {

class Rigidbody2D;

// Walks an enemy in from the right and turns it towards the player once it is
// close and off the player's lane. Directions are in the road's plane (x, y).
class EnemyMove : public EnemyComponent {
  public:
    static constexpr float offset = 0.2f;        // lane tolerance
    static constexpr float minDistance = 10.0f;  // chase radius
    // How far in front of the player an enemy that got behind it heads for.
    static constexpr float frontGap = 0.6f;

    float moveSpeed = 0;
    Vec2 dir{};  // velocity in use: the unit direction of SetDir times moveSpeed then
    Rigidbody2D* body = nullptr;
    float baseSpeed = 0;
    float speedRate = 1;
    float slowRate = 0;

    virtual void Stop();
    virtual void SetDir(Vec2 direction);

    void OnInits(Enemy* control) override;
    void OnFixedUpdate(float dt) override;

    // baseSpeed = speed within ±5 %, then heads left.
    void SetbaseSpeed(float speed);
    void FollowPlayer();
    void SetSpeedRate(float rate);
    // Adds to the slow; a negative rate lifts it, never below zero.
    void Slow(float rate);
    void UpdateMoveSpeed();
    void Move(float dt);
};

}  // namespace ll
