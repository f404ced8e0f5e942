#include "game/enemy/body/ZombieBody.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/bomb/Bomb.h"
#include "game/data/SaveKey.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/weapon/WeaponMelee.h"

namespace ll {

void ZombieBody::Awake() {
    Node& n = node();
    if (!r2d) r2d = n.GetComponent<Rigidbody2D>();
    if (!col2d) col2d = n.GetComponent<Collider2D>();
    if (!bodyRender) bodyRender = n.GetComponent<SpriteRenderer>();
    if (!join2d) join2d = n.GetComponent<HingeJoint2D>();

    cachedPos = n.localPosition();
    cachedRotation = n.localRotation();
    if (r2d) {
        cachedBody = r2d->bodyType();
        cachedMass = r2d->mass();
        cachedDrag = r2d->angularDrag();
        // The authored mass stays; a part with automatic mass and no body to
        // measure it yet keeps it automatic (cachedMass 0 means that).
        if (cachedMass > 0) r2d->SetMass(cachedMass);
    }
    if (join2d) join2d->SetEnabled(false);
    CloneJoin();
}

void ZombieBody::SetUp(Zombie* owner) {
    control = owner;
    Node& n = node();
    r2d = n.GetComponent<Rigidbody2D>();
    bodyRender = n.GetComponent<SpriteRenderer>();
    col2d = n.GetComponent<Collider2D>();
    // The first hinge is the authored one; a second is the live copy made here
    // (kept with the template, so no joint is ever built to the world).
    std::vector<HingeJoint2D*> hinges;
    n.GetComponents<HingeJoint2D>(hinges);
    join2d = hinges.empty() ? nullptr : hinges[0];
    if (join2d) {
        join2d->SetEnabled(false);
        cloneJoin = hinges.size() > 1 ? hinges[1] : n.AddComponent<HingeJoint2D>();
        cloneJoin->SetEnabled(false);
        cloneJoin->CopySettingsFrom(*join2d);
    }
    if (!bloodRender && n.childCount() > 0 && n.child(0)->name() == "Blood")
        bloodRender = n.child(0)->GetComponent<SpriteRenderer>();
}

void ZombieBody::CloneJoin() {
    if (!join2d) return;
    if (cloneJoin && cloneJoin->enabled() && !cloneJoin->broken()) return;
    if (!cloneJoin) cloneJoin = node().AddComponent<HingeJoint2D>();
    // A broken joint is a disabled component: rebuilt from the template, not replaced.
    cloneJoin->SetEnabled(false);
    cloneJoin->CopySettingsFrom(*join2d);
    cloneJoin->useLimits = true;
    cloneJoin->SetEnabled(true);
}

Node* ZombieBody::GetControl() {
    return GetNode();
}

Collider2D* ZombieBody::OwnGround() const {
    if (!control) return nullptr;
    auto* health = control->GetCom<ZombieHealth>();
    return health ? health->ground : nullptr;
}

void ZombieBody::TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) {
    CreateBlood();
    // Tested before adding: one hit may take the force past the cap.
    if (currentForce <= maxForce) AddForce(Random::Range(weaponConfig.minBreak, weaponConfig.maxBreak));
    if (control)
        if (auto* health = control->GetCom<ZombieHealth>()) health->TakeDame(weaponConfig, this, dir);
    ForceBack(weaponConfig, dir);
}

void ZombieBody::AddForce(float f) {
    currentForce += f;
}

void ZombieBody::AddForce(Vec2 force) {
    if (r2d) r2d->AddForce(force);
}

void ZombieBody::ForceBack(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (control) control->ForceBack(weaponConfig.forceBack);
}

float ZombieBody::GetForceBreak() const {
    if (!control) return INFINITY;
    const EnemyConfig& config = control->GetConfig();
    switch (bodyType) {
        case BodyType::Forearm:
            return config.breakCangTay;
        case BodyType::Calf:
            return config.breakCangChan;
        default:
            return config.breakDau;
    }
}

Node* ZombieBody::EffectParent() {
    auto* gm = GameManager::Instance();
    return gm && gm->spawner ? gm->spawner->effectTf : nullptr;
}

Node* ZombieBody::SpawnEffect(int32_t poolType, Vec2 position) {
    auto* pm = PoolManager::Instance();
    return pm ? pm->SpawnObject(static_cast<PoolType>(poolType), position, 0, EffectParent()) : nullptr;
}

void ZombieBody::SetPhysicsLayer(Node& n, Collider2D* collider, const char* layerName) {
    int layer = Physics2D::NameToLayer(layerName);
    if (layer < 0 || n.layer() == layer) return;
    n.SetLayer(layer);
    if (collider) collider->Refilter();
}

