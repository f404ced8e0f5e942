// Delivery of a step's joint breaks, collisions and trigger pairs to the
// components that hear them, in the order PhysicsWorld.h sets out.
#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ll {

namespace {
// Checked again during delivery because an earlier handler may have disabled a collider or removed
// its fixtures.
bool Live(const Collider2D* c) {
    return c && c->HasFixtures() && c->IsActiveAndEnabled();
}
}  // namespace

// Calls fn for the active components on the receiver's node, then for those on its body's node if
// that is a different one. Handlers may destroy either collider, so both are looked up by handle
// before each call and no pointer is kept across one.
template <typename Fn>
void PhysicsWorld::SendTo(Collider2D* receiver, Handle self, Handle other, Fn&& fn) {
    Node* nodes[2] = {receiver->GetNode(), nullptr};
    if (Rigidbody2D* rb = receiver->attachedRigidbody(); rb && rb->GetNode() != nodes[0])
        nodes[1] = rb->GetNode();
    for (Node* n : nodes) {
        if (!n) continue;
        // Goes by index and reads the count anew each time, since a handler may add or remove
        // components.
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->componentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            Collider2D* otherCollider = Resolve(other);
            if (!otherCollider || !Resolve(self)) return;
            try {
                fn(c, *otherCollider);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            // Once the receiver is gone its node may be too, so this returns before the loop
            // touches n again.
            if (!Resolve(self)) return;
        }
    }
}

void PhysicsWorld::DeliverCollision(const CollisionEvent& e) {
    Collider2D* a = Resolve(e.a);
    Collider2D* b = Resolve(e.b);
    if (!Live(a) || !Live(b)) return;
    Collision2D col;
    col.contactCount = e.count;
    for (int i = 0; i < e.count; ++i) col.contacts[i] = e.points[i];
    for (int side = 0; side < 2; ++side) {
        Collider2D* self = Resolve(side == 0 ? e.a : e.b);
        Collider2D* other = Resolve(side == 0 ? e.b : e.a);
        // The first side's handlers have run by the second pass. The receiver must still be live,
        // but the other need only exist: b still hears of the hit if a's handler disabled a.
        if (!Live(self) || !other) continue;
        // The event's normal points from a to b, while each receiver wants it from the other
        // towards itself. With a on the left and (1, 0) stored, a gets (-1, 0) and b gets (1, 0).
        col.normal = side == 0 ? -e.normal : e.normal;
        col.relativeVelocity = side == 0 ? e.relVelocity : -e.relVelocity;
        Handle hs = side == 0 ? e.a : e.b, ho = side == 0 ? e.b : e.a;
        SendTo(self, hs, ho, [&](Component* c, Collider2D& o) {
            Collider2D* me = Resolve(hs);
            if (!Live(me)) return;
            col.collider = &o;
            col.thisCollider = me;
            col.rigidbody = o.attachedRigidbody();
            col.thisRigidbody = me->attachedRigidbody();
            c->OnCollisionEnter2D(col);
        });
    }
}

void PhysicsWorld::DeliverTrigger(const TriggerPair& p, bool enter) {
    for (int side = 0; side < 2; ++side) {
        Handle hs = side == 0 ? p.a : p.b, ho = side == 0 ? p.b : p.a;
        Collider2D* self = Resolve(hs);
        // An exit is sent even to a collider that is no longer live, so that whoever heard the
        // enter can also hear the end; an enter needs a live receiver.
        if (!self || (enter && !Live(self))) continue;
        SendTo(self, hs, ho, [&](Component* c, Collider2D& o) {
            if (!enter) {
                c->OnTriggerExit2D(o);
            } else if (Live(Resolve(hs))) {
                c->OnTriggerEnter2D(o);
            }
        });
    }
}

void PhysicsWorld::Deliver() {
    delivering_ = true;
    for (Handle h : brokenJoints_) {
        Joint2D* j = ResolveJoint(h);
        if (!j) continue;
        j->SetEnabled(false);
        // Set before the handlers run: one that enables the joint again has the flag cleared by
        // OnEnable, and a later write here would undo that.
        j->broken_ = true;
        if (j->onBreak) {
            // Moved out so a handler may replace or clear it, or free the joint.
            auto fn = std::move(j->onBreak);
            try {
                fn(*j);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            j = ResolveJoint(h);
            if (!j) continue;
            if (!j->onBreak) j->onBreak = std::move(fn);
        }
        Node* n = j->GetNode();
        for (size_t i = 0; i < n->componentCount(); ++i) {
            // The listener interface is not a Component, so only a dynamic_cast across the
            // object's bases can find it.
            auto* listener = dynamic_cast<JointBreakListener2D*>(n->componentAt(i));
            if (!listener || !n->componentAt(i)->IsActiveAndEnabled()) continue;
            try {
                listener->OnJointBreak2D(*j);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            }
            j = ResolveJoint(h);
            if (!j) break;
        }
    }
    // Sorted by a's id, then b's, so the order does not depend on how the events were gathered:
    // (2,5), (1,9), (1,3) go out as (1,3), (1,9), (2,5).
    std::sort(collisions_.begin(), collisions_.end(), [](const CollisionEvent& x, const CollisionEvent& y) {
        return x.a.id != y.a.id ? x.a.id < y.a.id : x.b.id < y.b.id;
    });
    for (const auto& e : collisions_) DeliverCollision(e);
    for (const auto& p : exits_) DeliverTrigger(p, false);
    for (const auto& p : enters_) {
        if (!Live(Resolve(p.a)) || !Live(Resolve(p.b))) {
            // Never announced, so it must not produce an exit later.
            auto it = std::lower_bound(prevTriggers_.begin(), prevTriggers_.end(), p);
            // lower_bound returns the first entry not below p, which may be another pair, hence
            // the key check. The search needs prevTriggers_ sorted, and erasing one entry keeps it
            // so.
            if (it != prevTriggers_.end() && it->key == p.key) prevTriggers_.erase(it);
            continue;
        }
        DeliverTrigger(p, true);
    }
    collisions_.clear();
    delivering_ = false;
}

}  // namespace ll
