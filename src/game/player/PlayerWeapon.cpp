/*
 * Spawns the saved guns and melee weapon from the pool, parks them on the body and puts one in the
 * player's hands. InitWeapon is the centre: it clears the old set, spawns the new one and draws
 * the first filled slot. Fire, rapid fire and reload go to currentWp and do nothing while the
 * throwable launcher is active. Switches go through SetWp or SetWpMelee, which share managerTween
 * with the reload's hand trip, so a switch cancels a trip still running.
 */
#include "game/player/PlayerWeapon.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/bomb/WeaponThrow.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/player/FixBreakHand.h"
#include "game/player/Player.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ScreenInGame.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"

namespace ll {
namespace {

Node* NodeOf(Rigidbody2D* body) {
    return body ? body->GetNode() : nullptr;
}

}  // namespace

void PlayerWeapon::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    InitWeapon();
}

void PlayerWeapon::OnStartLevel() {
    isWin = false;
    InitWeapon();
    if (weaponThrow) weaponThrow->OnStart();
    ResetHudCooldowns();
}

void PlayerWeapon::ResetHudCooldowns() {
    if (!UIManager::HasInstance()) return;
    if (auto* screen = UIManager::Instance()->GetScreen<ScreenInGame>()) screen->ResetCd();
}

bool PlayerWeapon::Busy() const {
    return weaponThrow && weaponThrow->isActive;
}

// Null and a weapon in neither gun slot both get the melee holder, so a gun must already be stored
// in wp1 or wp2 when its place is asked for.
Node* PlayerWeapon::GetHolder(const Weapon* weapon) const {
    if (weapon && weapon == wp1) return primaryWpTf;
    if (weapon && weapon == wp2) return seconWpTf;
    return meleeWpTf;
}

// None means an empty slot and returns null without a log; a missing config or a template with no
// Weapon is logged as an error. A node spawned without a Weapon goes straight back to the pool,
// since no slot would hold it for ClearWp to return.
Weapon* PlayerWeapon::SpawnWeapon(WeaponType type, const WeaponAsset& asset) {
    if (type == WeaponType::None) return nullptr;
    const WeaponConfig* config = asset.GetConfig(type);
    if (!config) {
        Log::Error("PlayerWeapon: no weapon config for {}", ToName(type));
        return nullptr;
    }
    Node* n = PoolManager::Instance()->SpawnObject(config->weaponPf);
    Weapon* weapon = n ? n->GetComponent<Weapon>() : nullptr;
    if (!weapon) {
        Log::Error("PlayerWeapon: template {} has no weapon", config->weaponPf);
        if (n) PoolManager::Instance()->DespawnObject(n);
        return nullptr;
    }
    weapon->OnInit(*config);
    return weapon;
}

// Forgets currentWp along with the slots, so the next SetWp sees no previous weapon to put on the
// back. With no pool manager the pointers are still dropped.
void PlayerWeapon::ClearWp() {
    Weapon* slots[] = {wp1, wp2, wpMelee};
    for (Weapon* w : slots) {
        if (!w) continue;
        w->ClearWp();
        if (PoolManager::HasInstance()) PoolManager::Instance()->DespawnObject(w->GetNode());
    }
    wp1 = wp2 = nullptr;
    wpMelee = nullptr;
    currentWp = nullptr;
}

// Runs at init and again at level start, so it first returns what the last call spawned. Without
// saved data or the weapon asset the slots stay null and nothing is drawn.
void PlayerWeapon::InitWeapon() {
    ClearWp();
    DataPlayer* data = DataManager::HasInstance() ? DataManager::Instance()->GetData<DataPlayer>() : nullptr;
    const WeaponAsset* asset =
        DataManager::HasInstance() ? DataManager::Instance()->GetAsset<WeaponAsset>() : nullptr;
    if (data && asset) {
        auto gun = [&](WeaponType type) -> WeaponGun* {
            auto* w = dynamic_cast<WeaponGun*>(SpawnWeapon(type, *asset));
            if (!w) return nullptr;
            w->SetControl(control);
            // The trial bonus follows the trial type, so it lands on whichever
            // slot holds it (the trial is saved into slot 1).
            if (type != WeaponType::None && type == wpTestPlus) w->BonusDame(dameWPTestPlus);
            return w;
        };
        wp1 = gun(data->GetWP1());
        wp2 = gun(data->GetWP2());
        wpMelee = dynamic_cast<WeaponMelee*>(SpawnWeapon(data->GetWpMelee(), *asset));
        if (wpMelee) wpMelee->SetControl(control);
    }
    // The whole set goes to its holders first, then one weapon is taken into the hands. With slot
    // 1 empty and slot 2 filled, the level starts with wp2 drawn; melee is drawn only when both
    // gun slots are empty.
    Weapon* slots[] = {wp1, wp2, wpMelee};
    for (Weapon* w : slots)
        if (w) w->OnBackPack(GetHolder(w));

    if (wp1) {
        SetWp(wp1, gunPivot, changeSpeed);
    } else if (wp2) {
        SetWp(wp2, gunPivot, changeSpeed);
    } else if (wpMelee) {
        SetWp(wpMelee, meleePivol, changeSpeed);
    }
    ShowHands(true);
    if (auto* aim = control ? control->GetCom<PlayerAim>() : nullptr) aim->isChanging = false;
}

void PlayerWeapon::ShowHands(bool show) {
    if (Node* n = NodeOf(playerLeftHand)) n->SetActive(show);
    if (Node* n = NodeOf(playerRightHand)) n->SetActive(show);
}

void PlayerWeapon::StopHands() {
    if (Node* n = NodeOf(playerLeftHand)) Tween::Kill(n);
    if (Node* n = NodeOf(playerRightHand)) Tween::Kill(n);
}

