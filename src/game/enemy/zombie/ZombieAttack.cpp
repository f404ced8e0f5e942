/*
 * Runs a zombie's attack as a loop between a per-frame range check and animation events. While
 * isAttack is false and the target lives, OnUpdate calls Attack, which either plants the zombie in
 * its pose or sends it after the player. Once planted, isAttack blocks further checks until
 * CancleAttack drops the pose and clears the flag, at once or after a delay. Both bite and claw
 * damage go through DamePlayerAt. OnInits has to run first, since it caches the zombie and its
 * move component.
 */
#include "game/enemy/zombie/ZombieAttack.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"

namespace ll {

namespace {

// Null without a game manager or spawner; SpawnBloodHit hands that on to the pool as it is.
Node* EffectRoot() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->spawner ? gm->spawner->effectTf : nullptr;
}

}  // namespace

void ZombieAttack::OnInits(Enemy* control) {
    // The base call sets zControl, which the move component lookup below depends on.
    ZombieComponent::OnInits(control);
    // A re-arm still pending from the previous life would otherwise clear isAttack in the middle
    // of this one.
    attackTween.Kill();
    attackTween = {};
    isAttack = false;
    checkRange = mounthCheckRange;
    moveComp = zControl ? zControl->GetCom<EnemyMove>() : nullptr;
}

void ZombieAttack::OnUpdate(float /*dt*/) {
    if (!isAttack && CheckTarget()) Attack();
}

void ZombieAttack::OnDead() {
    attackTween.Kill();
    attackTween = {};
}

void ZombieAttack::OnClear() {
    attackTween.Kill();
    attackTween = {};
}

// Out of reach, isAttack stays false, so this runs again next frame and renews the chase until the
// player is close enough.
void ZombieAttack::Attack() {
    if (!zControl || !moveComp) return;
    if (CheckRange(checkRange)) {
        isAttack = true;
        moveComp->Stop();
        // On a ZombieMove the zero direction also sends 0 to the velocity parameter of the
        // animator.
        moveComp->SetDir({});
        zControl->SetAttackAble(true);
    } else {
        moveComp->FollowPlayer();
        // Tested first because this branch repeats every frame of the chase.
        if (zControl->isAttackAble) zControl->SetAttackAble(false);
    }
}

void ZombieAttack::PlaySoundAttack() {
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnceShot(AudioType::DogBite, 1, node().position().x);
}

void ZombieAttack::OnAttackDone() {
    CancleAttack(attackRate);
}

bool ZombieAttack::CheckTarget() const {
    return zControl && zControl->target && !zControl->target->isDead;
}

// With attackRate 1 the pose ends now and isAttack clears one second later; with 0 it clears
// within this call, so the next OnUpdate may attack again.
void ZombieAttack::CancleAttack(float time) {
    if (zControl) zControl->SetAttackAble(false);
    // Only the latest cancel decides when the next attack may start.
    attackTween.Kill();
    attackTween = {};
    if (time > 0)
        attackTween = Tween::DelayedCall(
                          time, [this] { isAttack = false; }, &scene())
                          .SetLink(GetNode());
    else
        isAttack = false;
}

bool ZombieAttack::CheckRange(float radius) const {
    if (!zControl || !zControl->target) return false;
    Vec2 from = zControl->node().position(), to = zControl->target->node().position();
    // Behind the player a zombie faces away from it: it walks back round first.
    if (from.x < to.x) return false;
    // A zombie at x 5 and a player at x 4.5 on the same height are 0.5 apart, within the 0.75 bite
    // reach; equal x also passes the test above.
    return Vec2::Distance(from, to) <= radius;
}

void ZombieAttack::OnDamePlayer() {
    DamePlayerAt(attackPos);
}

// Tests a circle of attackRange around the point itself, not the reach that started the attack, so
// a player who has moved off by the time the clip raises its event takes no damage.
void ZombieAttack::DamePlayerAt(Node* point) {
    if (!point || !zControl) return;
    Vec2 at = point->position();
    Collider2D* hit = Physics2D::OverlapCircle(at, attackRange, playerLayer);
    if (!hit) return;
    // The collider may sit on a child node of the player, so the component is searched upwards.
    Player* player = hit->node().GetComponentInParent<Player>();
    if (!player) return;
    if (auto* health = player->GetCom<PlayerHealth>())
        health->TakeDame(static_cast<float>(zControl->GetConfig().damage));
    SpawnBloodHit(at, 0.35f, player->GetNode(), false);
}

void ZombieAttack::SpawnBloodHit(Vec2 point, float delay, Node* decalAt, bool scatter, Node* ground) {
    PoolManager* pools = PoolManager::Instance();
    if (!pools || !decalAt) return;
    Node* hit = pools->SpawnObject(PoolType::Blood_Hit, point, 0, EffectRoot());
    if (BloodSplash* s = BloodSplash::Of(hit))
        s->ReplaceByDecal(delay, decalAt, scatter ? 1.0f : 0.0f, 30, ground);
}

void ZombieHumanAttack::OnInits(Enemy* control) {
    ZombieAttack::OnInits(control);
    // Has to follow the base call, which sets the bite reach; each life starts with the claw.
    checkRange = handCheckRange;
    allowCancle = false;
    zombieHuman = dynamic_cast<ZombieHuman*>(zControl);
}

// Once biting is enabled, a player who leaves reach breaks the attack off here, without waiting
// for the clip's end event.
void ZombieHumanAttack::OnUpdate(float /*dt*/) {
    if (!isAttack && CheckTarget())
        Attack();
    else if (allowCancle && zControl && zControl->isAttackAble && !CheckRange(checkRange))
        CancleAttack(attackRate);
}

void ZombieHumanAttack::PlaySoundAttack() {
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnceShot(AudioType::HumanBite, 1, node().position().x);
}

void ZombieHumanAttack::OnAttackDone() {
    // A biting zombie keeps biting while the player stays in reach.
    if (!zombieHuman || !zombieHuman->isTouchPlayer || !CheckRange(checkRange)) CancleAttack(attackRate);
}

void ZombieHumanAttack::OnDamePlayerByHand() {
    DamePlayerAt(handAttackPos);
}

void ZombieHumanAttack::OnAttackPlayerDead() {
    if (!attackPos) return;
    Node* mouth = attackPos;
    // The mouth is at head height: what it sheds falls onto the road at the
    // feeding zombie's own feet, not onto the wall behind.
    SpawnBloodHit(attackPos->position(), 0.1f, mouth, true, zControl ? zControl->GetNode() : nullptr);
}

// Makes the same switch as ZombieHuman::SwitchToBite, here raised by a clip.
void ZombieHumanAttack::SetMounthAttack() {
    allowCancle = true;
    checkRange = mounthCheckRange;
}

}  // namespace ll
