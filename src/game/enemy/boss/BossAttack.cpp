/*
 * Runs the boss's fight: walk up to the player, strike when in reach, pause and begin again, with
 * special attacks cutting in. The flag isAttack is the lock shared by all of this, and OnUpdate
 * starts nothing while it is set. A strike sets it, events of the attack clip call OnDamePlayer
 * and OnAttackDone, and a delayed call frees it. A special attack holds the same lock from
 * ActiveSpecialAttack until EndSpecialAttack.
 */
#include "game/enemy/boss/BossAttack.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/boss/BossAnim.h"
#include "game/enemy/boss/BossBase.h"
#include "game/framework/PoolManager.h"
#include "game/player/Player.h"

namespace ll {

// ---- BossAttack ----

void BossAttack::OnInits(Enemy* control) {
    BossComponent::OnInits(control);
    // A pause left from an earlier life could otherwise free isAttack in the middle of a new
    // strike.
    cancelTween_.Kill();
    isAttack = false;
    moveComp = control ? control->GetCom<EnemyMove>() : nullptr;
}

void BossAttack::OnUpdate(float /*dt*/) {
    Player* player = eControl ? eControl->target : nullptr;
    if (!isAttack && player && !player->isDead) Attack();
}

bool BossAttack::CheckTarget() {
    return CheckRange(checkRange);
}

bool BossAttack::CheckRange(float radius) {
    Player* player = eControl ? eControl->target : nullptr;
    if (!player) return false;
    return Vec2::Distance(eControl->node().position(), player->node().position()) <= radius;
}

void BossAttack::Attack() {
    if (!bControl) return;
    if (CheckTarget()) {
        isAttack = true;
        if (moveComp) moveComp->Stop();
        // Moves the boss to its Attack state, which starts the clip whose events drive the rest of
        // the strike.
        bControl->SetAttackAble(true);
        return;
    }
    if (moveComp) moveComp->FollowPlayer();
    if (bControl->isAttackAble) bControl->SetAttackAble(false);
}

void BossAttack::OnDamePlayer() {
    if (!bControl || bControl->isDead) return;
    Vec2 at = attackPos ? attackPos->position() : eControl->node().position();
    // Reach is tested again as the blow lands, so a player who has left the circle since the
    // strike began is not hurt.
    Collider2D* hit = Physics2D::OverlapCircle(at, attackRange, playerLayer);
    Player* player = hit ? hit->node().GetComponentInParent<Player>() : nullptr;
    if (!player) return;
    BossLinks::HurtPlayer(player, bControl->config.damage);
    if (auto* pm = PoolManager::HasInstance() ? PoolManager::Instance() : nullptr) {
        Vec2 splashAt =
            player->node().position() + Vec2{Random::Range(-0.5f, 0.5f), Random::Range(1.0f, 2.5f)};
        Node* splash = pm->SpawnObject(PoolType::Blood_Hit, splashAt, 0, BossLinks::EffectParent());
        if (BloodSplash* s = BloodSplash::Of(splash)) s->ReplaceByDecal(0.35f, player->GetNode(), 0, 30);
    }
    BossLinks::Play(clip, 1, node().position().x);
}

void BossAttack::OnAttackDone() {
    // The lock outlasts the clip: with an attackRate of 1 the boss idles for that long before
    // OnUpdate may walk or strike again. An attackRate of 0 or less frees it at once.
    CancleAttack(attackRate);
    if (bControl) bControl->SetState(BossState::Idle);
}

void BossAttack::CancleAttack(float time) {
    if (bControl) bControl->SetAttackAble(false);
    cancelTween_.Kill();
    if (time <= 0) {
        isAttack = false;
        return;
    }
    // The callback holds a raw this, so the call is linked to the node that carries this
    // component.
    cancelTween_ = Tween::DelayedCall(
                       time, [this] { isAttack = false; }, &scene())
                       .SetLink(GetNode());
}

void BossAttack::ActiveSpecialAttack() {
    // A strike's pause still running must not end the special attack early.
    cancelTween_.Kill();
    isAttack = true;
    if (moveComp) moveComp->Stop();
    if (bossSpecialAttackList.empty()) {
        // Nothing to perform: back to the fight at once.
        isAttack = false;
        if (bControl) bControl->SetState(BossState::Idle);
        return;
    }
    // The index must stay below the list's size: with 3 attacks it may be 0, 1 or 2, so Range has
    // to leave out its upper bound.
    size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(bossSpecialAttackList.size())));
    bossSpecialAttackList[i]->OnAttack();
}

void BossAttack::OnDead() {
    cancelTween_.Kill();
}

void BossAttack::OnClear() {
    cancelTween_.Kill();
    isAttack = false;
}

// ---- BossSpecialAttack ----

void BossSpecialAttack::OnInits(Enemy* control) {
    BossComponent::OnInits(control);
    // Filed under this attack, so a pooled boss set up again still has one handler.
    if (auto* bossAnim = control ? control->GetCom<BossAnim>() : nullptr)
        bossAnim->skeletonEvent.Subscribe(
            this, [this](const TrackEntry& entry, const SkeletonEvent& e) { OnSkeletonEvent(entry, e); });
}

void BossSpecialAttack::OnAttack() {
    // Until an event of this clip leads to EndSpecialAttack, isAttack stays set and OnUpdate
    // starts no strike.
    if (auto* bossAnim = eControl ? eControl->GetCom<BossAnim>() : nullptr) bossAnim->SetAnim(anim, false);
}

void BossSpecialAttack::EndSpecialAttack() {
    if (!bControl) return;
    bControl->SetState(BossState::Idle);
    if (auto* attack = bControl->GetCom<BossAttack>()) attack->isAttack = false;
}

void BossSpecialAttack::Unsubscribe() {
    if (auto* bossAnim = eControl ? eControl->GetCom<BossAnim>() : nullptr)
        bossAnim->skeletonEvent.Unsubscribe(this);
}

void BossSpecialAttack::OnClear() {
    Unsubscribe();
}

}  // namespace ll
