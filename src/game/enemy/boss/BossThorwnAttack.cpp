#include "game/enemy/boss/BossThorwnAttack.h"

#include "engine/core/Node.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/Rock.h"
#include "game/framework/PoolManager.h"

namespace ll {

// ---- BossThorwnAttack ----

void BossThorwnAttack::OnInits(Enemy* control) {
    BossSpecialAttack::OnInits(control);
    DropHeldRock();
}

void BossThorwnAttack::DropHeldRock() {
    if (!currentRock) return;
    Node* n = currentRock->GetNode();
    currentRock = nullptr;
    // Still in the hand (not shot apart and gone its own way): back to the pool.
    if (n->activeSelf() && n->IsChildOf(throwPos ? throwPos : GetNode()) && PoolManager::HasInstance())
        PoolManager::Instance()->DespawnObject(n);
}

void BossThorwnAttack::OnAttack() {
    BossSpecialAttack::OnAttack();
    SpawnRock();
}

void BossThorwnAttack::SpawnRock() {
    DropHeldRock();
    auto* pm = PoolManager::HasInstance() ? PoolManager::Instance() : nullptr;
    if (!pm || rockPf.empty() || !bControl) return;
    Node* hand = throwPos ? throwPos : GetNode();
    Node* n = pm->SpawnObject(rockPf, hand->position(), hand->rotation(), hand);
    auto* rock = n ? n->GetComponent<Rock>() : nullptr;
    if (!rock) {
        if (n) pm->DespawnObject(n);
        return;
    }
    n->SetLocalPositionAndRotation({}, 0);
    rock->SetForce(bControl->config.GetValue(SkillDataType::Force, 190));
    rock->SetDamage(bControl->config.GetValue(SkillDataType::Damage, 1));
    currentRock = rock;
}

void BossThorwnAttack::Thrown() {
    Rock* rock = currentRock;
    currentRock = nullptr;
    if (!rock || rock->isExplosion || !rock->GetNode()->activeSelf()) return;
    Node& n = rock->node();
    Vec2 at = n.position();
    n.SetParent(BossLinks::EffectParent(), true);
    n.SetPosition(at);
    rock->Thorw({-str, 0});
}

void BossThorwnAttack::OnSkeletonEvent(const TrackEntry& /*entry*/, const SkeletonEvent& e) {
    if (!bControl || bControl->isDead) return;
    if (e.name == take) {
        BossLinks::Play(takeClip, 1, node().position().x);
    } else if (e.name == action) {
        Thrown();
    } else if (e.name == actionDone) {
        EndSpecialAttack();
    }
}

void BossThorwnAttack::OnDead() {
    DropHeldRock();
}

void BossThorwnAttack::OnClear() {
    BossSpecialAttack::OnClear();
    DropHeldRock();
}

}  // namespace ll