void ZombieBody::CreateBlood() {
    if (bloodRender) bloodRender->SetEnabled(true);
    Node* splash = SpawnEffect(static_cast<int32_t>(PoolType::Blood_Hit), node().position());
    // The splash plays in real time, then a decal stays under the zombie.
    if (BloodSplash* s = BloodSplash::Of(splash))
        s->ReplaceByDecal(0.5f, control ? control->GetNode() : GetNode(), 0, 30);
}

void ZombieBody::SetBodyColor(Color c) {
    if (bodyRender) bodyRender->color = c;
    OnBodyColor(c);
}

void ZombieBody::Burning(float speed) {
    if (bodyRender)
        bodyRender->color =
            Color::Lerp(bodyRender->color, GameManager::Instance()->burnColor, Clamp01(speed));
}

void ZombieBody::OnDead() {
    if (r2d) r2d->SetBodyType(RigidbodyType2D::Dynamic);
    SetPhysicsLayer(node(), col2d, SaveKey::layerDeadBody);
}

void ZombieBody::IncreaseDrag() {
    if (r2d) r2d->SetAngularDrag(10);
}

void ZombieBody::DisableR2d() {
    if (r2d) r2d->SetBodyType(RigidbodyType2D::Static);
}

void ZombieBody::ForceBreak(Vec2 dir) {
    // A living part is kinematic and would drop the push: the killing part is
    // freed first (its OnDead follows in the same call chain anyway).
    if (r2d) r2d->SetBodyType(RigidbodyType2D::Dynamic);
    AddForce(dir * currentForce);
}

void ZombieBody::ResetBody() {
    currentForce = 0;
    Node& n = node();
    n.SetLocalPositionAndRotation(cachedPos, cachedRotation);
    if (r2d) {
        // Jump now: the joints below are rebuilt from these poses, and a
        // kinematic part driven back by velocity would sweep through the road.
        r2d->Teleport(n.position(), n.rotation());
        r2d->SetVelocity({});
        r2d->SetAngularVelocity(0);
    }
    SetPhysicsLayer(n, col2d, SaveKey::layerBody);
    if (r2d) {
        r2d->SetBodyType(cachedBody);
        if (cachedMass > 0)
            r2d->SetMass(cachedMass);
        else
            r2d->SetUseAutoMass(true);
        r2d->SetAngularDrag(cachedDrag);
    }
    CloneJoin();
}

void ZombieBody::IgnoreCollision(Collider2D* other, bool ignore) {
    if (col2d && other && col2d != other) Physics2D::IgnoreCollision(*col2d, *other, ignore);
}

void ZombieBody::OnTriggerEnter2D(Collider2D& other) {
    Node& on = other.node();
    if (on.CompareTag(SaveKey::meleeWp)) {
        Node* holder = on.parent();
        WeaponMelee* weapon = holder ? holder->GetComponentInParent<WeaponMelee>() : nullptr;
        if (!weapon || weapon->CheckMaxHit() || !control) return;
        // A swing hurts a living zombie once, on the first part it touches, but
        // mauls a corpse on every part.
        if (control->isDead || !weapon->InHitList(control)) TakeDame(weapon->weaponConfig, {1, 0});
        if (control->isDead) weapon->OnKillEnemy(control);
        control->KnowBack(weapon->weaponConfig.forceBack);
        weapon->AddHitList(control);
        return;
    }
    if (on.CompareTag(SaveKey::bomb)) {
        Node* holder = on.parent();
        Bomb* bomb = holder ? holder->GetComponent<Bomb>() : nullptr;
        if (!bomb) return;
        Vec2 delta = node().position() - holder->position();
        float dist = delta.Length();
        Vec2 dir = dist > 1e-5f ? delta / dist : Vec2{};
        // One blast damages a zombie once per frame however many parts it
        // touches; every touched part is thrown.
        auto* health = control ? control->GetCom<ZombieHealth>() : nullptr;
        if (health && !health->CheckBombDamge(bomb)) {
            health->AddBombDamge(bomb);
            TakeDame(bomb->weaponConfig, dir);
        }
        AddForce(dir * bomb->forceStr);
    }
}

void ZombieBody::OnCollisionEnter2D(const Collision2D& collision) {
    Collider2D* other = collision.collider;
    if (!other || !other->node().CompareTag(SaveKey::ground)) return;
    // Parts rest only on their own zombie's ground strip.
    if (other != OwnGround() && col2d) Physics2D::IgnoreCollision(*col2d, *other, true);
}

}  // namespace ll
