#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/body/IBody.h"
#include "game/framework/PoolManager.h"

namespace ll {

class Rigidbody2D;

// The rock a boss lifts and throws: shots chip its break value until it bursts
// into pieces, held or flying; thrown, it bursts on whatever it touches and
// hurts the player it hits.
class Rock : public PoolElement, public IBody {
  public:
    float timeAlive = 6;
    float timeExplosion = 3;
    float force = 100;
    float radius = 0.02f;
    float shakeStr = 1;
    Node* explosionPoint = nullptr;
    Rigidbody2D* r2d = nullptr;
    std::vector<Rigidbody2D*> r2dList;
    Node* objAim = nullptr;
    ClipPtr clip;
    std::vector<Vec2> cachedPosList;
    // Room for a rock's pieces when the pool builds it: its first throw,
    // mid-fight, caches them without growing.
    static constexpr size_t PIECES = 8;
    Rock() {
        cachedPosList.reserve(PIECES);
        pieceColliders_.reserve(PIECES);
    }
    bool isThorw = false;
    TweenHandle aliveTween;
    float currentForceBreak = 190;
    float damge = 1;
    bool isExplosion = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Thorw(Vec2 force);
    void Explosion();
    void TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) override;
    Node* GetControl() override { return GetNode(); }
    void SetForce(float v) { currentForceBreak = v; }
    void SetDamage(float v) { damge = v; }

    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void ReturnLater(float seconds);
    TweenHandle explosionTween_;
    std::vector<Collider2D*> pieceColliders_;
};

}  // namespace ll
