/*
 * Bursts and throws a head, and restores it for its next life. SetUp sorts the sprites into
 * hideList and showList, ExplosionHead turns the first list off and ResetBody turns the second on.
 * A human head also gathers downForce from hits until its zombie falls on its back.
 */
#include "game/enemy/body/DogHead.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/body/PartSearch.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"

namespace ll {

void DogHead::SetUp(Zombie* owner) {
    ZombieBody::SetUp(owner);
    hideList.clear();
    showList.clear();
    // The head's own sprite sits on the part node, not on a child.
    if (bodyRender) {
        hideList.push_back(bodyRender);
        showList.push_back(bodyRender);
    }
    Node& n = node();
    for (size_t i = 0; i < n.childCount(); ++i) {
        Node* c = n.child(i);
        auto* sr = c->GetComponent<SpriteRenderer>();
        if (!sr) continue;
        // An Eyes child stays visible through the burst, a Blood child is hidden but not turned on
        // again at reset, and other child sprites go into both lists.
        if (c->name().find("Eyes") == std::string::npos) hideList.push_back(sr);
        if (c->name().find("Blood") == std::string::npos) showList.push_back(sr);
    }
}

void DogHead::ForceBreak(Vec2 dir) {
    if (r2d) r2d->SetBodyType(RigidbodyType2D::Dynamic);
    if (control && currentForce > control->GetConfig().forceNatDau) ExplosionHead();
    // Read from the template joint; an infinite limit counts as 0. With currentForce 100,
    // breakForce 50 and dir (1, 0) the push is (100 + 50) * 3 = 450.
    float jointBreak = join2d ? FiniteOrZero(join2d->breakForce) : 0.0f;
    // As a rule more than the live joint holds: the head comes off.
    AddForce(dir * (currentForce + jointBreak) * joinRate);
}

void DogHead::ExplosionHead() {
    for (SpriteRenderer* sr : hideList)
        if (sr) sr->SetEnabled(false);
    Node* burst = SpawnEffect(static_cast<int32_t>(PoolType::Blood_Explosion), node().position());
    // This decal is not started: it keeps its last sprites and stays.
    if (BloodSplash* s = BloodSplash::Of(burst))
        s->ReplaceByDecal(0.7f, control ? control->GetNode() : GetNode(), 0, 0);
}

void DogHead::ResetBody() {
    ZombieBody::ResetBody();
    for (SpriteRenderer* sr : showList)
        if (sr) sr->SetEnabled(true);
}

// ---- human head ---------------------------------------------------------------

void HumanHead::AddForce(float f) {
    // Both sums stop together: at currentForce 170 a hit of 20 still counts and gives 190, past
    // the cap of 175, so the next hit adds to neither.
    ZombieBody::AddForce(f);
    downForce += f;
}

void HumanHead::TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) {
    DogHead::TakeDame(weaponConfig, dir);
    AudioManager::Instance()->PlayOnceShot(AudioType::Crit, 1, node().position().x);
}

void HumanHead::ForceBack(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (!control) return;
    control->ForceBack(weaponConfig.forceBack);
    control->Protected(bodyType);
    if (downForce >= control->GetConfig().forceFallDownBack) {
        // Zeroed so that the next fall needs new hits.
        downForce = 0;
        control->FallDownBack();
    }
}

void HumanHead::ForceBreak(Vec2 dir) {
    if (r2d) {
        r2d->SetBodyType(RigidbodyType2D::Dynamic);
        r2d->SetMass(deadMass);
    }
    DogHead::ForceBreak(dir);
}

void HumanHead::OnDead() {
    DogHead::OnDead();
    // Covers a head that got no ForceBreak; ResetBody restores the living mass.
    if (r2d) r2d->SetMass(deadMass);
}

}  // namespace ll
