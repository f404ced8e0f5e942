/*
 * Keeps a human zombie's posture in flags and copies them to the animator late in the frame. Hits
 * and torn limbs request falls, and SetFallState keeps the strongest; LateUpdate carries that one
 * out, then sends the parameters if updateAnimState is set. A fall takes away standing and
 * movement and starts a rest, which ends through OnRestingDone; the clip events OnStandUp and
 * OnCrawling give movement back. A changed flag reaches the animator only once updateAnimState is
 * raised.
 */
#include "game/enemy/zombie/ZombieHuman.h"

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/zombie/AnimationKey.h"
#include "game/enemy/zombie/ZombieAttack.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"

namespace ll {

namespace {
// Yields 0 or 1 as the remainder of the draw: 37 gives 1, 38 gives 0.
int RandomState() {
    return Random::Range(1, 100) % 2;
}
}  // namespace

void ZombieHuman::OnInits() {
    // A knock-back left over from the last life must not end inside the new one.
    KillKnockBackTween();
    Zombie::OnInits();
    isTouchPlayer = false;
    isStand = true;
    isResting = false;
    // Forces a full send on the first LateUpdate, so the animator does not keep the previous
    // life's values.
    updateAnimState = true;
    isStandable = true;
}

void ZombieHuman::LateUpdate() {
    Zombie::LateUpdate();
    // Runs before the test below because a fall raises updateAnimState; the trigger and the new
    // flags then go out in the same frame.
    UpdateFallState();
    if (updateAnimState) {
        updateAnimState = false;
        SetStateAnim();
    }
}

void ZombieHuman::OnClear() {
    KillKnockBackTween();
    Zombie::OnClear();
}

void ZombieHuman::OnDead() {
    KillKnockBackTween();
    Zombie::OnDead();
}

void ZombieHuman::Protected(BodyType bodyType) {
    if (isDead || !isStand) return;
    if (bodyType == BodyType::Head) {
        AnimTrigger(AnimationKey::protectHead);
        randomState = RandomState();
        updateAnimState = true;
    } else if (bodyType == BodyType::Chest) {
        AnimTrigger(AnimationKey::protectChest);
    }
}

// The rest that follows a fall is the one of the fall that happens: a request
// that loses to a pending higher fall leaves restingTime alone.
void ZombieHuman::FallDownFront() {
    // Tests the rest rather than isStand, so a zombie that is down but done resting can still be
    // thrown on its face, while the other two falls need it standing.
    if (isResting) return;
    // Read before SetFallState changes fallType. With DownBack (2) pending, KneelDown (1) loses
    // and the rest stays at 3 seconds; DownFront (3) wins and makes it 2.
    bool wins = fallType <= FallType::DownFront;
    SetFallState(FallType::DownFront);
    if (wins)
        if (auto* health = GetCom<ZombieHealth>()) health->restingTime = 2;
}

void ZombieHuman::KneelDown() {
    if (!isStand) return;
    bool wins = fallType <= FallType::KneelDown;
    SetFallState(FallType::KneelDown);
    if (wins)
        if (auto* health = GetCom<ZombieHealth>()) health->restingTime = 4;
}

void ZombieHuman::FallDownBack() {
    if (!isStand) return;
    bool wins = fallType <= FallType::DownBack;
    SetFallState(FallType::DownBack);
    if (wins)
        if (auto* health = GetCom<ZombieHealth>()) health->restingTime = 3;
}

void ZombieHuman::SetFallState(FallType type) {
    if (type > fallType) fallType = type;
}

// Carries out at most one fall per call and resets the request, so a trigger is not repeated on
// the next frame.
void ZombieHuman::UpdateFallState() {
    if (fallType == FallType::None) return;
    switch (fallType) {
        case FallType::KneelDown:
            AnimTrigger(AnimationKey::kneelDown);
            break;
        case FallType::DownBack:
            AnimTrigger(AnimationKey::fallDownBack);
            break;
        case FallType::DownFront:
            AnimTrigger(AnimationKey::fallDownFront);
            break;
        case FallType::None:
            break;
    }
    fallType = FallType::None;
    isMoveable = false;
    isKnockBack = false;
    isStand = false;
    isResting = true;
    SetAttackAble(false);
    updateAnimState = true;
    if (auto* vomit = GetCom<ZombieVomitAttack>()) vomit->CancleVomit();
    // A delay of 0 clears isAttack at once, replacing any longer wait already pending.
    if (auto* attack = GetCom<ZombieAttack>()) attack->CancleAttack(0);
}

void ZombieHuman::SetStateAnim() {
    AnimFloat(AnimationKey::random, static_cast<float>(randomState));
    AnimBool(AnimationKey::isMoveable, isMoveable);
    AnimBool(AnimationKey::isStandable, isStandable);
    AnimBool(AnimationKey::isTouchPlayer, isTouchPlayer);
    GameManager* gm = GameManager::Instance();
    Player* player = gm ? gm->GetPlayer() : nullptr;
    AnimBool(AnimationKey::isPlayerDead, player && player->isDead);
    AnimBool(AnimationKey::isResting, isResting);
}

// Ends only the rest; isStand and isMoveable wait for the clip events.
void ZombieHuman::OnRestingDone() {
    isResting = false;
    updateAnimState = true;
}

void ZombieHuman::SwitchToBite() {
    if (auto* attack = GetCom<ZombieHumanAttack>()) {
        attack->allowCancle = true;
        attack->checkRange = attack->mounthCheckRange;
    }
}

// Losing a forearm or a calf turns the claw into a bite. A lost calf also clears isStandable for
// the rest of this life, after which KnowBack only shoves the zombie instead of staggering it.
void ZombieHuman::OnBreakBody(BodyType bodyType) {
    if (bodyType == BodyType::Forearm) {
        isTouchPlayer = true;
        updateAnimState = true;
        SwitchToBite();
    } else if (bodyType == BodyType::Calf) {
        isStandable = false;
        FallDownFront();
        SwitchToBite();
        isTouchPlayer = true;
        updateAnimState = true;
    }
}

void ZombieHuman::KnowBack(float force) {
    // A second hit during a knock-back is ignored and does not lengthen it.
    if (isKnockBack || isDead || !isStand) return;
    if (isStandable) {
        KillKnockBackTween();
        randomState = 0;
        updateAnimState = true;
        Zombie::KnowBack(force);
        // Real time, so a knock-back in slow motion still ends on time.
        tween = Tween::DelayedCall(
                    knockBackTime, [this] { OnKnockBackDone(); }, &scene())
                    .SetUpdate(UpdateType::Real)
                    .SetLink(GetNode());
    } else {
        ForceBack(force);
    }
    if (auto* vomit = GetCom<ZombieVomitAttack>()) vomit->CancleVomit();
}

void ZombieHuman::OnKnockBackDone() {
    isKnockBack = false;
    KillKnockBackTween();
    ClearVelocity();
    // A fall clears isKnockBack but leaves the tween running, so this test keeps a zombie that
    // fell meanwhile, or one that is attacking, from being sent walking.
    if (!isResting && !isAttackAble)
        if (auto* move = GetCom<EnemyMove>()) move->FollowPlayer();
}

void ZombieHuman::OnPlayerDead() {
    Zombie::OnPlayerDead();
    isTouchPlayer = true;
    updateAnimState = true;
    isAttackAble = true;  // the field only: the feeding pose comes from "isPlayerDead"
}

void ZombieHuman::ForceBack(float force) {
    // A zombie resting after a fall is not pushed.
    if (!isResting) Zombie::ForceBack(force);
}

void ZombieHuman::SetTouchPlayer(bool flag) {
    isTouchPlayer = flag;
    updateAnimState = true;
}

void ZombieHuman::OnStandUp() {
    isStand = true;
    isMoveable = true;
    randomState = RandomState();
    updateAnimState = true;
}

// Leaves isStand as it is: while that is false, a crawler refuses protect poses, kneeling, falls
// on the back and knock-backs.
void ZombieHuman::OnCrawling() {
    isMoveable = true;
    if (auto* move = GetCom<EnemyMove>()) {
        move->SetbaseSpeed(0.5f);
        move->FollowPlayer();
    }
}

void ZombieHuman::KillKnockBackTween() {
    tween.Kill();
    tween = {};
}

}  // namespace ll
