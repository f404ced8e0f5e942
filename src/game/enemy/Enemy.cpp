#include "game/enemy/Enemy.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderable.h"
#include "engine/tween/Tween.h"
#include "game/enemy/EnemyMove.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"

namespace ll {

void Enemy::OnInits() {
    isDead = false;
    isMoveable = true;
    isAttackAble = false;
    isForceBack = false;
    if (bodyCollider) bodyCollider->SetEnabled(true);
    GameManager* gm = GameManager::Instance();
    target = gm ? gm->GetPlayer() : nullptr;
    if (body) body->SetBodyType(RigidbodyType2D::Dynamic);
    if (gm) SetSortingOrder(gm->liveLayer);
    for (EnemyComponent* c : componentList) c->OnInits(this);
}

void Enemy::ForceBack(float force) {
    if (isDead) return;
    ClearVelocity();
    if (body) body->AddForce({force, 0}, ForceMode2D::Force);
    isForceBack = true;
    KillForceTween();
    forceTween = Tween::DelayedCall(
                     forceBackTime,
                     [this] {
                         isForceBack = false;
                         OnForceBackDone();
                     },
                     &scene())
                     .SetLink(GetNode());
}

void Enemy::OnForceBackDone() {
    ClearVelocity();
}

void Enemy::FixedUpdate() {
    if (isDead) return;
    for (EnemyComponent* c : componentList) c->OnFixedUpdate(Time::fixedDeltaTime);
}

void Enemy::Update() {
    if (isDead) return;
    for (EnemyComponent* c : componentList) c->OnUpdate(Time::deltaTime);
}

void Enemy::LateUpdate() {
    if (isDead) return;
    for (EnemyComponent* c : componentList) c->OnLateUpdate(Time::deltaTime);
}

void Enemy::OnPlayerDead() {
    if (auto* move = GetCom<EnemyMove>()) move->SetDir({});
}

void Enemy::SetAttackAble(bool flag) {
    isAttackAble = flag;
}

void Enemy::SetRate(float /*rate*/) {}

void Enemy::OnDead() {
    isDead = true;
    KillForceTween();
    if (bodyCollider) bodyCollider->SetEnabled(false);
    if (body) body->SetBodyType(RigidbodyType2D::Static);
    for (EnemyComponent* c : componentList) c->OnDead();
}

void Enemy::OnClear() {
    KillForceTween();
    for (EnemyComponent* c : componentList) c->OnClear();
    if (auto* pools = PoolManager::Instance()) pools->DespawnObject(GetNode());
}

void Enemy::SetSortingOrder(int order) {
    if (sortingGroup) sortingGroup->sortingOrder = order;
}

void Enemy::ClearVelocity() {
    if (!body) return;
    body->SetVelocity({});
    body->SetAngularVelocity(0);
}

void Enemy::KillForceTween() {
    forceTween.Kill();
    forceTween = {};
}

}  // namespace ll
