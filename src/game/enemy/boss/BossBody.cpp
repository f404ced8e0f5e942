/*
 * Turns contacts with one hit box into damage for the health that the whole boss shares. Shots and
 * fire call in through TakeDame and TakeFireDame, while blades and bombs arrive at the trigger
 * callback, which calls TakeDame itself. Since several boxes may meet the same swing or blast, the
 * callback first looks in a shared list: the weapon's hit list for a blade, bombDamgeList in
 * BossHealth for a bomb.
 */
#include "game/enemy/boss/BossBody.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/bomb/Bomb.h"
#include "game/data/SaveKey.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/framework/PoolManager.h"
#include "game/weapon/WeaponMelee.h"

namespace ll {

void BossBody::TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) {
    CreateBlood();
    if (!control) return;
    // Passing this box lets BossHealth apply its dameRate: 10 damage on a box with a rate of 1.5
    // takes 15.
    if (auto* health = control->GetCom<BossHealth>()) health->TakeDame(weaponConfig, this, dir);
    control->ForceBack(weaponConfig.forceBack);
}

void BossBody::SetBox(bool on) {
    if (col) col->SetEnabled(on);
}

void BossBody::CreateBlood() {
    if (bloodRender) bloodRender->SetEnabled(true);
    auto* pm = PoolManager::HasInstance() ? PoolManager::Instance() : nullptr;
    if (!pm) return;
    Node* splash = pm->SpawnObject(PoolType::Blood_Hit, node().position(), 0, BossLinks::EffectParent());
    // The splash plays in real time, then a decal stays at the boss's feet.
    if (BloodSplash* s = BloodSplash::Of(splash))
        s->ReplaceByDecal(0.35f, control ? control->GetNode() : GetNode(), 0, 30);
}

Enemy* BossBody::GetBoss() {
    return control;
}

void BossBody::TakeFireDame(float damage) {
    if (!control) return;
    // Goes straight to the health, so burning neither splashes blood nor pushes the boss.
    if (auto* health = control->GetCom<BossHealth>()) health->TakeDame(damage, this, {});
}

void BossBody::OnTriggerEnter2D(Collider2D& other) {
    if (!control) return;
    Node& on = other.node();
    if (on.CompareTag(SaveKey::meleeWp)) {
        Node* holder = on.parent();
        WeaponMelee* weapon = holder ? holder->GetComponentInParent<WeaponMelee>() : nullptr;
        if (!weapon || weapon->CheckMaxHit()) return;
        // One swing hurts a living boss once, whichever box it meets first; no knock-back.
        if (control->isDead || !weapon->InHitList(control)) TakeDame(weapon->weaponConfig, {1, 0});
        // Read again after the damage, since TakeDame may just have killed the boss.
        if (control->isDead) weapon->OnKillEnemy(control);
        weapon->AddHitList(control);
        return;
    }
    if (on.CompareTag(SaveKey::bomb)) {
        Node* holder = on.parent();
        Bomb* bomb = holder ? holder->GetComponent<Bomb>() : nullptr;
        auto* health = control->GetCom<BossHealth>();
        if (!bomb || !health || health->CheckBombDamge(bomb)) return;
        // Noted before the damage is dealt, so the other boxes touched in the same frame find the
        // bomb already listed.
        health->AddBombDamge(bomb);
        Vec2 delta = node().position() - holder->position();
        float dist = delta.Length();
        // A blast centred on the box has no direction, and the zero vector avoids a division by
        // zero.
        TakeDame(bomb->weaponConfig, dist > 1e-5f ? delta / dist : Vec2{});
    }
}

}  // namespace ll
