/*
 * Sprays a pooled stream towards the player as a special attack and lets its particles do the
 * damage. The clip's action event spawns a MedicineVomit with a start speed fitted to the
 * distance, and its actionDone event ends the attack. The spray then works by itself through
 * particle callbacks: the stream hurts the player and lays a puddle where it lands, and the puddle
 * hurts at intervals. BossSprayPosion lists the sprays it has out and returns them after liveTime
 * or on a clear.
 */
#include "game/enemy/boss/BossSprayPosion.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/enemy/boss/BossBase.h"
#include "game/framework/AudioManager.h"
#include "game/helper/ParticleTrigger.h"
#include "game/player/Player.h"

namespace ll {

// ---- MedicineVomit ----

void MedicineVomit::Awake() {
    timeHit = -1;
    if (vomitRegionAS && AudioManager::HasInstance()) AudioManager::Instance()->AddAudioSound(vomitRegionAS);
    if (vomitTrigger) {
        // Assigned rather than added, so each trigger has a single handler.
        vomitTrigger->collisionEvent = [this] { OnVomitCollision(); };
        vomitTrigger->triggerEvent = [this](int in, int out, int en, int ex) {
            VomitDamgePlayer(in, out, en, ex);
        };
    }
    if (vomitRegionTrigger)
        vomitRegionTrigger->triggerEvent = [this](int in, int out, int en, int ex) {
            VomitRegionDamgePlayer(in, out, en, ex);
        };
}

void MedicineVomit::OnEnable() {
    isOutSide = true;
    isAxit = false;
    // A pooled spray starts clean: no stream or puddle of its last life.
    if (vomitParticle) {
        vomitParticle->Clear();
        vomitParticle->Play();
    }
    if (vomitRegionParticle) vomitRegionParticle->Stop(true);
    if (AudioManager::HasInstance() && axitPool)
        AudioManager::Instance()->PlaySound(axitPool, 1, node().position().x);
}

void MedicineVomit::OnDisable() {
    if (vomitRegionAS) vomitRegionAS->Stop();
    if (vomitParticle) vomitParticle->Stop(true);
    if (vomitRegionParticle) vomitRegionParticle->Stop(true);
    PoolElement::OnDisable();
}

// PlayerOf reads the collider back from the trigger to find whom to hurt, so a null target hurts
// nobody.
void MedicineVomit::SetTarget(Collider2D* target) {
    if (vomitTrigger) vomitTrigger->SetTrigger(target);
    if (vomitRegionTrigger) vomitRegionTrigger->SetTrigger(target);
}

namespace {
Player* PlayerOf(const ParticleTrigger* trigger) {
    Collider2D* c = trigger ? trigger->GetTrigger() : nullptr;
    return c ? c->node().GetComponentInParent<Player>() : nullptr;
}
}  // namespace

void MedicineVomit::VomitDamgePlayer(int /*inside*/, int /*outside*/, int /*enter*/, int /*exit*/) {
    // There is no timer here, unlike in the puddle: each callback deals the full damage once,
    // whatever the particle counts say.
    if (Player* player = PlayerOf(vomitTrigger)) BossLinks::HurtPlayer(player, damage);
}

void MedicineVomit::OnVomitCollision() {
    // The puddle spreads where the stream lands.
    if (vomitRegionParticle && vomitParticle) {
        Node& puddle = vomitRegionParticle->node();
        puddle.SetPosition(vomitParticle->lastCollisionPoint);
        puddle.SetRotation(0);
        if (!vomitRegionParticle->isPlaying()) vomitRegionParticle->Play();
    }
    // The puddle moves with each collision, but this sound plays only at the first one after
    // OnEnable has reset the flag.
    if (isAxit) return;
    isAxit = true;
    BossLinks::Play(axitPool, 1, node().position().x);
}

void MedicineVomit::VomitRegionDamgePlayer(int inside, int /*outside*/, int /*enter*/, int exit) {
    // With no particle inside there is no damage, and the loop is silenced only when exit shows
    // that some have just left.
    if (inside <= 0) {
        if (exit > 0) {
            isOutSide = true;
            if (vomitRegionAS) vomitRegionAS->Stop();
        }
        return;
    }
    // Starts the sound on the step from outside to inside, so later callbacks do not restart it.
    if (isOutSide) {
        if (vomitRegionAS) vomitRegionAS->Play();
        isOutSide = false;
    }
    // A negative timeHit means no hit yet, so the first contact hurts at once. With a timeRate of
    // 1, a hit at 10.0 blocks further ones until 11.0, and a contact at exactly 11.0 counts.
    if (timeHit >= 0 && Time::time - timeHit < timeRate) return;
    timeHit = Time::time;
    if (Player* player = PlayerOf(vomitRegionTrigger)) BossLinks::HurtPlayer(player, damgeRegion);
}

// ---- BossSprayPosion ----

float BossSprayPosion::SprayStartSpeed() const {
    Player* player = eControl ? eControl->target : nullptr;
    float from = pos ? pos->position().x : (eControl ? eControl->node().position().x : 0);
    float dx = player ? std::fabs(player->node().position().x - from) : 0;
    // With a speedRate of 2 and limits of 3 and 7, a player 4 away gives 8, cut to 7. Without a
    // player the distance is 0 and the speed is the lower limit, provided that is not negative.
    // std::clamp needs minSpeed to be no greater than maxSpeed.
    return std::clamp(speedRate * dx, minSpeed, maxSpeed);
}

void BossSprayPosion::OnSkeletonEvent(const TrackEntry& /*entry*/, const SkeletonEvent& e) {
    if (!bControl || bControl->isDead) return;
    if (e.name == action) {
        SpawnVomit(SprayStartSpeed());
        BossLinks::Play(audioClip, 1, node().position().x);
    } else if (e.name == actionDone) {
        EndSpecialAttack();
    }
}

void BossSprayPosion::SpawnVomit(float speed) {
    auto* pm = PoolManager::HasInstance() ? PoolManager::Instance() : nullptr;
    if (!pm || vomitPre.empty()) return;
    Vec2 at = pos ? pos->position() : node().position();
    float rot = pos ? pos->rotation() : 0;
    Node* n = pm->SpawnObject(vomitPre, at, rot, BossLinks::EffectParent());
    auto* vomit = n ? n->GetComponent<MedicineVomit>() : nullptr;
    if (!vomit) {
        // An object without the component could not pass the owner test in Return, so it goes back
        // to the pool here.
        if (n) pm->DespawnObject(n);
        return;
    }
    // Return compares this mark, so a spray that now belongs to another boss is left alone.
    vomit->owner = this;
    Player* player = eControl ? eControl->target : nullptr;
    vomit->SetTarget(player ? player->node().GetComponent<Collider2D>() : nullptr);
    const BossConfig& c = bControl->config;
    vomit->SetDamage(c.GetValue(SkillDataType::Damage, 1));
    vomit->SetDps(c.GetValue(SkillDataType::Dps, 5.5f));
    vomit->SetTimeRate(c.GetValue(SkillDataType::TimeRate, 1));
    // Awake does not run again for a reused object, so the mark for no hit yet is set at each
    // spawn.
    vomit->timeHit = -1;
    if (vomit->vomitParticle) vomit->vomitParticle->startSpeed = RangeF(speed);
    // Counts in real time, so a change in the speed of game time does not alter the spray's life.
    // The activeSelf test skips a spray that has already gone back.
    Tween::DelayedCall(
        liveTime,
        [this, n] {
            if (n->activeSelf()) Return(n);
        },
        &scene())
        .SetUpdate(UpdateType::Real)
        .SetLink(n);
    currentVomitList.push_back(n);
}

// Takes the node off the list first, whether or not it is then despawned. The loop in OnClear
// relies on this: each call shortens the list by one, so the loop ends.
void BossSprayPosion::Return(Node* n) {
    auto it = std::find(currentVomitList.begin(), currentVomitList.end(), n);
    if (it != currentVomitList.end()) {
        *it = currentVomitList.back();
        // The last entry was copied into the gap, so dropping the end loses no other spray; the
        // list's order carries no meaning.
        currentVomitList.pop_back();
    }
    auto* vomit = n->GetComponent<MedicineVomit>();
    // Only a spray of this boss's own that is still out goes back.
    if (vomit && vomit->owner == this && n->activeSelf() && PoolManager::HasInstance())
        PoolManager::Instance()->DespawnObject(n);
}

void BossSprayPosion::OnDead() {
    // Spawned directly, because OnSkeletonEvent ignores events once the boss is dead. The 0 also
    // bypasses the limits in SprayStartSpeed, so the particles get no start speed.
    SpawnVomit(0);
}

void BossSprayPosion::OnClear() {
    BossSpecialAttack::OnClear();
    while (!currentVomitList.empty()) Return(currentVomitList.back());
}

}  // namespace ll
