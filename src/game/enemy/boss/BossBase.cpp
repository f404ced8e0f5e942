#include "game/enemy/boss/BossBase.h"

#include "game/framework/GameManager.h"

namespace ll {

void BossBase::OnInits() {
    Enemy::OnInits();
}

void BossBase::OnDead() {
    Enemy::OnDead();
    if (auto* gm = GameManager::Instance()) gm->OnBossDead(this);
}

void BossBase::OnPlayerDead() {
    Enemy::OnPlayerDead();
}

void BossBase::OnClear() {
    Enemy::OnClear();
}

}  // namespace ll