// The weapon must not be null. The old one is sent to its holder only if it differs: drawing the
// weapon already held would otherwise put it on the back right after OnHand.
void PlayerWeapon::SetWp(Weapon* weapon, Node* pivot, float speed) {
    managerTween.Kill();
    if (fixBreakHand) fixBreakHand->allowCheck = false;
    Weapon* previous = currentWp;
    currentWp = weapon;
    StopHands();
    weapon->OnHand(pivot);
    weapon->SetHand(NodeOf(playerLeftHand), NodeOf(playerRightHand), speed);
    if (previous && previous != weapon) previous->OnBackPack(GetHolder(previous));
    if (auto* move = control ? control->GetCom<PlayerMovement>() : nullptr)
        move->speedRate = weapon->weaponConfig.moveRate;
}

void PlayerWeapon::SetWpMelee(Weapon* weapon, Node* pivot, float speed) {
    managerTween.Kill();
    if (fixBreakHand) fixBreakHand->allowCheck = false;
    Weapon* previous = currentWp;
    currentWp = weapon;
    StopHands();
    Node* left = NodeOf(playerLeftHand);
    Node* right = NodeOf(playerRightHand);
    // Both hands travel to the melee holder, or to the player's own node when there is none. The
    // tweens are speed based, so at speed 4 a hand 2 units away takes half a second.
    const Vec2 reach = meleeWpTf ? meleeWpTf->position() : node().position();
    if (left) {
        left->SetParent(GetNode(), true);
        Tween::Move(left, reach, speed).SetSpeedBased().SetUpdate(UpdateType::Fixed);
    }
    // Runs when the right hand arrives, after this function has returned, so it captures by value.
    // Without a right hand there is no tween to wait for and it runs at once.
    auto take = [this, weapon, pivot, left, right, speed] {
        weapon->OnHand(pivot);
        weapon->SetHand(left, right, speed);
    };
    if (right) {
        right->SetParent(GetNode(), true);
        Tween::Move(right, reach, speed).SetSpeedBased().SetUpdate(UpdateType::Fixed).OnComplete(take);
    } else {
        take();
    }
    if (previous && previous != weapon) previous->OnBackPack(GetHolder(previous));
}

void PlayerWeapon::OnLateUpdate(float dt) {
    if (currentWp) currentWp->OnUpdate(dt);
}

void PlayerWeapon::OnFire() {
    if (!Busy() && currentWp) currentWp->OnFire();
}

void PlayerWeapon::OnRapidFire() {
    if (!Busy() && currentWp) currentWp->OnRapidFire();
}

void PlayerWeapon::ReloadWp() {
    if (!Busy() && currentWp) currentWp->Reload();
}

// Unlike ReloadWp this ignores Busy and ends the launcher's active state itself, so fire and
// reload are open again afterwards.
void PlayerWeapon::FastReloadWp() {
    if (currentWp) currentWp->FastReload();
    if (weaponThrow) weaponThrow->isActive = false;
    ResetHudCooldowns();
}

// Slot 1 in hand leads to slot 2; anything else leads to slot 1. An empty target slot leaves the
// weapon in hand as it is.
void PlayerWeapon::ChangeGun() {
    if (Busy() || isWin) return;
    WeaponGun* target = currentWp && currentWp == wp1 ? wp2 : wp1;
    if (!target) return;
    if (auto* aim = control ? control->GetCom<PlayerAim>() : nullptr) aim->OnChangeWeaponGun();
    SetWp(target, gunPivot, changeSpeed);
}

void PlayerWeapon::ChangeMelee() {
    if (Busy() || !wpMelee || currentWp == wpMelee) return;
    if (auto* aim = control ? control->GetCom<PlayerAim>() : nullptr)
        aim->OnChangeWeaponMelee(meleePivol ? meleePivol->rotation() : 0);
    SetWpMelee(wpMelee, meleePivol, changeSpeed);
}

TweenHandle PlayerWeapon::MoveManagerHolder(Node* trans, Node* objMagazine, float time,
                                            std::function<void()> callBack) {
    managerTween.Kill();
    if (!trans) return {};
    // The belt in the anchor's parent frame, where its local position lives.
    const Vec2 belt = magazineHolder ? magazineHolder->position() : trans->position();
    const Vec2 there = trans->parent() ? trans->parent()->InverseTransformPoint(belt) : belt;
    // The anchor's starting place is saved before it moves, as the target of the way back. A time
    // of 1.2 gives 0.6 out and 0.6 back.
    trip_ = {trans, objMagazine, trans->localPosition(), time * 0.5f, std::move(callBack)};
    managerTween = Tween::LocalMove(trans, there, trip_.half).SetUpdate(UpdateType::Game).OnComplete([this] {
        if (trip_.objMagazine) trip_.objMagazine->SetActive(true);
        // The way back replaces the finished outward tween in managerTween, so killing
        // managerTween stops whichever leg is running. The caller's handle was taken from the
        // outward leg.
        managerTween =
            Tween::LocalMove(trip_.trans, trip_.back, trip_.half).OnComplete(std::move(trip_.callBack));
    });
    return managerTween;
}

void PlayerWeapon::OnDead() {
    Node* left = NodeOf(playerLeftHand);
    Node* right = NodeOf(playerRightHand);
    if (left) left->SetParent(gunPivot, true);
    if (right) right->SetParent(gunPivot, true);
    ShowHands(false);
    if (currentWp) currentWp->OnDead();
    if (weaponThrow) weaponThrow->isActive = false;
    if (left) Tween::Kill(left);
}

// isWin keeps ChangeGun from drawing another gun after the win, until OnStartLevel clears it.
void PlayerWeapon::OnWin() {
    isWin = true;
    if (currentWp) currentWp->GetNode()->SetActive(false);
}

}  // namespace ll
