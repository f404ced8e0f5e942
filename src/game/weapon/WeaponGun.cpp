#include "game/weapon/WeaponGun.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/enemy/body/IBody.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/weapon/DropBullet.h"
#include "game/weapon/WeaponLinks.h"
#include "game/weapon/WeaponReload.h"

namespace ll {

namespace {

Vec2 NormalizedOrZero(Vec2 v) {
    float l = v.Length();
    return l <= 1e-5f ? Vec2{} : v / l;
}

}  // namespace

void WeaponGun::Awake() {
    if (leftPos) cachedLeftPos = leftPos->localPosition();
    // Sparks live 0.2 s; even the machine gun's fastest cadence keeps a handful.
    hitList.reserve(32);
    hitTimeList.reserve(32);
}

int WeaponGun::MaxBullet() const {
    return weaponConfig.gunConfig ? weaponConfig.gunConfig->maxBullet : 0;
}
float WeaponGun::Rate() const {
    return weaponConfig.gunConfig ? weaponConfig.gunConfig->rate : 0;
}

Vec2 WeaponGun::ShotOrigin() const {
    return shootTf ? shootTf->position() : node().position();
}

Vec2 WeaponGun::ShotDirection() const {
    float deg = shootTf ? shootTf->rotation() : node().rotation();
    return NormalizedOrZero(Vec2::Right().Rotated(deg));
}

void WeaponGun::OnInit(const WeaponConfig& config) {
    Weapon::OnInit(config);
    if (bulletFire) bulletFire->SetActive(false);
    isShowFire = false;
    if (weaponReload) weaponReload->OnInit(this);
    if (dropBullet) dropBullet->weapon = this;
    isReload = false;
    ClearHitList();
    SetBulletCount(MaxBullet());
    // A gun that died mid-reload went back to its pool with its animator frozen
    // for the magazine; animSpeed still holds the speed from before the freeze.
    if (anim) anim->speed = animSpeed;
}

void WeaponGun::UpdateHud() {
    int max = MaxBullet();
    float spent = max > 0 ? 1.0f - static_cast<float>(bulletCount) / static_cast<float>(max) : 1.0f;
    WeaponLinks::UpdateBullet(spent, bulletCount);
}

void WeaponGun::SetBulletCount(int n) {
    bulletCount = n;
    UpdateHud();
}

void WeaponGun::OnHand(Node* parent) {
    hideFireCall_.Kill();
    Weapon::OnHand(parent);
    UpdateHud();
    WeaponLinks::AimSetLimitAngle(control, minAngle, maxAngle);
}

void WeaponGun::OnBackPack(Node* parent) {
    Weapon::OnBackPack(parent);
    if (isShowFire) {
        // Real time, so a gun put away during a pause still loses its flash.
        hideFireCall_.Kill();
        hideFireCall_ = Tween::DelayedCall(
                            effectTime, [this] { HideFire(); }, &scene())
                            .SetUpdate(UpdateType::Real);
        hideFireCall_.SetLink(GetNode());
    }
}

void WeaponGun::ClearWp() {
    isReload = false;
    if (leftPos) {
        Tween::Kill(leftPos);
        leftPos->SetLocalPosition(cachedLeftPos);
    }
    if (anim) anim->speed = animSpeed;
    // A reload cut short would leave the fresh magazine in the hand.
    if (weaponReload) weaponReload->Clear();
}

void WeaponGun::Reload() {
    if (isReload) return;
    isReload = true;
    if (anim && anim->controller() && !animReload.empty()) anim->Play(animReload);
}

void WeaponGun::FastReload() {
    SetBulletCount(MaxBullet());
}

bool WeaponGun::CheckBulletCount() {
    if (bulletCount > 0) return true;
    Reload();
    return false;
}

void WeaponGun::OnFire() {
    if (isReload || !CheckBulletCount()) return;
    if (Time::time - timeAttack < Rate()) return;
    Weapon::OnFire();
    OnShoot();
    if (dropBullet) dropBullet->OnDrop();
    KickAim();
    PlayShotSound();
}

void WeaponGun::OnShoot() {
    ShowFire();
    SetBulletCount(bulletCount - 1);
    WeaponLinks::ShotFired();
    WeaponLinks::CameraShake(effectTime, shakeStr);
}

void WeaponGun::KickAim() {
    WeaponLinks::AimRecoil(control, recoil);
}

void WeaponGun::PlayShotSound() {
    if (shotClip) AudioManager::Instance()->PlaySound(shotClip, SHOT_SOUND_RATE, node().position().x);
}

void WeaponGun::ShowLine(int index, Vec2 start, Vec2 end) {
    WeaponLinks::ShowLine(control, index, start, end);
}
void WeaponGun::HideLine(int index) {
    WeaponLinks::HideLine(control, index);
}

void WeaponGun::CastSingle(int index, Vec2 origin, Vec2 dir) {
    Vec2 end = origin + dir * distaceShoot;
    if (dir.SqrLength() > 0) {
        RaycastHit2D hit = Physics2D::Raycast(origin, dir, distaceShoot, zombieLayer);
        if (hit.collider) {
            OnHitTarget(hit, dir);
            end = hit.point;
        }
    }
    ShowLine(index, origin, end);
}

void WeaponGun::ShowFire() {
    isShowFire = true;
    if (bulletFire) bulletFire->SetActive(true);
    CastSingle(0, ShotOrigin(), ShotDirection());
}

void WeaponGun::HideFire() {
    isShowFire = false;
    if (bulletFire) bulletFire->SetActive(false);
    HideLine(0);
}

void WeaponGun::OnHitTarget(const RaycastHit2D& hit, Vec2 dir) {
    if (!hit.collider) return;
    IBody* body = hit.collider->node().GetComponent<IBody>();
    if (!body) return;
    SpawnHitEffect(hit.point);
    body->TakeDame(weaponConfig, dir);
}

void WeaponGun::SpawnHitEffect(Vec2 pos) {
    SpawnHitEffectScaled(pos, 0.1f);
}

void WeaponGun::SpawnHitEffectScaled(Vec2 pos, float scale) {
    // In the level's effect container with a life of its own, so it goes back
    // whether or not this gun is still in hand, and a level clear takes it.
    Node* fx =
        PoolManager::Instance()->SpawnObject(PoolType::BulletHit, pos, 0, WeaponLinks::EffectContainer());
    if (!fx) return;
    fx->SetLocalScale({scale, scale});
    EffectLife::Start(fx, HIT_LIFE);
    hitList.push_back(fx);
    hitTimeList.push_back(Time::time);
}

void WeaponGun::ClearHitList() {
    for (size_t i = hitList.size(); i-- > 0;) {
        if (Time::time - hitTimeList[i] > HIT_LIFE) {
            hitList.erase(hitList.begin() + static_cast<std::ptrdiff_t>(i));
            hitTimeList.erase(hitTimeList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void WeaponGun::OnUpdate(float /*dt*/) {
    if (isShowFire && Time::time - timeAttack >= effectTime) HideFire();
    ClearHitList();
}

void WeaponGun::OnClockDone() {
    if (!isReload) return;
    isReload = false;
    if (weaponReload) weaponReload->ClockDone();
    SetBulletCount(MaxBullet());
}

void WeaponGun::OnDead() {
    Weapon::OnDead();
    if (anim && anim->controller()) anim->SetTrigger("dropdown");
}

void WeaponGun::OnDropBullet() {
    if (dropBullet) dropBullet->OnDrop();
}

void WeaponGun::PlayChangeSound() {
    if (changeClip) AudioManager::Instance()->PlaySound(changeClip, 1, node().position().x);
}

void WeaponGun::PlayCockSound() {
    if (cockClip) AudioManager::Instance()->PlaySound(cockClip, 1, node().position().x);
}

void WeaponGun::OnTakeMagazine() {
    if (anim) {
        animSpeed = anim->speed;
        anim->speed = 0;
    }
    if (!weaponReload) {
        OnTakeMagazineDone();
        return;
    }
    weaponReload->TakeMagazine();
    TweenHandle trip =
        WeaponLinks::MoveManagerHolder(control, leftPos, weaponReload->objMagazine_1,
                                       weaponReload->timeTakeManazine, [this] { OnTakeMagazineDone(); });
    // Without a slot component to carry the hand, the reload must not stay frozen.
    if (!trip) OnTakeMagazineDone();
}

void WeaponGun::OnTakeMagazineDone() {
    if (anim) anim->speed = animSpeed;
}

void WeaponGun::OnDropMagazine() {
    if (weaponReload) weaponReload->DropMagazine();
}

void WeaponGun::OnMagazineDone() {
    if (weaponReload) weaponReload->MagazineDone();
}

// ---- Rifle ----

void Rifle::OnInit(const WeaponConfig& config) {
    WeaponGun::OnInit(config);
    allowShoot = true;
    targetList.reserve(static_cast<size_t>(numberTarget > 0 ? numberTarget : 0));
    hits_.reserve(16);
}

void Rifle::OnBackPack(Node* parent) {
    WeaponGun::OnBackPack(parent);
    allowShoot = true;
}

void Rifle::OnFire() {
    if (isReload || !CheckBulletCount()) return;
    if (!allowShoot) return;
    allowShoot = false;
    Weapon::OnFire();
    OnShoot();
    KickAim();
    if (anim && anim->controller()) anim->Play(clockAnim);
    PlayShotSound();
}

void Rifle::ShowFire() {
    isShowFire = true;
    if (bulletFire) bulletFire->SetActive(true);
    Vec2 origin = ShotOrigin();
    Vec2 dir = ShotDirection();
    hits_.clear();
    if (dir.SqrLength() > 0) Physics2D::RaycastAll(origin, dir, distaceShoot, hits_, zombieLayer, false);
    targetList.clear();
    for (const RaycastHit2D& hit : hits_)
        if (hit.collider) OnHitTarget(hit, dir);
    ShowLine(0, origin, origin + dir * distaceShoot);
}

void Rifle::OnHitTarget(const RaycastHit2D& hit, Vec2 dir) {
    IBody* body = hit.collider ? hit.collider->node().GetComponent<IBody>() : nullptr;
    if (!body) return;
    if (static_cast<int>(targetList.size()) >= numberTarget) return;
    Node* target = body->GetControl();
    for (Node* n : targetList)
        if (n == target) return;
    SpawnHitEffect(hit.point);
    targetList.push_back(target);
    body->TakeDame(weaponConfig, dir);
}

void Rifle::SpawnHitEffect(Vec2 pos) {
    SpawnHitEffectScaled(pos, 0.25f);
}

void Rifle::OnClockDone() {
    WeaponGun::OnClockDone();
    allowShoot = true;
}

// ---- ShotGun ----

float ShotGun::PelletAngle(int i) const {
    return angleRate * static_cast<float>(i - extraBullet / 2);
}

void ShotGun::OnFire() {
    if (isReload || !CheckBulletCount()) return;
    if (Time::time - timeAttack < Rate()) return;
    Weapon::OnFire();
    OnShoot();
    KickAim();
    if (anim && anim->controller() && !clockAnim.empty()) anim->Play(clockAnim);
    PlayShotSound();
}

void ShotGun::ShowFire() {
    WeaponGun::ShowFire();
    Vec2 origin = ShotOrigin();
    float deg = shootTf ? shootTf->rotation() : node().rotation();
    Vec2 raw = Vec2::Right().Rotated(deg);
    for (int i = 1; i <= extraBullet; ++i)
        CastSingle(i, origin, NormalizedOrZero(raw.Rotated(PelletAngle(i))));
}

void ShotGun::HideFire() {
    WeaponGun::HideFire();
    for (int i = 1; i <= extraBullet; ++i) HideLine(i);
}

// ---- MachineGun ----

void MachineGun::OnFire() {
    if (isReload || !CheckBulletCount()) return;
    if (Time::time - timeAttack < Rate()) return;
    Weapon::OnFire();
    Shot();
}

void MachineGun::Shot() {
    KickAim();
    OnShoot();
    if (dropBullet) dropBullet->OnDrop();
    PlayShotSound();
}

void MachineGun::OnRapidFire() {
    if (isReload || !CheckBulletCount()) return;
    const double rate = Rate();
    const double now = Time::time;
    // Shots fall due every `rate` from the last one, not on the first frame
    // after it, so the cadence holds at any frame rate; a long frame fires
    // each shot that fell due in it. Catching up never reaches back before
    // this frame began: time spent reloading, switching or with the trigger
    // up gives no burst (a new press fires at once and restarts the count).
    double due = std::max(static_cast<double>(timeAttack) + rate, now - Time::deltaTime);
    if (!(rate > 0)) due = now;
    while (due <= now) {
        if (isReload || !CheckBulletCount()) return;
        timeAttack = static_cast<decltype(timeAttack)>(due);
        Shot();
        if (!(rate > 0)) return;
        due += rate;
    }
}

void MachineGun::OnClockDone() {
    WeaponGun::OnClockDone();
    WeaponLinks::SetHandWatch(control, true);
}

void MachineGun::PlayCloseSound() {
    if (closeClip) AudioManager::Instance()->PlaySound(closeClip, 1, node().position().x);
}

}  // namespace ll
