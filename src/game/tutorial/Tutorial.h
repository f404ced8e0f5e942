#pragma once
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIEvents.h"

namespace ll {

class TutorialManager;
class PlayerInput;

// One step of the first-run tutorial. Its node is active from its start until
// it completes; the manager starts the next step from OnComplete.
class Tutorial : public Component {
  public:
    // Authored hooks: what else happens when the step starts and after it hands over.
    UIEvent<> StartEvent;
    UIEvent<> CompleteEvent;

    virtual void OnInits(TutorialManager* manager);
    virtual void OnComplete();
    virtual void OnStart();

    TutorialManager* GetManager() const { return manager; }

  protected:
    TutorialManager* manager = nullptr;

    // A delayed call on the real clock, so a paused game still moves on. It is
    // not tied to the node's activation: steps hide themselves and then wait.
    TweenHandle AfterRealtime(float seconds, std::function<void()> fn);
};

// The dimming cover behind a highlighted control.
class TutorialCover : public Component {
  public:
    static constexpr int order = 102;

    Node* objCover = nullptr;
    std::vector<Node*> hideList;

    void ShowCover();
    void HideCover();
};

// Points every shot at a node instead of the finger.
class TutorialTarget : public Component {
  public:
    Node* target = nullptr;

    void SetTarget();
    void ResetTarget();
};

// A trigger zone that completes its step when something walks into it.
class BoxTutorial : public Component {
  public:
    Tutorial* tutorial = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override;
};

// Shared by the steps and the scene.
namespace TutorialUtil {
// The player node and its input component, from the game controller.
Node* PlayerNode();
PlayerInput* Input();
void SetActive(Node* node, bool active);
// Puts the hand over a HUD control: same anchors, fingertip on the control.
void PlaceHand(Node* hand, Node* on);
}  // namespace TutorialUtil

}  // namespace ll
