#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/enemy/boss/BossAttack.h"
#include "game/framework/PoolManager.h"

namespace ll {

class AudioSource;
class Collider2D;
class ParticleTrigger;
class ParticleSystem;

// The sprayed poison: a stream that hurts the player it touches and a puddle
// where it lands that hurts the player standing in it once per interval.
class MedicineVomit : public PoolElement {
  public:
    ParticleSystem* vomitParticle = nullptr;
    ParticleSystem* vomitRegionParticle = nullptr;
    ParticleTrigger* vomitTrigger = nullptr;
    ParticleTrigger* vomitRegionTrigger = nullptr;
    float damage = 1;
    float dps = 5.5f;
    float timeRate = 1;
    AudioSource* vomitRegionAS = nullptr;
    ClipPtr axitPool;
    float damgeRegion = 0;
    double timeHit = -1;
    bool isOutSide = true;
    bool isAxit = false;
    const void* owner = nullptr;  // the spray that spawned this life

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetDamage(float v) { damage = v; }
    void SetDps(float v) {
        dps = v;
        damgeRegion = dps * timeRate;
    }
    void SetTimeRate(float v) {
        timeRate = v;
        damgeRegion = dps * timeRate;
    }
    // Both particle systems' triggers react to this collider.
    void SetTarget(Collider2D* target);

    void VomitDamgePlayer(int inside, int outside, int enter, int exit);
    void OnVomitCollision();
    void VomitRegionDamgePlayer(int inside, int outside, int enter, int exit);
};

// The medic's special attack: a stream of poison aimed by the distance to the
// player, and a last spray where it falls.
class BossSprayPosion : public BossSpecialAttack {
  public:
    float liveTime = 6;
    Node* pos = nullptr;
    std::string vomitPre;
    float minSpeed = 5;
    float maxSpeed = 10;
    float speedRate = 1;
    ClipPtr audioClip;
    std::vector<Node*> currentVomitList;

    void OnDead() override;
    void OnClear() override;
    void SpawnVomit(float speed);
    // The stream's start speed for the player's current distance.
    float SprayStartSpeed() const;

  protected:
    void OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e) override;

  private:
    void Return(Node* vomit);
};

}  // namespace ll
