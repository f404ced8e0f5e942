#pragma once
#include <vector>

#include "engine/tween/TweenSystem.h"
#include "game/tutorial/Tutorial.h"

namespace ll {

class BtnMoveHandle;
class Button;
class Graphic;
class ZombieHuman;

// Walk to a mark: the hand points at the walk button, which blinks until the
// first press; the goal zone's BoxTutorial completes the step.
class MoveTutorial : public Tutorial {
  public:
    std::vector<Node*> hideObjList;
    Node* objHand = nullptr;
    Node* handPos = nullptr;
    BtnMoveHandle* btn = nullptr;
    Node* objBox = nullptr;
    Graphic* shadowEffect = nullptr;
    float shadowTime = 0.4f;
    int entry = 0;  // the walk button's pointer-down subscription, 0 when none
    TweenHandle tween;

    void OnInits(TutorialManager* manager) override;
    void OnStart() override;
    void OnComplete() override;
    void OnMove();
};

// Shoot a zombie: it walks in from the right and waits once it is close.
class KillTutorial : public Tutorial {
  public:
    float minDisance = 7;
    float spawnDistance = 10;
    ZombieHuman* zombieHuman = nullptr;
    Node* player = nullptr;
    Node* objText = nullptr;

    void OnStart() override;
    void OnComplete() override;
    void Update() override;

    // The zombie goes spawnDistance right of the player, keeping its own
    // height, and starts a new life.
    void PlaceZombie(ZombieHuman* zombie);
    // Holds a zombie where it stands.
    static void StopZombie(ZombieHuman* zombie);

  protected:
    // The zombie has come within minDisance.
    virtual void OnZombieNear();
};

// Knock the zombie down with shots at its legs, then finish it.
class SlowDownTutorial : public KillTutorial {
  public:
    Node* target = nullptr;
    Node* killObj = nullptr;
    float cachedSpeed = 1.2f;
    bool isResetTarget = false;

    void OnStart() override;
    void OnComplete() override;
    void Update() override;
    void OnSlowDown();

  protected:
    void OnZombieNear() override;
};

// Press one highlighted HUD button, lifted above the cover.
class ClickTutorial : public Tutorial {
  public:
    std::vector<Node*> hideList;
    Button* btnClick = nullptr;
    Node* hand = nullptr;
    Node* objCover = nullptr;
    Node* objText = nullptr;
    float time = 3.5f;
    Node* cachedParent = nullptr;

    void OnStart() override;
    void OnComplete() override;

  private:
    int listener_ = 0;
    int cachedIndex_ = 0;
};

// Bomb a group: the bomb button lights up once the first of them waits; the
// step ends when all of them are dead.
class BombTutorial : public Tutorial {
  public:
    std::vector<ZombieHuman*> zombieList;
    float minDisance = 7;
    float spawnDistance = 10;
    Node* player = nullptr;
    Node* objText = nullptr;
    Button* btnClick = nullptr;
    Node* hand = nullptr;
    Node* objCover = nullptr;
    Node* objClickText = nullptr;
    float time = 3.5f;
    Node* cachedParent = nullptr;
    bool isNearPlayer = false;
    // Each zombie of the group comes in and stops this much further out than
    // the one before it, so the group stands as three, not as one body.
    float spacing = 0.5f;

    void OnStart() override;
    void OnComplete() override;
    void Update() override;
    void OnClickComplete();

  private:
    // How much further out than the first the zombie at `index` comes and stops.
    float Offset(size_t index) const;
    int listener_ = 0;
    int cachedIndex_ = 0;
};

// Switch guns: the button sits above the cover in the layout.
class ChangeGunTutorial : public Tutorial {
  public:
    Button* btnClick = nullptr;
    Node* hand = nullptr;
    Node* objCover = nullptr;

    void OnStart() override;
    void OnComplete() override;

  private:
    int listener_ = 0;
};

// Take the melee weapon; the scene decides what completes it.
class ChangeMeleeTutorial : public Tutorial {};

}  // namespace ll
