// Trigger overlaps: computed after each step by querying the world around
// every enabled trigger collider, since Box2D makes no contact between two
// non-dynamic bodies; the pairs are diffed with the last step's.
#include <algorithm>
#include <iterator>

#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace ll {
using namespace physics_detail;

// Each collider stores its own place in the list, or -1 when unlisted, so both adding and removing
// take constant time. Removal moves the last entry into the gap, so the list keeps no order.
void PhysicsWorld::SetTriggerListed(Collider2D* c, bool listed) {
    if (listed == (c->triggerIndex_ >= 0)) return;
    if (listed) {
        c->triggerIndex_ = static_cast<int>(triggers_.size());
        triggers_.push_back(c);
    } else {
        int i = c->triggerIndex_;
        triggers_[i] = triggers_.back();
        // This must come before triggerIndex_ is reset: when c is itself the last entry, this line
        // writes i to c and the reset then puts -1 there.
        triggers_[i]->triggerIndex_ = i;
        triggers_.pop_back();
        c->triggerIndex_ = -1;
    }
}

// Works as SetTriggerListed does but with a separate index, so a collider can be in both lists at
// once.
void PhysicsWorld::SetUnswept(Collider2D* c, bool listed) {
    if (listed == (c->unsweptIndex_ >= 0)) return;
    if (listed) {
        c->unsweptIndex_ = static_cast<int>(unswept_.size());
        unswept_.push_back(c);
    } else {
        int i = c->unsweptIndex_;
        unswept_[i] = unswept_.back();
        unswept_[i]->unsweptIndex_ = i;
        unswept_.pop_back();
        c->unsweptIndex_ = -1;
    }
}

void PhysicsWorld::ComputeTriggers() {
    curTriggers_.clear();
    for (Collider2D* t : triggers_) {
        if (t->fixtures_.empty() || !t->b2body_->IsEnabled()) continue;
        const bool tStatic = t->b2body_->GetType() == b2_staticBody;
        for (b2Fixture* f : t->fixtures_) {
            const b2Shape* shape = f->GetShape();
            const b2Transform& xf = f->GetBody()->GetTransform();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                Query(*world_, f->GetAABB(child), [&](b2Fixture* g) {
                    Collider2D* o = ColliderOf(g);
                    if (!o || o == t || g->GetBody() == f->GetBody()) return true;
                    // Two static bodies make no trigger pair.
                    if (tStatic && g->GetBody()->GetType() == b2_staticBody) return true;
                    if (!ShouldCollide(*t, *o)) return true;
                    const b2Shape* gs = g->GetShape();
                    for (int32 gc = 0; gc < gs->GetChildCount(); ++gc)
                        if (b2TestOverlap(shape, child, gs, gc, xf, g->GetBody()->GetTransform())) {
                            Handle ht = HandleOf(t), ho = HandleOf(o);
                            // The lower id goes first whichever trigger found the pair: for ids 9
                            // and 4, the handle of 4 leads.
                            if (t->id_ > o->id_) std::swap(ht, ho);
                            curTriggers_.push_back({PairKey(t->id_, o->id_), ht, ho});
                            // One touching child is enough for this fixture. Repeats from other
                            // fixtures, or from two triggers finding each other, are removed after
                            // the sort.
                            break;
                        }
                    return true;
                });
            }
        }
    }
    // Both std::unique and the set differences below rely on this order. If the last step had
    // pairs P and Q and this one has Q and R, P goes to exits_ and R to enters_.
    std::sort(curTriggers_.begin(), curTriggers_.end());
    curTriggers_.erase(std::unique(curTriggers_.begin(), curTriggers_.end(),
                                   [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                       curTriggers_.end());
    exits_.clear();
    enters_.clear();
    std::set_difference(prevTriggers_.begin(), prevTriggers_.end(), curTriggers_.begin(), curTriggers_.end(),
                        std::back_inserter(exits_));
    std::set_difference(curTriggers_.begin(), curTriggers_.end(), prevTriggers_.begin(), prevTriggers_.end(),
                        std::back_inserter(enters_));
    // This step's pairs become the ones the next call compares with, still sorted. The older list
    // is cleared there and its storage reused.
    prevTriggers_.swap(curTriggers_);
}

}  // namespace ll
