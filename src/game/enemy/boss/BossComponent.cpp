/*
 * Gives boss components their typed owner, defines the boss's walk, and links them to the game
 * around them. Each OnInits lets its base class take the Enemy first and then casts the same
 * pointer to BossBase for bControl. The BossLinks functions look up what they need at every call
 * and do nothing, or return null, when it is absent.
 */
#include "game/enemy/boss/BossComponent.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/enemy/boss/BossBase.h"
#include "game/framework/AudioManager.h"
#include "game/framework/CameraShake.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"

namespace ll {

void BossComponent::OnInits(Enemy* control) {
    EnemyComponent::OnInits(control);
    // Null when the owner is not a BossBase.
    bControl = dynamic_cast<BossBase*>(control);
}

void BossMove::OnInits(Enemy* control) {
    EnemyMove::OnInits(control);
    bControl = dynamic_cast<BossBase*>(control);
}

void BossMove::Stop() {
    EnemyMove::Stop();
    if (body) body->Sleep();
}

void BossMove::SetDir(Vec2 direction) {
    EnemyMove::SetDir(direction);
    // A zero direction does not wake a body that Stop put to sleep, though the Move state is asked
    // for either way.
    if (body && direction.SqrLength() > 0) body->WakeUp();
    if (bControl) bControl->SetState(BossState::Move);
}

namespace BossLinks {

Player* Target() {
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    return gm ? gm->GetPlayer() : nullptr;
}

Node* EffectParent() {
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    return gm && gm->spawner ? gm->spawner->effectTf : nullptr;
}

void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float worldX) {
    if (clip && AudioManager::HasInstance()) AudioManager::Instance()->PlaySound(clip, volume, worldX);
}

void Shake(float duration, float magnitude) {
    Camera* cam = Camera::Main();
    if (auto* shake = cam ? cam->node().GetComponent<CameraShake>() : nullptr)
        shake->Shake(duration, magnitude);
}

void HurtPlayer(Player* player, float damage) {
    if (auto* health = player ? player->GetCom<PlayerHealth>() : nullptr) health->TakeDame(damage);
}

}  // namespace BossLinks

}  // namespace ll
