#include "game/debug/CheatUi.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"

namespace ll {

void CheatUi::OnBtnCheatClick() {
    isShow = !isShow;
    for (Node* n : uiList)
        if (n) n->SetActive(isShow);
}

namespace Cheats {

bool WinWave(GameManager* gm) {
    if (!gm || gm->State() != LevelState::Playing || !gm->spawner) return false;
    Spawner& sp = *gm->spawner;
    if (sp.isPlayerDead) return false;
    // Nothing more of this wave may join the road once it is won.
    sp.spawnTween.Kill();
    sp.StopRoutine(sp.spawnWaveRoutine);
    sp.StopRoutine(sp.spawnBossRoutine);
    sp.isSpawning = false;
    const std::vector<Zombie*> zombies = sp.zombieList;
    const std::vector<BossBase*> bosses = sp.bossList;
    Log::Info("Cheat: wave {} won ({} zombies, {} bosses)", sp.waveIndex + 1, zombies.size(), bosses.size());
    for (Zombie* z : zombies)
        if (auto* health = z->GetCom<ZombieHealth>()) health->OnDead(nullptr, {1, 0});
    // Through the boss's health, so its hit boxes and bar go with it.
    for (BossBase* b : bosses)
        if (auto* health = b->GetCom<BossHealth>())
            health->BossDead(nullptr, {});
        else if (!b->isDead)
            b->OnDead();
    // Deaths already announced the next wave when the road held anyone; an
    // empty road (a wave still announced) has no death to notice it.
    if (zombies.empty() && bosses.empty() && sp.CheckWaveComplete()) sp.OnWaveComplete();
    return true;
}

bool FullHealth(GameManager* gm) {
    Player* player = gm ? gm->GetPlayer() : nullptr;
    if (!player || gm->State() != LevelState::Playing) return false;
    auto* health = player->GetCom<PlayerHealth>();
    if (!health || health->currentHp <= 0) return false;
    health->SetCurrentHp(health->maxHp);
    return true;
}

bool UnlockAll(GameManager*) {
    DataManager* dm = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    DataPlayer* dp = dm ? dm->GetData<DataPlayer>() : nullptr;
    const WeaponAsset* weapons = dm ? dm->GetAsset<WeaponAsset>() : nullptr;
    if (!dp || !weapons) return false;
    // Straight into the record: while the cheat switch is on every weapon
    // already counts as unlocked, so UnlockWp would store nothing.
    DataSavePlayer& save = dp->DataSave();
    int added = 0;
    for (const WeaponConfig& w : weapons->dataList) {
        if (w.weaponType == WeaponType::None) continue;
        if (std::find(save.unlockWPList.begin(), save.unlockWPList.end(), w.weaponType) !=
            save.unlockWPList.end())
            continue;
        save.unlockWPList.push_back(w.weaponType);
        save.newWpList.push_back(w.weaponType);
        ++added;
    }
    dp->SaveData();
    Log::Info("Cheat: {} weapons unlocked", added);
    return true;
}

}  // namespace Cheats
}  // namespace ll
