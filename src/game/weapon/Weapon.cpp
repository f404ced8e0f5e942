#include "game/weapon/Weapon.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Renderable.h"
#include "engine/tween/Tween.h"

namespace ll {

void Weapon::OnInit(const WeaponConfig& config) {
    weaponConfig = config.Clone();
    // A weapon that went back to its pool with its animator switched off (a
    // melee weapon at the player's death) would keep that life's state and triggers.
    if (anim) anim->ResetState();
}

void Weapon::SetHand(Node* leftHand, Node* rightHand, float /*changeSpeed*/) {
    auto attach = [](Node* hand, Node* anchor) {
        if (!hand || !anchor) return;
        Tween::Kill(hand);
        hand->SetParent(anchor, false);
        hand->SetLocalPositionAndRotation({}, 0);
    };
    attach(leftHand, leftPos);
    attach(rightHand, rightPos);
}

void Weapon::CopyLocalPose(const Node* reference) {
    if (!reference) return;
    node().SetLocalPositionAndRotation(reference->localPosition(), reference->localRotation());
    node().SetLocalScale(reference->localScale());
}

void Weapon::OnHand(Node* parent) {
    if (sortingGroup) sortingGroup->SetEnabled(false);
    node().SetParent(parent, false);
    CopyLocalPose(localHandPos);
}

void Weapon::OnBackPack(Node* parent) {
    if (anim && anim->controller()) anim->Play(idle);
    if (sortingGroup) sortingGroup->SetEnabled(true);
    node().SetParent(parent, false);
    CopyLocalPose(localBackPos);
    ClearWp();
}

void Weapon::OnFire() {
    timeAttack = Time::time;
}

void Weapon::OnDead() {
    node().SetParent(nullptr, true);
}

}  // namespace ll
