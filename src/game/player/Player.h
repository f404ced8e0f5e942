#pragma once
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/ConfigAssets.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class Animator;
class AnimatorController;

// Root of the player object: owns the ordered component list, drives it while
// the player is active and alive, fans the level events out, and keeps the
// state flags the rest of the game reads.
class Player : public Component {
  public:
    Animator* anim = nullptr;
    bool isActive = false;
    bool isDead = false;
    bool isRevive = false;
    bool isImmortal = false;
    Node* camPoint = nullptr;
    std::vector<PlayerComponent*> componentList;
    std::shared_ptr<const AnimatorController> normalController;
    std::shared_ptr<const AnimatorController> winController;
    Node* objRange = nullptr;
    const PlayerAsset* asset = nullptr;
    Vec2 startPos{};
    bool isThorw = false;

    const PlayerConfig& GetConfig() const;

    template <typename T>
    T* GetCom() const {
        for (PlayerComponent* c : componentList)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    void OnInit();
    void StartLevel();
    void SetActive(bool flag) { isActive = flag; }
    void OnDead();
    void Dead();
    void Revive();
    void OnWin();
    void ShowRangeBomb(bool isShow);
    void SetThrow(bool value);

    void Update() override;
    void LateUpdate() override;

  private:
    void EnableAnim(bool enabled);
    // The win pose half a second after a win; a level started sooner cancels it.
    TweenHandle winPose_;
};

// On the player's body: the win animation calls PlayWinClip as an event.
class PlayerWinEvent : public Component {
  public:
    std::string clip;  // clip name
    void PlayWinClip();
};

}  // namespace ll
