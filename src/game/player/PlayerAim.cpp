#include "game/player/PlayerAim.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/player/FixBreakHand.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"

namespace ll {
namespace {

float To360(float deg) {
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
}

}  // namespace

void PlayerAim::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    cachedAngle = pivolGun ? pivolGun->rotation() : 0;
    isAim = isChanging = false;
    cam = Camera::Main();
    recoil = ll::Recoil{};
}

bool PlayerAim::Frozen() const {
    if (isChanging) return true;
    auto* weapon = control ? control->GetCom<PlayerWeapon>() : nullptr;
    return weapon && weapon->Busy();
}

float PlayerAim::AimAngle(Vec2 worldPos) const {
    Vec2 d = worldPos - (pivolGun ? pivolGun->position() : node().position());
    float angle = d.Length() > 1e-5f ? std::atan2(d.y, d.x) * 180.0f / 3.14159265f : 0.0f;
    return Clamp(angle, minAngle, maxAngle);
}

void PlayerAim::RotateTowards(float z, float t) {
    if (!pivolGun) return;
    float cur = pivolGun->rotation();
    pivolGun->SetRotation(cur + DeltaAngle(cur, z) * Clamp01(t));
}

void PlayerAim::OnAim(Vec2 worldPos) {
    if (Frozen() || !pivolGun) return;
    cachedAngle = AimAngle(worldPos);
    pivolGun->SetRotation(cachedAngle);
}

void PlayerAim::OnUpdate(float dt) {
    if (Frozen() || !pivolGun) return;
    if (isAim) {
        auto* input = control ? control->GetCom<PlayerInput>() : nullptr;
        if (!input) return;
        Camera* camera = cam ? cam : Camera::Main();
        Vec2 screen = input->GetMousePos();
        Vec2 p = camera ? camera->ScreenToWorld(screen) : screen;
        Tween::Kill(pivolGun);
        cachedAngle = AimAngle(p);
        RotateTowards(cachedAngle, rotateSpeed * dt);
    } else if (recoilStr > recoil.minStr) {
        const float kick = recoilStr * recoil.angle;
        float z = To360(pivolGun->rotation()) + kick;
        // A gun already pointing high is kicked towards the ceiling, not past it.
        if (z < 180) z = std::min(z, maxRecoilAngle + kick);
        RotateTowards(z, recoil.speed * dt);
        recoilStr -= recoil.drag * dt;
    } else {
        RotateTowards(cachedAngle, recoil.speed * dt);
    }
}

void PlayerAim::Recoil(const ll::Recoil& r) {
    recoil = r;
    // The shortest way between the kicked and the resting aim, so a resting
    // aim below the horizon is measured like one above it.
    float offset = std::fabs(DeltaAngle(cachedAngle, pivolGun ? pivolGun->rotation() : cachedAngle));
    recoilStr = r.maxOffset != 0 ? r.str * (1 - offset / r.maxOffset) : r.str;
}

void PlayerAim::SetLimitAngle(float min, float max) {
    maxAngle = max;
    minAngle = min;
    cachedAngle = Clamp(cachedAngle, min, max);
    if (pivolGun) Tween::Rotate(pivolGun, cachedAngle, 0.05f);
}

void PlayerAim::OnChangeWeaponGun() {
    isChanging = true;
    if (!pivolGun) {
        isChanging = false;
        OnChangeDone();
        return;
    }
    Tween::Kill(pivolGun);
    pivolGun->SetRotation(cachedAngle + reloadAngle);
    raise_ = Tween::Rotate(pivolGun, cachedAngle, rotateSpeed)
                 .SetSpeedBased()
                 .SetUpdate(UpdateType::Fixed)
                 .OnComplete([this] {
                     isChanging = false;
                     OnChangeDone();
                 });
}

void PlayerAim::OnChangeDone() {
    auto* weapon = control ? control->GetCom<PlayerWeapon>() : nullptr;
    if (weapon && weapon->fixBreakHand) weapon->fixBreakHand->SetAllow(true);
}

void PlayerAim::OnChangeWeaponMelee(float worldRotation) {
    if (pivolGun) {
        Tween::Kill(pivolGun);
        pivolGun->SetRotation(worldRotation);
    }
    isChanging = true;
}

}  // namespace ll
