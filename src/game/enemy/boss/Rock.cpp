#include "game/enemy/boss/Rock.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossBody.h"
#include "game/enemy/boss/BossComponent.h"
#include "game/player/Player.h"

namespace ll {

// ---- Rock ----

void Rock::Awake() {
    if (!r2d) r2d = node().GetComponent<Rigidbody2D>();
    cachedPosList.clear();
    pieceColliders_.clear();
    for (Rigidbody2D* piece : r2dList) {
        cachedPosList.push_back(piece->node().localPosition());
        if (auto* c = piece->node().GetComponent<Collider2D>()) pieceColliders_.push_back(c);
    }
}

void Rock::OnEnable() {
    aliveTween.Kill();
    explosionTween_.Kill();
    if (r2d) {
        r2d->SetBodyType(RigidbodyType2D::Kinematic);
        r2d->SetVelocity({});
        r2d->SetAngularVelocity(0);
    }
    if (objAim) objAim->SetActive(true);
    isExplosion = false;
    isThorw = false;
    // The whole rock shows again; its pieces wait, hidden, in place.
    for (size_t i = 0; i < r2dList.size(); ++i) {
        Rigidbody2D* piece = r2dList[i];
        piece->SetBodyType(RigidbodyType2D::Kinematic);
        piece->SetVelocity({});
        piece->SetAngularVelocity(0);
        if (i < cachedPosList.size()) piece->node().SetLocalPositionAndRotation(cachedPosList[i], 0);
        piece->node().SetActive(false);
    }
    if (Node* whole = node().FindDeep("Whole")) whole->SetActive(true);
    if (auto* c = node().GetComponent<Collider2D>()) c->SetEnabled(true);
}

void Rock::OnDisable() {
    aliveTween.Kill();
    explosionTween_.Kill();
    PoolElement::OnDisable();
}

void Rock::ReturnLater(float seconds) {
    Node* n = GetNode();
    auto done = [n] {
        if (n->activeSelf() && PoolManager::HasInstance()) PoolManager::Instance()->DespawnObject(n);
    };
    TweenHandle h = Tween::DelayedCall(seconds, done, &scene()).SetUpdate(UpdateType::Real).SetLink(n);
    if (isExplosion)
        explosionTween_ = h;
    else
        aliveTween = h;
}

void Rock::Thorw(Vec2 f) {
    isThorw = true;
    if (objAim) objAim->SetActive(false);
    if (r2d) {
        r2d->SetBodyType(RigidbodyType2D::Dynamic);
        r2d->WakeUp();
        r2d->AddForce(f, ForceMode2D::Force);
    }
    ReturnLater(timeAlive);
}

void Rock::OnTriggerEnter2D(Collider2D& other) {
    if (!isThorw || isExplosion) return;
    // Its own boss's boxes and its own pieces are not what it lands on.
    if (other.node().GetComponent<BossBody>() || other.node().IsChildOf(GetNode())) return;
    if (Player* player = other.node().GetComponentInParent<Player>()) {
        BossLinks::HurtPlayer(player, damge);
        BossLinks::Shake(0.15f, shakeStr);
    }
    Explosion();
}

void Rock::TakeDame(const WeaponConfig& weaponConfig, Vec2 /*dir*/) {
    if (isExplosion) return;
    currentForceBreak -= Random::Range(weaponConfig.minBreak, weaponConfig.maxBreak);
    if (currentForceBreak <= 0) Explosion();
}

void Rock::Explosion() {
    if (isExplosion) return;
    isExplosion = true;
    if (objAim) objAim->SetActive(false);
    Node& n = node();
    Vec2 at = n.position();
    n.SetParent(BossLinks::EffectParent(), true);
    n.SetPosition(at);
    if (r2d) {
        r2d->SetBodyType(RigidbodyType2D::Kinematic);
        r2d->SetVelocity({});
    }
    if (auto* c = n.GetComponent<Collider2D>()) c->SetEnabled(false);
    if (Node* whole = n.FindDeep("Whole")) whole->SetActive(false);
    Vec2 centre = explosionPoint ? explosionPoint->position() : at;
    for (Rigidbody2D* piece : r2dList) {
        piece->node().SetActive(true);
        piece->SetBodyType(RigidbodyType2D::Dynamic);
        Vec2 d = piece->node().position() - centre;
        float len = d.Length();
        Vec2 u = len > 1e-5f ? d / len : Vec2::Up();
        piece->AddForce(u * (radius * force), ForceMode2D::Impulse);
    }
    aliveTween.Kill();
    ReturnLater(timeExplosion);
    BossLinks::Play(clip, 1, node().position().x);
}

}  // namespace ll
