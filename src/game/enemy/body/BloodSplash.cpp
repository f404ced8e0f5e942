#include "game/enemy/body/BloodSplash.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/enemy/body/RandomBlood.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"

namespace ll {

BloodSplash* BloodSplash::Of(Node* splash) {
    if (!splash) return nullptr;
    auto* s = splash->GetComponent<BloodSplash>();
    return s ? s : splash->AddComponent<BloodSplash>();
}

void BloodSplash::ReplaceByDecal(float delay, Node* decalAt, float scatter, float decalLife, Node* ground) {
    decalAt_ = decalAt;
    ground_ = ground;
    scatter_ = scatter;
    decalLife_ = decalLife;
    tween_.Kill();
    // One pointer: the callback stays inline instead of on the heap.
    tween_ = Tween::DelayedCall(
                 delay, [this] { Replace(); }, &scene())
                 .SetUpdate(UpdateType::Real)
                 .SetLink(GetNode());
}

void BloodSplash::Replace() {
    tween_ = {};
    PoolManager* pools = PoolManager::Instance();
    if (decalAt_ && pools) {
        Vec2 at = decalAt_->position();
        if (ground_) at.y = ground_->position().y;
        if (scatter_ > 0) {
            float angle = Random::Range(0.0f, 2 * PI);
            float r = scatter_ * std::sqrt(Random::Value());
            float depth = ground_ ? GROUND_DEPTH_SCATTER : 1.0f;
            at += Vec2{r * std::cos(angle), r * std::sin(angle) * depth};
        }
        GameManager* gm = GameManager::Instance();
        Node* parent = gm && gm->spawner ? gm->spawner->effectTf : nullptr;
        if (Node* decal = pools->SpawnObject(PoolType::Blood, at, 0, parent))
            if (auto* blood = decal->GetComponent<RandomBlood>(); blood && decalLife_ > 0)
                blood->OnInits(decalLife_);
    }
    decalAt_ = nullptr;
    ground_ = nullptr;
    if (pools) pools->DespawnObject(GetNode());
}

void BloodSplash::OnDisable() {
    PoolElement::OnDisable();
    tween_.Kill();
    tween_ = {};
    decalAt_ = nullptr;
    ground_ = nullptr;
}

}  // namespace ll
