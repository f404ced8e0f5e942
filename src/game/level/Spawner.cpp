#include "game/level/Spawner.h"

#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/GameLevelAsset.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"

namespace ll {

void Spawner::OnInits() {
    auto mk = [&](const char* name) {
        Node* n = GetNode()->Find(name);
        return n ? n : scene().CreateNode(name, GetNode());
    };
    if (!enemyBodyTf) enemyBodyTf = mk("EnemyBody");
    if (!bulletTf) bulletTf = mk("Bullets");
    if (!effectTf) effectTf = mk("Effects");
}

void Spawner::SpawnLevel(int lv) {
    level = lv;
    isPlayerDead = false;
    gameLevelConfig = nullptr;
    if (auto* dm = DataManager::Instance())
        if (auto* asset = dm->GetAsset<GameLevelAsset>()) gameLevelConfig = asset->GetConfig(lv);
}

void Spawner::OnZombieDead(Enemy* zombie) {
    FrameWorkUtility::RemoveList(zombieList, zombie);
}
void Spawner::OnBossDead(Enemy* boss) {
    FrameWorkUtility::RemoveList(bossList, boss);
}

void Spawner::OnPlayerDead() {
    isPlayerDead = true;
    for (Enemy* e : zombieList) e->OnPlayerDead();
    for (Enemy* e : bossList) e->OnPlayerDead();
}

void Spawner::ClearlAll() {
    for (Enemy* e : zombieList) e->OnClear();
    for (Enemy* e : bossList) e->OnClear();
    zombieList.clear();
    bossList.clear();
}

Zombie* Spawner::AddZombie(Node* node, float hpRate) {
    auto* z = node ? node->GetComponent<Zombie>() : nullptr;
    if (!z) return nullptr;
    z->OnInits();
    z->SetRate(hpRate);
    if (auto* gm = GameManager::Instance()) z->SetSortingOrder(gm->liveLayer);
    Collider2D* ground = nullptr;
    if (auto* health = z->GetCom<ZombieHealth>()) ground = health->ground;
    if (ground)
        for (Enemy* e : zombieList)
            if (auto* skin = e->GetCom<ZombieSkin>()) skin->IgnoreCollision(ground, true);
    zombieList.push_back(z);
    return z;
}

WeaponType Spawner::GetWpUnlock() {
    if (!gameLevelConfig) return WeaponType::None;
    WeaponType w = gameLevelConfig->levelConfig.wpUnlock;
    if (w == WeaponType::None) return WeaponType::None;
    auto* dm = DataManager::Instance();
    DataPlayer* dp = dm ? dm->GetData<DataPlayer>() : nullptr;
    if (!dp || dp->IsUnlock(w)) return WeaponType::None;
    dp->UnlockWp(w);
    return w;
}

}  // namespace ll
