#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TweenSystem.h"
#include "game/weapon/Recoil.h"
#include "game/weapon/Weapon.h"

namespace ll {

class WeaponReload;
class DropBullet;

// A gun: each shot is resolved at once with rays from the muzzle (no bullet
// objects), shows a flash and a fire line for effectTime, shakes the camera,
// kicks the aim and spends a bullet. Tap to fire, one ray per shot.
class WeaponGun : public Weapon {
  public:
    float effectTime = 0.05f;
    float distaceShoot = 10;
    float shakeStr = 0.075f;
    float maxAngle = 20;
    float minAngle = -60;
    std::string animReload;
    Node* bulletFire = nullptr;  // muzzle flash
    Node* shootTf = nullptr;     // muzzle: ray origin, its rotation the shot direction
    WeaponReload* weaponReload = nullptr;
    DropBullet* dropBullet = nullptr;
    Recoil recoil;
    uint32_t zombieLayer = 0;
    ClipPtr shotClip;
    ClipPtr changeClip;
    ClipPtr cockClip;
    bool isShowFire = false;
    // This gun's sparks of the last HIT_LIFE seconds; each returns itself.
    std::vector<Node*> hitList;
    std::vector<double> hitTimeList;  // game times
    int bulletCount = 0;
    bool isReload = false;
    float animSpeed = 1;
    Vec2 cachedLeftPos{};

    // A spark's life in game seconds.
    static constexpr float HIT_LIFE = 0.2f;
    static constexpr float SHOT_SOUND_RATE = 0.75f;

    void Awake() override;

    void OnInit(const WeaponConfig& config) override;
    void OnHand(Node* parent) override;
    void OnBackPack(Node* parent) override;
    void Reload() override;
    void FastReload() override;
    void OnFire() override;
    void OnDead() override;
    bool IsReload() const override { return isReload; }
    void OnUpdate(float dt) override;
    void ClearWp() override;

    virtual void ShowFire();
    virtual void HideFire();
    // True with bullets left; an empty magazine starts a reload instead.
    virtual bool CheckBulletCount();
    virtual void OnHitTarget(const RaycastHit2D& hit, Vec2 dir);
    virtual void SpawnHitEffect(Vec2 pos);
    // End of the reload and cocking animations.
    virtual void OnClockDone();

    void SetBulletCount(int n);
    int MaxBullet() const;
    float Rate() const;
    // Unit vector of the muzzle's facing (zero when degenerate).
    Vec2 ShotDirection() const;
    Vec2 ShotOrigin() const;
    void ClearHitList();

    // Animation events.
    void OnDropBullet();
    void PlayChangeSound();
    void PlayCockSound();
    void OnTakeMagazine();
    void OnTakeMagazineDone();
    void OnDropMagazine();
    void OnMagazineDone();

  protected:
    // Spends the bullet and shows the shot; the families order the rest.
    void OnShoot();
    void PlayShotSound();
    void KickAim();
    void ShowLine(int index, Vec2 start, Vec2 end);
    void HideLine(int index);
    // Casts one ray of the shot's length; draws line `index` to the hit or the end.
    void CastSingle(int index, Vec2 origin, Vec2 dir);
    void SpawnHitEffectScaled(Vec2 pos, float scale);
    void UpdateHud();

    TweenHandle hideFireCall_;
};

// One ray that passes through the first numberTarget body parts; ready again
// when its cocking animation ends.
class Rifle : public WeaponGun {
  public:
    int numberTarget = 3;
    std::string clockAnim = "CockRifle1";
    bool allowShoot = true;
    std::vector<Node*> targetList;

    void OnInit(const WeaponConfig& config) override;
    void OnBackPack(Node* parent) override;
    void OnFire() override;
    void ShowFire() override;
    void OnHitTarget(const RaycastHit2D& hit, Vec2 dir) override;
    void SpawnHitEffect(Vec2 pos) override;
    void OnClockDone() override;

  private:
    std::vector<RaycastHit2D> hits_;
};

// A fan: the centre ray plus extraBullet rays spread by angleRate.
class ShotGun : public WeaponGun {
  public:
    float angleRate = 5;
    std::string clockAnim;
    int extraBullet = 4;

    void OnFire() override;
    void ShowFire() override;
    void HideFire() override;
    // Offset of extra ray i (1-based) from the aim, in degrees.
    float PelletAngle(int i) const;
};

// Fires on the touch and then whenever `rate` has passed while the finger stays down.
class MachineGun : public WeaponGun {
  public:
    ClipPtr closeClip;

    void OnFire() override;
    void OnRapidFire() override;
    void OnClockDone() override;
    void PlayCloseSound();

  private:
    void Shot();
};

}  // namespace ll
