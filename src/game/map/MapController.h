#pragma once
#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Light2D;

// On the root of every map: tints the scene light towards the boss colour
// while a boss lives, and back to white when the bosses are gone.
class MapController : public Component {
  public:
    Color bossColor{1, 0.35f, 0.3f, 1};
    float changeTime = 3;
    Light2D* mapLight = nullptr;
    TweenHandle tween;
    float process = 0;
    bool isBossAlive = false;
    Color startColor{1, 1, 1, 1};
    Color resultColor{1, 1, 1, 1};

    virtual void OnLoad(Light2D* light);
    virtual void OnBossAlive();
    virtual void OnBossClear();

  protected:
    void ChangeColorMap();
    void SetLightColor(Color c);
};

// Keeps two background tiles leap-frogging around the player.
class LoopBg : public Component {
  public:
    Node* bg_1 = nullptr;
    Node* bg_2 = nullptr;
    Node* current = nullptr;
    Node* playerTf = nullptr;
    float roadDistance = 0;

    void Start() override;
    void Update() override;
};

}  // namespace ll
