#pragma once
#include "game/enemy/EnemyComponent.h"
#include "game/enemy/EnemyMove.h"

#include <memory>

namespace ll {

class BossBase;

// Base of a boss's components: the owner both as an enemy and as a boss.
class BossComponent : public EnemyComponent {
  public:
    BossBase* bControl = nullptr;

    void OnInits(Enemy* control) override;
};

// The boss's walk: every direction it is given puts it in its move state, and
// a stop also puts its body to sleep so a push cannot drift it.
class BossMove : public EnemyMove {
  public:
    BossBase* bControl = nullptr;

    void OnInits(Enemy* control) override;
    void Stop() override;
    void SetDir(Vec2 direction) override;
};

}  // namespace ll

namespace ll {

class Player;
class Node;
struct AudioClip;

// What every boss piece reaches of the game around it.
namespace BossLinks {
// The game controller's player, or none.
Player* Target();
// The spawner's effect container (swept by a level clear), or none.
Node* EffectParent();
// A sound through the audio manager, panned by where it comes from (world x);
// nothing when there is none or no clip.
void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float worldX);
// A vertical shake of the main camera.
void Shake(float duration, float magnitude);
// Damage to the player's health (which ignores it when the player cannot be hurt).
void HurtPlayer(Player* player, float damage);
}  // namespace BossLinks

}  // namespace ll
