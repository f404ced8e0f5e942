/*
 * Turns hits into lost hit points and times what follows them: the rest after a weapon hit and the
 * settling of a corpse. Both TakeDame overloads lower currentHp and call OnDead at zero or below,
 * which returns early if the zombie is already dead. OnUpdate tells the zombie when its rest is
 * over. The two delayed corpse steps capture this object, so starting a life, clearing and
 * disabling all kill them.
 */
#include "game/enemy/zombie/ZombieHealth.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/framework/AudioManager.h"

namespace ll {

void ZombieHealth::OnInits(Enemy* control) {
    ZombieComponent::OnInits(control);
    KillSettle();
    currentHp = zControl ? static_cast<float>(zControl->GetConfig().hp) : 0;
    playerAttackTime = -1;
    bombDamgeList.clear();
    // A whole living zombie has nothing of its own to hold up; its strip would
    // only be found against every part of the crowd near it, step after step.
    HoldGround(false);
}

void ZombieHealth::HoldGround(bool hold) {
    // A zombie may have no strip; the call then does nothing.
    if (ground) ground->SetEnabled(hold);
}

// Every weapon hit restarts the wait: with restingTime 2 and hits at 10 and 11.5 seconds, the rest
// ends just after 13.5.
void ZombieHealth::OnUpdate(float /*dt*/) {
    // The clock starts at the first hit; -1 means no rest is pending.
    if (playerAttackTime >= 0 && Time::time - playerAttackTime > restingTime) {
        playerAttackTime = -1;
        if (zControl) zControl->OnRestingDone();
    }
}

void ZombieHealth::OnLateUpdate(float /*dt*/) {
    // Emptied late in the frame, so a bomb recorded during the updates can still be found by
    // CheckBombDamge until then.
    bombDamgeList.clear();
}

void ZombieHealth::OnClear() {
    KillSettle();
}

void ZombieHealth::OnDisable() {
    KillSettle();
}

// The rate is a share of the configured maximum, not of what is left: 0.5 on 80 hit points gives
// 40.
void ZombieHealth::SetHpRate(float rate) {
    currentHp = zControl ? zControl->GetConfig().hp * rate : 0;
}

void ZombieHealth::TakeDame(const WeaponConfig& weaponConfig, ZombieBody* body, Vec2 dir) {
    playerAttackTime = Time::time;
    // A hit without a part counts at the plain weapon damage.
    currentHp -= weaponConfig.damage * (body ? body->dameRate : 1.0f);
    if (currentHp <= 0) OnDead(body, dir);
    PlayHitSound();
}

void ZombieHealth::TakeDame(float damage, ZombieBody* body, Vec2 dir) {
    currentHp -= damage;
    if (currentHp <= 0) OnDead(body, dir);
    PlayHitSound();
}

// The order matters for the parts: the one that was hit breaks off along dir before every part in
// the list gets its own OnDead. A zombie without a skin skips the breaking and settling but still
// gets the push on its bodies.
void ZombieHealth::OnDead(ZombieBody* body, Vec2 dir) {
    if (!zControl || zControl->isDead) return;
    // The loose parts need the strip to come to rest on.
    HoldGround(true);
    zControl->OnDead();
    if (auto* skin = zControl->GetCom<ZombieSkin>()) {
        if (body) body->ForceBreak(dir);
        for (ZombieBody* part : skin->bodyList) part->OnDead();
        // The corpse settles, then freezes; the parts are read when each step comes.
        KillSettle();
        // Both delays count from the death, so the parts slow down at 2 seconds and their bodies
        // are switched off at 5.
        settleTween = Tween::DelayedCall(
                          2,
                          [this] {
                              if (auto* s = zControl->GetCom<ZombieSkin>())
                                  for (ZombieBody* part : s->bodyList) part->IncreaseDrag();
                          },
                          &scene())
                          .SetLink(GetNode());
        freezeTween = Tween::DelayedCall(
                          5,
                          [this] {
                              if (auto* s = zControl->GetCom<ZombieSkin>())
                                  for (ZombieBody* part : s->bodyList) part->DisableR2d();
                          },
                          &scene())
                          .SetLink(GetNode());
    }
    // Pushes the listed bodies straight down with forceFoot.
    for (Rigidbody2D* rb : bodyList)
        if (rb) rb->AddForce({0, -forceFoot}, ForceMode2D::Force);
}

void ZombieHealth::AddBombDamge(Bomb* bomb) {
    bombDamgeList.push_back(bomb);
}

bool ZombieHealth::CheckBombDamge(Bomb* bomb) const {
    for (Bomb* b : bombDamgeList)
        if (b == bomb) return true;
    return false;
}

void ZombieHealth::PlayHitSound() {
    // An empty list would leave no valid index to draw.
    if (clipList.empty()) return;
    if (auto* audio = AudioManager::Instance())
        audio->PlaySound(clipList[Random::Range(0, static_cast<int>(clipList.size()))], 0.75f,
                         node().position().x);
}

// Handles are reset after the kill, so calling this again, or before any death, does no harm.
void ZombieHealth::KillSettle() {
    settleTween.Kill();
    settleTween = {};
    freezeTween.Kill();
    freezeTween = {};
}

}  // namespace ll
