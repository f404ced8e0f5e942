/*
 * Lets a calf or forearm be torn off and replaced by a loose prop. Awake takes the prop from the
 * pool and keeps it inactive. Each hit runs the base damage first and then BreakBody, which swaps
 * the limb for the prop once the gathered force is over the limit. ResetBody swaps them back for
 * the next life, so one prop serves the part throughout.
 */
#include "game/enemy/body/HumanCalf.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/FakeCalf.h"
#include "game/enemy/body/FakeHand.h"
#include "game/enemy/body/PartSearch.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"

namespace ll {

namespace {
// Depth first below `n`, not entering other parts (nodes with their own body).
template <typename F>
void WalkOwn(Node& n, F&& f) {
    for (size_t i = 0; i < n.childCount(); ++i) {
        Node* c = n.child(i);
        // Skips the whole branch, so sprites below another part are not taken for this one's.
        if (c->GetComponent<Rigidbody2D>()) continue;
        f(*c);
        WalkOwn(*c, f);
    }
}
}  // namespace

void HumanCalf::SetUp(Zombie* owner) {
    ZombieBodyHuman::SetUp(owner);
    WalkOwn(node(), [this](Node& c) {
        auto* sr = c.GetComponent<SpriteRenderer>();
        if (!sr) return;
        const std::string& name = c.name();
        // Tested first because WearFoot also contains Wear and Foot. A name such as WearHand falls
        // to the clothing case below. The first match wins, and a field already set is kept.
        if (NameHas(name, "WearFoot")) {
            if (!wearFootRender) wearFootRender = sr;
        } else if (NameHas(name, "Wear")) {
            if (!weafRender) weafRender = sr;
        } else if (NameHas(name, "Foot") || NameHas(name, "Hand")) {
            if (!footRender) footRender = sr;
        }
    });
}

void HumanCalf::Awake() {
    ZombieBodyHuman::Awake();
    // Follows the base call because SpawnFake reads col2d. The call is virtual, so a forearm gets
    // its hand prop here.
    SpawnFake();
}

namespace {
// The prop is the limb's own: it rests on its zombie's strip and no other.
void ShareLimbGroup(const Collider2D* part, Node* fake) {
    if (!part) return;
    // Goes through all components, since a node may carry more than one collider.
    for (size_t i = 0; i < fake->componentCount(); ++i)
        if (auto* c = dynamic_cast<Collider2D*>(fake->componentAt(i)))
            c->SetCollisionGroup(part->collisionGroup());
}
}  // namespace

void HumanCalf::SpawnFake() {
    if (cachedFake) return;
    auto* gm = GameManager::Instance();
    Node* parent = gm && gm->spawner ? gm->spawner->enemyBodyTf : nullptr;
    Node* fake = PoolManager::Instance()->SpawnObject(PoolType::Cafl_Fake, node().position(), 0, parent);
    if (!fake) return;
    fake->SetActive(false);
    cachedFake = fake;
    if (auto* limb = fake->GetComponent<FakeLimb>()) limb->control = control;
    ShareLimbGroup(col2d, fake);
}

void HumanForearm::SpawnFake() {
    if (cachedFake) return;
    auto* gm = GameManager::Instance();
    Node* parent = gm && gm->spawner ? gm->spawner->enemyBodyTf : nullptr;
    Node* fake = PoolManager::Instance()->SpawnObject(PoolType::Hand_fake, node().position(), 0, parent);
    if (!fake) return;
    fake->SetActive(false);
    cachedFake = fake;
    if (auto* limb = fake->GetComponent<FakeLimb>()) limb->control = control;
    ShareLimbGroup(col2d, fake);
}

void HumanCalf::TakeDame(const WeaponConfig& weaponConfig, Vec2 dir) {
    ZombieBodyHuman::TakeDame(weaponConfig, dir);
    // The force and damage of this hit are already counted, so a limb can tear on the very hit
    // that passes the limit, but not if that hit left the zombie dead.
    BreakBody(dir);
}

void HumanCalf::ForceBack(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (!control) return;
    control->ForceBack(weaponConfig.forceBack);
    if (downForce >= control->GetConfig().forceFallDownFont) {
        // Cleared before the fall, so the next one needs fresh down force.
        downForce = 0;
        control->FallDownFront();
    }
}

void HumanForearm::ForceBack(const WeaponConfig& /*weaponConfig*/, Vec2 /*dir*/) {}

void HumanCalf::BreakBody(Vec2 dir) {
    // Only a living zombie loses limbs, and only once (several rays of one shot
    // may reach the part after it is gone).
    if (!control || control->isDead || !node().activeSelf()) return;
    // Strictly over: with a limit of 60, a force of 60 leaves the limb on and 61 tears it.
    if (!(currentForce > GetForceBreak())) return;
    control->OnBreakBody(bodyType);
    if (auto* health = control->GetCom<ZombieHealth>()) health->HoldGround(true);  // the limb lands on it
    if (cachedFake) {
        cachedFake->SetActive(true);
        if (auto* calf = cachedFake->GetComponent<FakeCalf>())
            calf->SetRender(bodyRender, bloodRender, weafRender, footRender, wearFootRender);
        else if (auto* hand = cachedFake->GetComponent<FakeHand>())
            hand->SetRender(bodyRender, bloodRender, weafRender, footRender);
        if (auto* limb = cachedFake->GetComponent<FakeLimb>()) {
            limb->control = control;
            // Pose before hinge: the anchors copied by AddJoint fit only once the prop lies where
            // the limb was.
            if (r2d) limb->SetRigiBody(r2d);
            if (join2d) limb->AddJoint(*join2d);
            // Uses the uncapped template limits. With currentForce 70, breakForce 100 and an
            // infinite breakTorque the push is 70 + 100 + 0 = 170, while the prop's own hinge is
            // capped at 65.
            float authored =
                join2d ? FiniteOrZero(join2d->breakForce) + FiniteOrZero(join2d->breakTorque) : 0.0f;
            limb->AddForce(dir * (currentForce + authored));
        }
    }
    // Must come last: CopyRender checks activeInHierarchy, so switching the limb off earlier would
    // copy its sprites as hidden.
    node().SetActive(false);
}

void HumanCalf::ResetBody() {
    ZombieBodyHuman::ResetBody();
    node().SetActive(true);
    // Deactivating the prop also cancels its pending freeze, through FakeLimb::OnDisable.
    if (cachedFake) cachedFake->SetActive(false);
}

void HumanCalf::Burning(float speed) {
    ZombieBodyHuman::Burning(speed);
    // Blends from the current colour, so calls add up: two at 0.5 bring the foot three quarters of
    // the way to burnColor.
    if (footRender)
        footRender->color =
            Color::Lerp(footRender->color, GameManager::Instance()->burnColor, Clamp01(speed));
}

void HumanCalf::OnBodyColor(Color c) {
    // The bare foot or hand is skin too.
    if (footRender) footRender->color = c;
}

Collider2D* HumanCalf::FakeCollider() const {
    if (!cachedFake) return nullptr;
    auto* limb = cachedFake->GetComponent<FakeLimb>();
    // Falls back to the node's collider while the prop has not filled in col2d.
    return limb && limb->col2d ? limb->col2d : cachedFake->GetComponent<Collider2D>();
}

void HumanCalf::IgnoreCollision(Collider2D* other, bool ignore) {
    ZombieBodyHuman::IgnoreCollision(other, ignore);
    // The prop follows the limb's ignore settings even before it is torn off.
    Collider2D* fake = FakeCollider();
    if (fake && other && fake != other) Physics2D::IgnoreCollision(*fake, *other, ignore);
}

}  // namespace ll
