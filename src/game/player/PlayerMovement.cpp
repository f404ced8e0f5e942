#include "game/player/PlayerMovement.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"

namespace ll {

void PlayerMovement::OnInits(Player* player) {
    PlayerComponent::OnInits(player);
    if (!body) body = player->GetNode();
    moveRate = moveRateNormal;
    frontSpeed = player->GetConfig().frontSpeed;
    backSpeed = player->GetConfig().backSpeed;
    if (audioSource && AudioManager::HasInstance()) AudioManager::Instance()->AddAudioSound(audioSource);
}

void PlayerMovement::OnStartLevel() {
    StopMove();
    allowMove = true;
}

void PlayerMovement::SetAnim(float speed, float xInput) {
    if (control && control->anim) {
        control->anim->SetFloat("speed", speed);
        control->anim->SetFloat("xInput", xInput);
    }
}

void PlayerMovement::MoveFront() {
    currentSpeed = frontSpeed * speedRate;
    dir = Vec2{1, 0} * currentSpeed;
    clip = stepfont;
    SetAnim(currentSpeed, dir.x);
}

void PlayerMovement::MoveBack() {
    currentSpeed = backSpeed * speedRate;
    dir = Vec2{-1, 0} * currentSpeed;
    clip = stepBack;
    SetAnim(currentSpeed, dir.x);
}

void PlayerMovement::StopMove() {
    dir = {};
    if (audioSource) audioSource->Stop();
    SetAnim(0, 0);
}

void PlayerMovement::OnUpdate(float dt) {
    if (!allowMove || !body) return;

    // Bosses are not in the list and never slow the walk.
    moveRate = moveRateNormal;
    if (GameManager::HasInstance())
        if (Spawner* spawner = GameManager::Instance()->spawner)
            for (Zombie* zombie : spawner->zombieList)
                if (zombie && Vec2::Distance(zombie->node().position(), body->position()) < distanceCheck) {
                    moveRate = moveRateSlow;
                    break;
                }

    if (dir.SqrLength() < 1e-10f) return;
    body->SetPosition(body->position() + dir * (moveRate * dt));

    if (boxCollider) {
        // The box's body follows the node only at the next physics step; the
        // overlap test needs it where the node is now.
        if (Rigidbody2D* rb = boxCollider->attachedRigidbody())
            rb->Teleport(rb->node().position(), rb->node().rotation());
        static std::vector<Collider2D*> hits;
        Physics2D::OverlapBoxAll(body->position(), boxCollider->size, 0, hits, layerMask, false);
        for (Collider2D* other : hits) {
            if (other == boxCollider) continue;
            ColliderDistance2D d = Physics2D::Distance(*other, *boxCollider);
            if (!d.isValid || !d.isOverlapped) continue;
            body->SetPosition(body->position() + body->right() * (d.pointA.x - d.pointB.x));
            if (Rigidbody2D* rb = boxCollider->attachedRigidbody())
                rb->Teleport(rb->node().position(), rb->node().rotation());
        }
    }

    if (Time::time - timePlaySound > delayPlaySound) {
        timePlaySound = Time::time;
        if (audioSource && clip) audioSource->PlayOneShot(clip, 1);
    }
}

}  // namespace ll
