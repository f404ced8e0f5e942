#include "game/enemy/EnemyMove.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemy/Enemy.h"
#include "game/player/Player.h"

namespace ll {

void EnemyMove::OnInits(Enemy* control) {
    EnemyComponent::OnInits(control);
    body = control ? control->body : nullptr;
    speedRate = 1;
    slowRate = 0;
    moveSpeed = baseSpeed;
}

void EnemyMove::OnFixedUpdate(float dt) {
    if (dir.SqrLength() >= 1e-10f && eControl && eControl->isMoveable) Move(dt);
}

void EnemyMove::Stop() {
    if (body) body->SetVelocity({});
    dir = {};
}

void EnemyMove::SetDir(Vec2 direction) {
    dir = direction * moveSpeed;
}

void EnemyMove::SetbaseSpeed(float speed) {
    baseSpeed = speed * Random::Range(0.95f, 1.05f);
    UpdateMoveSpeed();
    SetDir(Vec2::Left());
}

void EnemyMove::FollowPlayer() {
    Player* player = eControl ? eControl->target : nullptr;
    if (!player || player->isDead) return;
    Vec2 from = eControl->node().position();
    Vec2 to = player->node().position();
    float distance = Vec2::Distance(from, to);
    // An enemy pushed or run past the player turns back, whatever its lane and
    // distance: walking on left would take it off the road for good. It heads
    // for the player's front, not the player: behind the player it faces away,
    // so it could never bite, and the gun cannot turn round to shoot it, and
    // the wave would never end.
    if (from.x < to.x) {
        Vec2 way = Vec2{to.x + frontGap, to.y} - from;
        SetDir(way / way.Length());
    } else if (std::abs(to.y - from.y) > offset && distance < minDistance) {
        SetDir(distance <= 1e-5f ? Vec2{} : (to - from) / distance);
    } else {
        SetDir(Vec2::Left());
    }
}

void EnemyMove::SetSpeedRate(float rate) {
    speedRate = rate;
    UpdateMoveSpeed();
}

void EnemyMove::Slow(float rate) {
    slowRate = std::max(0.0f, slowRate + rate);
    UpdateMoveSpeed();
}

void EnemyMove::UpdateMoveSpeed() {
    moveSpeed = baseSpeed * speedRate * std::max(0.0f, 1 - slowRate);
}

void EnemyMove::Move(float dt) {
    if (body) body->MovePosition(body->position() + dir * dt);
}

}  // namespace ll
