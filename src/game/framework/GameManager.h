#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/GameTypes.h"
#include "game/framework/MonoSingleton.h"

namespace ll {

class Spawner;
class UiNotification;
class TutorialManager;
class LevelManager;
class ItemManager;
class MapManager;
class AudioSource;
class Player;
class Enemy;
class Zombie;
class BossBase;
class Image;
class BombDropper;

// Owns the level run: starts a level, hears every death, runs the win and
// loss sequences with their real-time delays, leaves for home, pauses.
class GameManager : public MonoSingleton<GameManager> {
  public:
    // A "GameManager" node, still inactive, with the controller and the
    // managers of a level run under it (spawner, map, items, level, tutorial,
    // badges) and the level manager's map loading bound to the map manager.
    // The caller adds what its scene needs and then activates the node.
    static GameManager* CreateWithManagers(Scene& scene);

    float transactionDuration = 1;
    float maxDamage = 100;
    float maxSpeed = 3;
    float maxReload = 1;
    float maxBullet = 100;
    float maxKnockBackPower = 100;
    int liveLayer = 9;
    int deadLayer = 8;
    float deadMassRate = 15;
    float rocketCd = 5;
    float healthCd = 5;
    Color burnColor{1, 0, 0, 1};
    Spawner* spawner = nullptr;
    UiNotification* uiNotification = nullptr;
    TutorialManager* tutorialManager = nullptr;
    LevelManager* levelManager = nullptr;
    ItemManager* itemManager = nullptr;
    MapManager* mapManager = nullptr;
    AudioSource* deadAudio = nullptr;
    Image* imgFade = nullptr;
    bool isEndGame = false;

    // Called when an end-of-level popup is about to open (the app's --quit-after-level).
    std::function<void(const char* popup)> onEndPopup;

    void OnInit();
    Player* GetPlayer() const { return player; }
    void ChangePlayer(const std::string& pf);
    void StartLevel();
    void StartTutorial();
    void StartTest();
    void OnZombieDead(Zombie* zombie);
    void OnBossDead(BossBase* boss);
    void OnPlayerDead();
    void OnWin();
    void OnLoss();
    void BackGame();
    void OnBackGame();
    void SetTimeScale(float time);
    // Returns everything the level's fight spawned and stops what would spawn
    // more: every air-strike salvo (routine, pending clean-up, the rockets in
    // the air), then the spawner's zombies, bosses and corpses with their
    // timers, and everything under its projectile and effect containers
    // (bombs, rockets, globs, fire walls, blasts, craters, sparks, shells,
    // blood). The field items are the item manager's (ClearItem).
    void ClearLevel();

  protected:
    Player* player = nullptr;

  private:
    void OnPlayerUpdate();
    void FadeScreen(std::function<void()> callback);
    void OnStartLevel();
    void SetAudioDead(bool isPlay);
    void RemoveWpTest();
    void OnEnemyDead(Enemy* e);

    std::vector<BombDropper*> droppers_;  // ClearLevel's look-up, kept between levels
    WeaponType weaponType = WeaponType::None;
    int currentLevel = 0;
};

}  // namespace ll
