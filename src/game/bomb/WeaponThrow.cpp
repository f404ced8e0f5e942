/*
 * Carries one throw from the button press to the hand's return as a chain of tweens, each stage
 * starting the next from a callback. ThrowBomb sends the hand to the belt, OnReachBelt puts a
 * projectile in it and holds, and the wind-up ends in the virtual Throw, whose base version sends
 * the hand home. isActive stays set along the chain and refuses a second throw; OnStart resets it
 * all.
 */
#include "game/bomb/WeaponThrow.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/bomb/Bomb.h"
#include "game/bomb/BombContext.h"
#include "game/framework/AudioManager.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/ui/ScreenInGame.h"
#include "game/weapon/Weapon.h"

namespace ll {
namespace {

// A point in the hand's own local frame (the space of its local position).
Vec2 InHandSpace(const Node* hand, Vec2 world) {
    // The hand tween works on local positions, which are measured in the parent's frame, so the
    // point goes through the parent and not the hand; without a parent, world and local agree.
    const Node* parent = hand->parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace

Node* WeaponThrow::LeftHand() const {
    return playerWeapon && playerWeapon->playerLeftHand ? playerWeapon->playerLeftHand->GetNode() : nullptr;
}

bool WeaponThrow::IsReloading() const {
    return playerWeapon && playerWeapon->currentWp && playerWeapon->currentWp->IsReload();
}

Rigidbody2D* WeaponThrow::BodyOf(Node* projectile) {
    return projectile ? projectile->GetComponent<Rigidbody2D>() : nullptr;
}

// The tweens go first, so that no pending callback moves the throw on after the reset. A
// projectile already released is no longer in `weapon` and is left alone.
void WeaponThrow::OnStart() {
    handTween_.Kill();
    holdTween_.Kill();
    isActive = false;
    stage_ = Stage::Idle;
    if (weapon) {
        bomb::Despawn(weapon);
        weapon = nullptr;
    }
    // A throw cut short by the level's end leaves no marker behind.
    if (Player* player = playerWeapon ? playerWeapon->control : nullptr) player->SetThrow(false);
}

void WeaponThrow::OnDisable() {
    handTween_.Kill();
    holdTween_.Kill();
}

void WeaponThrow::ThrowBomb() {
    if (IsReloading() || isActive) return;
    Node* hand = LeftHand();
    if (!hand || !magazineHolder || !throwPos) {
        Log::Warning("WeaponThrow on {} has no hand, belt or wind-up point", node().name());
        return;
    }
    Player* player = playerWeapon ? playerWeapon->control : nullptr;
    if (player) player->ShowRangeBomb(true);
    if (UIManager::HasInstance())
        if (auto* screen = UIManager::Instance()->GetScreen<ScreenInGame>())
            screen->UpdateBomCoolDown(countDown);
    isActive = true;

    const Vec2 belt = InHandSpace(hand, magazineHolder->position());
    // Kept for the later stages, so their callbacks carry only `this`.
    throwHand_ = hand;
    windUp_ = InHandSpace(hand, throwPos->position());
    rest_ = hand->localPosition();
    stage_ = Stage::Reaching;
    MoveHand(hand, belt, [this] { OnReachBelt(); });
}

// One tween drives the hand at a time, so a new move replaces the old. Speed-based makes
// throwSpeed a rate: at 2.5, a 5-unit path takes 2 seconds.
void WeaponThrow::MoveHand(Node* hand, Vec2 to, TweenCallback done) {
    handTween_.Kill();
    handTween_ = Tween::LocalMove(hand, to, throwSpeed)
                     .SetSpeedBased()
                     .SetEase(Ease::Linear)
                     .OnComplete(std::move(done));
}

void WeaponThrow::OnReachBelt() {
    Node* mount = weaponPos ? weaponPos : throwHand_;
    weapon = bomb::Spawn(bombPrefab, mount->position(), mount);
    if (weapon) {
        weapon->SetLocalPosition({0, 0});
        if (Rigidbody2D* rb = BodyOf(weapon)) {
            // A kinematic body ignores gravity and forces, so it stays on the mount; the zeroed
            // velocities drop any motion it arrived with.
            rb->SetBodyType(RigidbodyType2D::Kinematic);
            rb->SetVelocity({});
            rb->SetAngularVelocity(0);
        }
    }
    stage_ = Stage::Holding;
    holdTween_ = Tween::DelayedCall(
                     HOLD_TIME,
                     [this] {
                         stage_ = Stage::Winding;
                         MoveHand(throwHand_, windUp_, [this] {
                             // Cleared before the release, so that OnStart cannot despawn a
                             // projectile that has already left the hand.
                             Node* projectile = weapon;
                             weapon = nullptr;
                             Throw(rest_, projectile);
                         });
                     },
                     &scene())
                     .SetLink(GetNode());
}

void WeaponThrow::Throw(Vec2 localPos, Node* projectile) {
    stage_ = Stage::Releasing;
    Player* player = playerWeapon ? playerWeapon->control : nullptr;
    if (player) player->SetThrow(true);
    // Without a hand no tween would complete to clear isActive, and later throws would be refused,
    // so the throw ends here at once.
    if (Node* hand = LeftHand()) {
        MoveHand(hand, localPos, [this] {
            isActive = false;
            stage_ = Stage::Idle;
        });
    } else {
        isActive = false;
        stage_ = Stage::Idle;
    }
    if (AudioManager::HasInstance())
        AudioManager::Instance()->PlayOnceShot(AudioType::Throw, 1, node().position().x);
    if (projectile) projectile->SetParent(bomb::ProjectileContainer(), true);
}

void BombThrow::Throw(Vec2 localPos, Node* projectile) {
    // The base call detaches the projectile first, so the push acts on a body that no longer
    // follows the hand.
    WeaponThrow::Throw(localPos, projectile);
    if (!projectile) return;
    if (Rigidbody2D* rb = BodyOf(projectile)) {
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        rb->AddForce(throwDir, ForceMode2D::Force);
    }
    // The fuse counts from the release, not the press, so the hand's travel and the hold come on
    // top of delayExplosionTime.
    if (auto* bomb = projectile->GetComponent<Bomb>()) bomb->StartFuse(delayExplosionTime);
}

void FireThrow::Throw(Vec2 localPos, Node* projectile) {
    WeaponThrow::Throw(localPos, projectile);
    if (!projectile) return;
    if (Rigidbody2D* rb = BodyOf(projectile)) {
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        rb->AddForce(throwDir, ForceMode2D::Force);
        rb->AddTorque(torque, ForceMode2D::Force);
    }
}

}  // namespace ll
