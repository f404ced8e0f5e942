#include "game/weapon/WeaponReload.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace ll {

namespace {

// The visible copy of a magazine model: its sprites, subtree and all.
void CopySprites(const Node& from, Node& to) {
    if (auto* src = from.GetComponent<SpriteRenderer>()) {
        auto* sr = to.AddComponent<SpriteRenderer>(src->sprite);
        sr->color = src->color;
        sr->flipX = src->flipX;
        sr->flipY = src->flipY;
        sr->sortingOrder = src->sortingOrder;
        sr->SetSortingLayer(src->sortingLayerName());
    }
    for (size_t i = 0; i < from.childCount(); ++i) {
        const Node* c = from.child(i);
        Node* copy = to.scene().CreateNode(c->name(), &to);
        copy->SetLocalPositionAndRotation(c->localPosition(), c->localRotation());
        copy->SetLocalScale(c->localScale());
        CopySprites(*c, *copy);
    }
}

}  // namespace

void WeaponReload::Mount(Node* mount) {
    if (!objMagazine_1 || !mount) return;
    objMagazine_1->SetParent(mount, false);
    objMagazine_1->SetLocalPositionAndRotation({}, 0);
}

void WeaponReload::TakeMagazine() {
    Mount(MagazinePos_1);
}

void WeaponReload::Awake() {
    // The fresh magazine travels between the two mounts at every reload.
    for (Node* mount : {MagazinePos_1, MagazinePos_2})
        if (mount) mount->ReserveChildren(mount->childCount() + 1);
    if (!objMagazine_2) return;
    for (Dropped& slot : dropped_)
        if (!slot.node) slot.node = BuildDropped();
}

Node* WeaponReload::BuildDropped() {
    Node* copy = scene().CreateNode(objMagazine_2->name() + " (dropped)");
    copy->SetActive(false);
    copy->SetLocalScale(objMagazine_2->localScale());
    CopySprites(*objMagazine_2, *copy);
    auto* rb = copy->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetMass(0.2f);
    copy->AddComponent<BoxCollider2D>()->size = magazineSize;
    return copy;
}

Node* WeaponReload::DropMagazine() {
    if (!objMagazine_2) return nullptr;
    // A reload every few seconds would otherwise build and free a physics
    // object each time: a few copies are kept and the oldest is thrown again.
    Dropped& slot = dropped_[nextDropped_];
    nextDropped_ = (nextDropped_ + 1) % DROPPED_KEPT;
    if (!slot.node) slot.node = BuildDropped();
    slot.hide.Kill();
    Node* copy = slot.node;
    copy->SetActive(false);
    copy->SetPositionAndRotation(objMagazine_2->position(), objMagazine_2->rotation());
    copy->SetActive(true);
    auto* rb = copy->GetComponent<Rigidbody2D>();
    rb->SetVelocity({});
    rb->SetAngularVelocity(0);
    // Out to the left, a little harder or softer each time.
    rb->AddForce(Vec2{-1, 0} * static_cast<float>(Random::Range(10, 30)), ForceMode2D::Force);
    objMagazine_2->SetActive(false);
    slot.hide = Tween::DelayedCall(
                    DROPPED_LIFE, [copy] { copy->SetActive(false); }, &scene())
                    .SetUpdate(UpdateType::Real)
                    .SetLink(copy);
    return copy;
}

void WeaponReload::MagazineDone() {
    Mount(MagazinePos_2);
}

void WeaponReload::ClockDone() {
    Mount(MagazinePos_1);
    if (objMagazine_1) objMagazine_1->SetActive(false);
    if (objMagazine_2) objMagazine_2->SetActive(true);
}

void WeaponReload::Clear() {
    if (objMagazine_1) ClockDone();
}

}  // namespace ll
