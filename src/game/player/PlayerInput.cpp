#include "game/player/PlayerInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/bomb/WeaponThrow.h"
#include "game/framework/AudioManager.h"
#include "game/item/TapTargets.h"
#include "game/player/Player.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeapon.h"
#include "game/weapon/WeaponGun.h"

namespace ll {
namespace {

void Click() {
    if (AudioManager::HasInstance()) AudioManager::Instance()->PlayOnceShot(AudioType::CLICK, 1);
}

}  // namespace

void PlayerInput::Awake() {
    camera = Camera::Main();
}

void PlayerInput::OnEnable() {
    if (!listening_) {
        InputSystem::Of(scene()).AddWorldListener(this);
        listening_ = true;
    }
}

void PlayerInput::OnDisable() {
    if (listening_) {
        InputSystem::Of(scene()).RemoveWorldListener(this);
        listening_ = false;
    }
}

void PlayerInput::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    isLeftDown = isRightDown = false;
    if (!playerAim) playerAim = player->GetCom<PlayerAim>();
    if (!playerWeapon) playerWeapon = player->GetCom<PlayerWeapon>();
    if (!playerAbility) playerAbility = player->GetCom<PlayerAbility>();
    if (!playerMovement) playerMovement = player->GetCom<PlayerMovement>();
}

bool PlayerInput::CanAct() const {
    return control && control->isActive && !control->isDead;
}

Vec2 PlayerInput::ScreenToWorld(Vec2 px) const {
    Camera* cam = camera ? camera : Camera::Main();
    return cam ? cam->ScreenToWorld(px) : px;
}

Vec2 PlayerInput::GetMousePos() const {
    if (target) {
        Camera* cam = camera ? camera : Camera::Main();
        return cam ? cam->WorldToScreen(target->position()) : target->position();
    }
    return touchPos;
}

void PlayerInput::OnUpdate(float /*dt*/) {
    // A pushed stick holds the gun on its aim every frame, as a finger that
    // keeps moving does; let go, the gun kicks and settles as under a resting finger.
    const bool stick = padAimed_;
    padAimed_ = false;
    if (!touchDown) {
        if (playerAim && (stick || padFollowing_)) {
            playerAim->isAim = stick;
            mousePos = GetMousePos();
        }
        padFollowing_ = stick;
        return;
    }
    padFollowing_ = false;
    Vec2 p = GetMousePos();
    if (playerWeapon) playerWeapon->OnRapidFire();
    if (playerAim) playerAim->isAim = stick || (p - mousePos).SqrLength() >= 1e-10f;
    mousePos = p;
}

void PlayerInput::PadAim(Vec2 dir) {
    if (!CanAct() || dir.SqrLength() < 1e-6f) return;
    padAimDir = dir.Normalized();
    touchPos = PadAimPoint();
    padAimed_ = true;
}

Vec2 PlayerInput::PadAimPoint() const {
    Vec2 from = playerAim && playerAim->pivolGun ? playerAim->pivolGun->position() : node().position();
    Camera* cam = camera ? camera : Camera::Main();
    const Vec2 world = from + padAimDir * PAD_AIM_REACH;
    return cam ? cam->WorldToScreen(world) : world;
}

void PlayerInput::LateUpdate() {
    if (!aimLine) return;
    // Only a pad needs it: a finger or the mouse shows where it aims by itself.
    auto* gun = playerWeapon ? dynamic_cast<WeaponGun*>(playerWeapon->currentWp) : nullptr;
    const bool show = gun && CanAct() && Input::lastDevice() == InputDevice::Pad && Time::timeScale > 0;
    if (!show) {
        aimLine->SetPositionCount(0);
        return;
    }
    const Vec2 from = gun->ShotOrigin();
    const Vec2 dir = gun->ShotDirection();
    aimLine->SetPositionCount(2);
    aimLine->SetPosition(0, from);
    aimLine->SetPosition(1, from + dir * std::min(AIM_LINE_LENGTH, gun->distaceShoot));
}

void PlayerInput::TouchDown(Vec2 pos) {
    if (!CanAct()) return;
    // A tap on a gift box opens the box instead of firing at it.
    if (TapTargets::TapAt(ScreenToWorld(pos))) return;
    touchPos = mousePos = pos;
    touchDown = true;
    if (playerAim) playerAim->OnAim(ScreenToWorld(GetMousePos()));
    if (playerWeapon) playerWeapon->OnFire();
}

void PlayerInput::TouchDrag(Vec2 pos) {
    if (!CanAct()) return;
    touchPos = pos;
}

void PlayerInput::TouchUp(Vec2 pos) {
    // Always processed: a finger lifted during a level change must still let go.
    touchDown = false;
    touchPos = mousePos = pos;
    if (playerAim) playerAim->isAim = false;
}

void PlayerInput::OnBtnLeftPointerDown() {
    if (isRightDown) return;
    isLeftDown = true;
    if (playerMovement) playerMovement->MoveBack();
}

void PlayerInput::OnBtnLeftPointerUp() {
    if (isRightDown) return;
    isLeftDown = false;
    if (playerMovement) playerMovement->StopMove();
}

void PlayerInput::OnBtnRightPointerDown() {
    if (isLeftDown) return;
    isRightDown = true;
    if (playerMovement) playerMovement->MoveFront();
}

void PlayerInput::OnBtnRightPointerUp() {
    if (isLeftDown) return;
    isRightDown = false;
    if (playerMovement) playerMovement->StopMove();
}

// The weapon buttons act only for a player in play, like the touch area: a
// dead player's gun lies with the ragdoll and must stay there.
void PlayerInput::OnBtnBombClick() {
    if (!CanAct()) return;
    if (playerWeapon && playerWeapon->weaponThrow) playerWeapon->weaponThrow->ThrowBomb();
    Click();
}

void PlayerInput::OnBtnBombDown() {
    if (control && CanAct()) control->ShowRangeBomb(true);
}

void PlayerInput::OnBtnBombUp() {
    if (control) control->ShowRangeBomb(false);
}

void PlayerInput::OnBtnReloadClick() {
    if (!CanAct()) return;
    if (playerWeapon) playerWeapon->ReloadWp();
    Click();
}

void PlayerInput::OnBtnChangeGunClick() {
    if (!CanAct()) return;
    if (playerWeapon) playerWeapon->ChangeGun();
    Click();
}

void PlayerInput::OnBtnMeleeClick() {
    if (!CanAct()) return;
    if (playerWeapon) playerWeapon->ChangeMelee();
    Click();
}

void PlayerInput::OnBtnAbilityClick() {
    if (!CanAct()) return;
    if (playerAbility) playerAbility->ActiveAbility();
    Click();
}

void PlayerInput::OnWorldPointerDown(const PointerEvent& e) {
    if (worldPointers) TouchDown(e.window);
}

void PlayerInput::OnWorldPointerDrag(const PointerEvent& e) {
    if (worldPointers) TouchDrag(e.window);
}

void PlayerInput::OnWorldPointerUp(const PointerEvent& e) {
    TouchUp(e.window);
}

}  // namespace ll
