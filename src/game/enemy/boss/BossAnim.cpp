/*
 * Turns boss states into skeleton animations, and animation events back into game actions. A state
 * change picks a clip for track 0; while it plays, its events come back to OnSkeletonEvent, which
 * lands or ends the strike, or answers a footstep with a shake and a sound, and then relays the
 * event to the subscribers of skeletonEvent.
 */
#include "game/enemy/boss/BossAnim.h"

#include "engine/core/Node.h"
#include "game/enemy/boss/BossAttack.h"
#include "game/enemy/boss/BossBase.h"

namespace ll {

void BossAnim::Awake() {
    if (!anim) anim = node().GetComponent<SkeletonAnimation>();
    // Once for the object's whole life: pooled lives share the subscription.
    if (anim && !subscribed_) {
        subscribed_ = true;
        anim->onEvent.push_back(
            [this](const TrackEntry& entry, const SkeletonEvent& e) { OnSkeletonEvent(entry, e); });
    }
}

void BossAnim::OnChangeState(BossState state) {
    switch (state) {
        case BossState::Idle:
            SetAnim(SkeletonAnimKey::ILDE, true);
            break;
        case BossState::Die:
            SetAnim(SkeletonAnimKey::DIE, false);
            break;
        case BossState::Attack:
            SetAnim(SkeletonAnimKey::ATTACK, false);
            break;
        case BossState::Move:
            SetAnim(SkeletonAnimKey::WALK, true);
            break;
        // SetState hands SpecialAttack to BossAttack instead, and the chosen special attack plays
        // its own clip through SetAnim.
        default:
            break;
    }
}

void BossAnim::SetAnim(std::string_view animName, bool isLoop) {
    if (anim) anim->SetAnimation(0, animName, isLoop);
}

void BossAnim::OnSkeletonEvent(const TrackEntry& entry, const SkeletonEvent& e) {
    BossAttack* attack = eControl ? eControl->GetCom<BossAttack>() : nullptr;
    if (e.name == SkeletonAnimKey::E_ATTACK) {
        if (attack) attack->OnDamePlayer();
    } else if (e.name == SkeletonAnimKey::E_ATTACK_DONE) {
        if (attack) attack->OnAttackDone();
    } else if (e.name == SkeletonAnimKey::E_FOOT_STEP) {
        BossLinks::Shake(0.05f, 0.1f);
        BossLinks::Play(footClip, 1, node().position().x);
    }
    // Relayed last, so subscribers see the boss after the strike has been dealt with.
    skeletonEvent.Invoke(entry, e);
}

}  // namespace ll
