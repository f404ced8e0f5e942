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

// Where a level run stands. Every start and every leave cancels whatever the
// ending sequence still had pending (its delayed popups and ad continuations),
// so nothing of an ended level opens over what comes next.
enum class LevelState {
    Home,     // not in a level
    Playing,  // a level, the tutorial or a test run is under way
    Ending,   // won or lost: the real-time sequence towards the end popup runs
    Ended,    // the end popup is up, waiting for the player's choice
    Leaving,  // behind the fade, on the way home or into a restart
};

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
    // The end popups' level-list button: the level is left as for home, at
    // once, and the level list is shown instead of the home screen.
    void LeaveToLevelList();
    void SetTimeScale(float time);
    // Returns everything the level's fight spawned and stops what would spawn
    // more: every air-strike salvo (routine, pending clean-up, the rockets in
    // the air), then the spawner's zombies, bosses and corpses with their
    // timers, and everything under its projectile and effect containers
    // (bombs, rockets, globs, fire walls, blasts, craters, sparks, shells,
    // blood). The field items are the item manager's (ClearItem).
    void ClearLevel();

    LevelState State() const { return state_; }

  protected:
    Player* player = nullptr;

  private:
    void OnPlayerUpdate();
    void FadeScreen(std::function<void()> callback);
    void OnStartLevel();
    void SetAudioDead(bool isPlay);
    void RemoveWpTest();
    void OnEnemyDead(Enemy* e);
    // Ends the pending ending sequence: its delayed calls are killed and any
    // ad continuation still to come finds its run gone.
    void CancelSequence();
    // A delayed step of the ending sequence, dropped when the run is left.
    void SequenceCall(float delay, std::function<void()> fn);
    // Wraps an ad continuation of the ending sequence the same way.
    std::function<void()> InRun(std::function<void()> fn);
    // Every run starts the same: no pending sequence, time scale 1, the HUD open.
    void BeginRun();
    // The HUD a level starts or leaves with: no pause panel, taking presses.
    void ResetHud(bool takesPresses);

    std::vector<BombDropper*> droppers_;  // ClearLevel's look-up, kept between levels
    WeaponType weaponType = WeaponType::None;
    int currentLevel = 0;
    LevelState state_ = LevelState::Home;
    unsigned run_ = 0;  // bumped by every start and leave
    bool toLevelList_ = false;
};

}  // namespace ll
