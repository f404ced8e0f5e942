/*
 * Turns a pooled prop into the limb that was just torn off. The caller copies the sprites, then
 * hands over pose and motion with SetRigiBody, hinges the prop with AddJoint and pushes it with
 * AddForce, in that order. The prop then moves as a dynamic body until it touches its own zombie's
 * ground, which starts a two second timer that freezes it.
 */
#include "game/enemy/body/FakeCalf.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/data/SaveKey.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"

namespace ll {

void FakeLimb::FindComponents() {
    Node& n = node();
    if (!r2d) r2d = n.GetComponent<Rigidbody2D>();
    if (!col2d) col2d = n.GetComponent<Collider2D>();
    if (!bodyRender) bodyRender = n.GetComponent<SpriteRenderer>();
}

void FakeLimb::Awake() {
    FindComponents();
    // A mass set in the template wins; the body is asked only when none was given.
    if (cachedMass <= 0 && r2d) cachedMass = r2d->mass();
}

void FakeLimb::OnDisable() {
    // A timer left over from this life would freeze the prop in the middle of its next one.
    settle_.Kill();
}

void FakeLimb::CopyRender(const SpriteRenderer* from, SpriteRenderer* to) {
    if (!from || !to) return;
    to->SetSprite(from->sprite);
    to->color = from->color;
    // A hidden overlay or a bare limb stays so on the prop.
    to->SetEnabled(from->enabled() && from->GetNode()->activeInHierarchy());
}

void FakeLimb::SetRigiBody(Rigidbody2D* body) {
    // Looked up here too, so the call does not depend on Awake having run.
    FindComponents();
    if (!r2d || !body) return;
    // Dynamic again in every life: the last landing left it kinematic.
    r2d->SetBodyType(RigidbodyType2D::Dynamic);
    const Node& limb = body->node();
    r2d->Teleport(limb.position(), limb.rotation());
    r2d->SetVelocity(body->velocity());
    r2d->SetAngularVelocity(body->angularVelocity());
    // Undoes the corpse mass that the last landing set.
    if (cachedMass > 0) r2d->SetMass(cachedMass);
}

void FakeLimb::AddJoint(const HingeJoint2D& joint) {
    auto* hinge = node().GetComponent<HingeJoint2D>();
    if (!hinge) hinge = node().AddComponent<HingeJoint2D>();
    // Set up while disabled, so the joint is built once, from the final settings.
    hinge->SetEnabled(false);
    hinge->SetConnectedBody(joint.connectedBody());
    // The prop has the limb's shape and pose, so the limb's own anchor fits it.
    hinge->anchor = joint.anchor;
    hinge->autoConfigureConnectedAnchor = joint.autoConfigureConnectedAnchor;
    hinge->connectedAnchor = joint.connectedAnchor;
    // Limits are on whatever the source joint says, as in ZombieBody::CloneJoin.
    hinge->useLimits = true;
    hinge->lowerAngle = joint.lowerAngle;
    hinge->upperAngle = joint.upperAngle;
    // A limit of 200 or infinity becomes 65, while 40 stays 40, so the prop never holds better
    // than the limb did.
    hinge->breakForce = std::min(joint.breakForce, maxForce);
    hinge->breakTorque = std::min(joint.breakTorque, maxForce);
    hinge->SetEnabled(true);
}

void FakeLimb::AddForce(Vec2 force) {
    if (r2d) r2d->AddForce(force);
}

void FakeLimb::OnCollisionEnter2D(const Collision2D& collision) {
    Collider2D* other = collision.collider;
    if (!other || !other->node().CompareTag(SaveKey::ground) || !r2d) return;
    auto* health = control ? control->GetCom<ZombieHealth>() : nullptr;
    // Without a zombie or its health this stays null, and the prop then falls through every ground
    // it meets.
    Collider2D* own = health ? health->ground : nullptr;
    if (other != own) {
        // Another zombie's strip: fall through it.
        if (col2d) Physics2D::IgnoreCollision(*col2d, *other, true);
        return;
    }
    // Scaled from cachedMass, not from the current mass, so repeated contacts do not compound:
    // mass 2 at a rate of 0.5 is 1 after each bounce.
    if (cachedMass > 0) r2d->SetMass(cachedMass * GameManager::Instance()->deadMassRate);
    // Later contacts do not restart the wait, so bouncing cannot put off the freeze.
    if (settle_) return;
    settle_ = Tween::DelayedCall(2.0f,
                                 [this] {
                                     // Lies still where it landed.
                                     r2d->SetBodyType(RigidbodyType2D::Kinematic);
                                     // A kinematic body keeps moving at its last velocity, so both
                                     // speeds must be cleared.
                                     r2d->SetVelocity({});
                                     r2d->SetAngularVelocity(0);
                                 })
                  .SetUpdate(UpdateType::Real)
                  .SetLink(GetNode());
}

void FakeCalf::SetRender(const SpriteRenderer* body, const SpriteRenderer* blood, const SpriteRenderer* weaf,
                         const SpriteRenderer* foot, const SpriteRenderer* wearFoot) {
    CopyRender(body, bodyRender);
    CopyRender(blood, bloodRender);
    CopyRender(weaf, weafRender);
    CopyRender(foot, footRender);
    CopyRender(wearFoot, wearFootRender);
}

}  // namespace ll
