#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "game/data/GameTypes.h"

namespace ll {

class Enemy;
class Zombie;
struct GameLevelConfig;

// Plays the waves of a level. Until the wave runner lands, a level starts and
// stays open: it holds the level config, the live lists and the reward rule.
class Spawner : public Component {
  public:
    Node* enemyBodyTf = nullptr;
    Node* bulletTf = nullptr;
    Node* effectTf = nullptr;
    std::vector<Enemy*> zombieList;
    std::vector<Enemy*> bossList;
    const GameLevelConfig* gameLevelConfig = nullptr;
    bool isTest = false;
    bool isPlayerDead = false;
    int level = 0;

    void OnInits();
    void SpawnLevel(int level);
    void OnZombieDead(Enemy* zombie);
    void OnBossDead(Enemy* boss);
    void OnPlayerDead();
    void ClearlAll();
    void StartTest() { isTest = true; }
    // A zombie fresh from its pool joins the road: set up, given the wave's
    // health rate and the living order, and the zombies already there pass
    // through its own ground strip. Nothing when the node carries no zombie.
    Zombie* AddZombie(Node* node, float hpRate);
    // The level's reward weapon when not owned yet (unlocked and saved now), else None.
    WeaponType GetWpUnlock();
};

}  // namespace ll
