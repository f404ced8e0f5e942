#include "game/weapon/WeaponMelee.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderable.h"
#include "engine/tween/Tween.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/item/Egg.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

void WeaponMelee::SetHandWatch(bool allow) {
    WeaponLinks::SetHandWatch(control, allow);
}

void WeaponMelee::OnInit(const WeaponConfig& config) {
    Weapon::OnInit(config);
    if (r2d) r2d->SetBodyType(RigidbodyType2D::Kinematic);
    if (wpCollider) wpCollider->SetEnabled(false);
}

void WeaponMelee::OnHand(Node* parent) {
    if (sortingGroup) sortingGroup->SetEnabled(false);
    // The draw animation brings the weapon into place from where it was.
    node().SetParent(parent, true);
    if (anim) {
        anim->SetEnabled(true);
        if (anim->controller()) anim->Play(change);
    }
}

void WeaponMelee::OnFire() {
    if (!(Time::time - timeAttack > animTime)) return;
    timeAttack = Time::time;
    if (anim && anim->controller()) anim->SetTrigger(attack);
    // The swing twists the hands on purpose; the draw-end event re-arms the watch.
    SetHandWatch(false);
}

void WeaponMelee::ShowHitBox() {
    if (hitBox) hitBox->SetEnabled(true);
}

void WeaponMelee::HideHitBox() {
    hitList.clear();
    if (hitBox) hitBox->SetEnabled(false);
}

void WeaponMelee::PlaySoundAttack() {
    if (attackClip) AudioManager::Instance()->PlaySound(attackClip, 1, node().position().x);
}

void WeaponMelee::OnChangeDone() {
    SetHandWatch(true);
}

void WeaponMelee::OnBackPack(Node* parent) {
    Weapon::OnBackPack(parent);
    HideHitBox();
    if (anim) anim->SetEnabled(false);
    if (body) body->SetLocalPositionAndRotation({}, 0);
}

void WeaponMelee::OnDead() {
    if (anim) anim->SetEnabled(false);
    HideHitBox();
    // One frame later, once the hands have let go, it falls as a physics object.
    Node* self = GetNode();
    Tween::DelayedCall(
        Time::deltaTime,
        [this] {
            Weapon::OnDead();
            if (r2d) r2d->SetBodyType(RigidbodyType2D::Dynamic);
            if (wpCollider) wpCollider->SetEnabled(true);
        },
        &scene())
        .SetUpdate(UpdateType::Real)
        .SetLink(self);
}

void Pan::OnKillEnemy(Enemy* /*e*/) {
    Node* spot = dropTF ? dropTF : GetNode();
    Node* n = PoolManager::Instance()->SpawnObject(eggPf, spot->position(), 0, nullptr);
    Egg* egg = n ? n->GetComponent<Egg>() : nullptr;
    if (!egg) return;
    egg->OnInis();
    n->SetPosition(spot->position());
    WeaponLinks::AddItem(egg);
}

}  // namespace ll
