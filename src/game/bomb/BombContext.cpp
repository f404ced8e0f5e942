#include "game/bomb/BombContext.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/bomb/Bomb.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"

namespace ll::bomb {

Node* ProjectileContainer() {
    if (!GameManager::HasInstance()) return nullptr;
    Spawner* spawner = GameManager::Instance()->spawner;
    return spawner ? spawner->bulletTf : nullptr;
}

Player* CurrentPlayer() {
    return GameManager::HasInstance() ? GameManager::Instance()->GetPlayer() : nullptr;
}

Node* Spawn(std::string_view prefab, Vec2 position, Node* parent) {
    if (prefab.empty()) return nullptr;
    PoolManager* pm = PoolManager::Instance();
    return pm ? pm->SpawnObject(std::string(prefab), position, 0, parent) : nullptr;
}

void Despawn(Node* node) {
    if (!node) return;
    if (PoolManager* pm = PoolManager::Instance()) pm->DespawnObject(node);
}

void DespawnAfterGameTime(Node* effect, float seconds) {
    EffectLife::Start(effect, seconds);
}

}  // namespace ll::bomb
