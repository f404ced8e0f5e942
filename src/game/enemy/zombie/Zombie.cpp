#include "game/enemy/zombie/Zombie.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/zombie/AnimationKey.h"
#include "game/enemy/zombie/ZombieAttack.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"

namespace ll {

void Zombie::OnInits() {
    // Switched off at death, the animator kept the last life's state, flags and
    // triggers; reset first, so the set-up below writes into the fresh machine.
    if (anim) anim->ResetState();
    Enemy::OnInits();
    if (anim) anim->SetEnabled(true);
    isKnockBack = false;
    if (auto* move = GetCom<EnemyMove>()) move->SetbaseSpeed(GetConfig().speed);
    if (!comingClipList.empty())
        if (auto* audio = AudioManager::Instance())
            audio->PlaySound(comingClipList[Random::Range(0, static_cast<int>(comingClipList.size()))], 1,
                             node().position().x);
}

void Zombie::FixedUpdate() {
    // A knocked-back zombie does not walk.
    if (isKnockBack) return;
    Enemy::FixedUpdate();
}

void Zombie::OnForceBackDone() {
    Enemy::OnForceBackDone();
    if (!isKnockBack) OnKnockBackDone();
}

void Zombie::OnDead() {
    Enemy::OnDead();
    if (anim) anim->SetEnabled(false);
    if (auto* gm = GameManager::Instance()) gm->OnZombieDead(this);
}

void Zombie::SetAttackAble(bool flag) {
    Enemy::SetAttackAble(flag);
    AnimBool(AnimationKey::isAttackAble, flag);
}

void Zombie::SetRate(float rate) {
    if (auto* health = GetCom<ZombieHealth>()) health->SetHpRate(rate);
}

void Zombie::OnKnockBackDone() {
    isKnockBack = false;
    ClearVelocity();
    // A push that ends mid-bite leaves the walk to the attack's own end;
    // walking now would carry the biting dog through the player.
    if (isAttackAble) return;
    if (auto* move = GetCom<EnemyMove>()) move->FollowPlayer();
}

void Zombie::KnowBack(float /*force*/) {
    if (isKnockBack || isDead) return;
    isKnockBack = true;
    if (auto* attack = GetCom<ZombieAttack>()) attack->CancleAttack(0);
    AnimTrigger(AnimationKey::knockback);
}

const EnemyConfig& Zombie::GetConfig() const {
    static const EnemyConfig none;
    if (asset) return asset->data;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Error("Zombie '{}' has no enemy asset", GetNode() ? GetNode()->name() : "");
    }
    return none;
}

void Zombie::AnimTrigger(const char* name) const {
    if (anim) anim->SetTrigger(name);
}
void Zombie::AnimResetTrigger(const char* name) const {
    if (anim) anim->ResetTrigger(name);
}
void Zombie::AnimBool(const char* name, bool value) const {
    if (anim) anim->SetBool(name, value);
}
void Zombie::AnimFloat(const char* name, float value) const {
    if (anim) anim->SetFloat(name, value);
}

void RegisterZombieAnimationEvents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Walk and knock-back.
    AnimationEvents::Register<Enemy>("SetMoveAble", &Enemy::SetMoveAble);
    AnimationEvents::Register<Zombie>("OnKnockBackDone", &Zombie::OnKnockBackDone);
    // Falls, rest, stand-up and crawl.
    AnimationEvents::Register<ZombieHuman>("OnStandUp", &ZombieHuman::OnStandUp);
    AnimationEvents::Register<ZombieHuman>("OnCrawling", &ZombieHuman::OnCrawling);
    AnimationEvents::Register<ZombieHuman>("SetTouchPlayer", &ZombieHuman::SetTouchPlayer);
    AnimationEvents::Register<ZombieHuman>("SetStand", &ZombieHuman::SetStand);
    AnimationEvents::Register<ZombieHuman>("SetResting", &ZombieHuman::SetResting);
    AnimationEvents::Register<ZombieHuman>("SetUpdateStateAnim", &ZombieHuman::SetUpdateStateAnim);
    AnimationEvents::Register<ZombieHealth>("SetResetTime", &ZombieHealth::SetResetTime);
    // Attacks.
    AnimationEvents::Register<ZombieAttack>("OnDamePlayer", &ZombieAttack::OnDamePlayer);
    AnimationEvents::Register<ZombieAttack>("PlaySoundAttack", &ZombieAttack::PlaySoundAttack);
    AnimationEvents::Register<ZombieAttack>("OnAttackDone", &ZombieAttack::OnAttackDone);
    AnimationEvents::Register<ZombieHumanAttack>("OnDamePlayerByHand",
                                                 &ZombieHumanAttack::OnDamePlayerByHand);
    AnimationEvents::Register<ZombieHumanAttack>("OnAttackPlayerDead",
                                                 &ZombieHumanAttack::OnAttackPlayerDead);
    AnimationEvents::Register<ZombieHumanAttack>("SetMounthAttack", &ZombieHumanAttack::SetMounthAttack);
    AnimationEvents::Register<ZombieVomitAttack>("Vomit", &ZombieVomitAttack::Vomit);
    AnimationEvents::Register<ZombieVomitAttack>("VomitSound", &ZombieVomitAttack::VomitSound);
    AnimationEvents::Register<ZombieVomitAttack>("VomitDone", &ZombieVomitAttack::VomitDone);
}

}  // namespace ll
