#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/zombie/ZombieComponent.h"

namespace ll {

class Collider2D;
class Rigidbody2D;
class ZombieBody;
class Bomb;
struct WeaponConfig;

// Falls a part can ask for within one frame, in rising priority.
enum class FallType { None = 0, KneelDown = 1, DownBack = 2, DownFront = 3 };

// Hit points, the rest timer after hits, the per-frame bomb record and the
// ragdoll death of a zombie.
class ZombieHealth : public ZombieComponent {
  public:
    // Room for a frame's blasts, taken when the pool builds the zombie, so
    // neither its first life nor a salvo grows the list mid-fight.
    static constexpr size_t BOMBS_A_FRAME = 16;
    ZombieHealth() { bombDamgeList.reserve(BOMBS_A_FRAME); }

    float restingTime = 2;  // set by each fall and kept across lives
    Collider2D* ground = nullptr;
    std::vector<ClipPtr> clipList;
    std::vector<Rigidbody2D*> bodyList;
    float forceFoot = 100;
    std::vector<Bomb*> bombDamgeList;
    double playerAttackTime = -1;  // game time of the last hit, -1 before any
    float currentHp = 0;

    void OnInits(Enemy* control) override;
    void OnUpdate(float dt) override;
    void OnLateUpdate(float dt) override;
    void OnClear() override;
    // Back in its pool: the corpse's settle and freeze must not reach the next life.
    void OnDisable() override;

    void SetHpRate(float rate);
    // A weapon hit on a part: starts the rest clock.
    void TakeDame(const WeaponConfig& weaponConfig, ZombieBody* body, Vec2 dir);
    // Damage by amount (fire): leaves the rest clock alone.
    void TakeDame(float damage, ZombieBody* body, Vec2 dir);
    void OnDead(ZombieBody* body, Vec2 dir);
    void AddBombDamge(Bomb* bomb);
    bool CheckBombDamge(Bomb* bomb) const;
    // The strip is solid only while something of this zombie may rest on it:
    // from a torn limb or the death until the next life.
    void HoldGround(bool hold);
    // Animation-event hook.
    void SetResetTime(float time) { restingTime = time; }

  private:
    void PlayHitSound();
    void KillSettle();
    TweenHandle settleTween;  // drag raised 2 s after death
    TweenHandle freezeTween;  // frozen 3 s after that
};

}  // namespace ll
