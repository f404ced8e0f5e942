/*
 * Holds a boss together around bossState. Components ask for a state through SetState, which hands
 * SpecialAttack to BossAttack and the other states to BossAnim, and drops a request for the
 * current state or for a dead boss. Set-up, push-back and death come in through the Enemy
 * overrides.
 */
#include "game/enemy/boss/BossBase.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/boss/BossAnim.h"
#include "game/enemy/boss/BossAttack.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/framework/GameManager.h"

namespace ll {

void BossBase::OnInits() {
    Enemy::OnInits();
    SetState(BossState::Idle);
    if (auto* move = GetCom<EnemyMove>()) move->SetbaseSpeed(config.speed);
    if (auto* health = GetCom<BossHealth>()) health->SetHp(config.hp);
    // With a timeShout of 3 this stores -3, so the first shout is due as soon as game time is
    // above 0.
    timePlayClip = -static_cast<double>(timeShout);
}

void BossBase::SetState(BossState state) {
    if (state == bossState || isDead) return;
    // Stored before the dispatch, because ActiveSpecialAttack calls SetState(Idle) from inside
    // when it has nothing to perform.
    bossState = state;
    if (state == BossState::SpecialAttack) {
        if (auto* attack = GetCom<BossAttack>()) attack->ActiveSpecialAttack();
        return;
    }
    if (auto* anim = GetCom<BossAnim>()) anim->OnChangeState(state);
}

void BossBase::Update() {
    Enemy::Update();
    if (!isDead) Shout();
}

void BossBase::Shout() {
    if (shoutClipList.empty() || Time::time - timePlayClip <= timeShout) return;
    timePlayClip = Time::time;
    BossLinks::Play(
        shoutClipList[static_cast<size_t>(Random::Range(0, static_cast<int>(shoutClipList.size())))], volunm,
        node().position().x);
}

void BossBase::ForceBack(float force) {
    if (isDead) return;
    // The lock covers the pause after a strike too, so pushes are dropped during it.
    if (auto* attack = GetCom<BossAttack>(); attack && attack->isAttack) return;
    // BossMove::Stop puts the body to sleep, so it is woken before the push.
    if (body) body->WakeUp();
    Enemy::ForceBack(forceBackRate * force);
}

void BossBase::SetAttackAble(bool flag) {
    Enemy::SetAttackAble(flag);
    if (flag) SetState(BossState::Attack);
}

void BossBase::OnDead() {
    if (isDead) return;
    // Must come before Enemy::OnDead, as SetState refuses every change once isDead is set.
    SetState(BossState::Die);
    Enemy::OnDead();
    if (GameManager::HasInstance()) GameManager::Instance()->OnBossDead(this);
    BossLinks::Play(deadClip, 1, node().position().x);
}

void BossBase::OnPlayerDead() {
    Enemy::OnPlayerDead();
    if (auto* move = GetCom<EnemyMove>()) move->Stop();
    SetState(BossState::Idle);
}

void BossBase::OnClear() {
    Enemy::OnClear();
}

}  // namespace ll
