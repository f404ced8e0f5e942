#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace ll {

enum class AnimatorUpdateMode {
    Normal,        // game time: stops at time scale 0
    UnscaledTime,  // real time: menus and pause screens
};

// Plays a controller's state machine on its node. Each Update advances the current
// state, raises the clip events passed on the way, takes at most one transition (any-
// state ones first, then the state's own, in content order; an exit-time transition
// switches at its exact exit point and the rest of the frame runs in the new state)
// and writes the clip's tracks to the bound nodes.
class Animator : public Component, private AnimationSystem::Watcher {
  public:
    Animator() = default;
    ~Animator() override;

    // Starts at the controller's entry state with default parameters. Node paths are
    // resolved here, once; call Rebind after changing the animated subtree.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    void Rebind();
    // Back to the entry state with default parameters and no queued trigger, as
    // a pooled object's new life wants even when the animator was switched off
    // (and so not reset) when its node went back to the pool.
    void ResetState();

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;

    // Jumps to a state at a normalized time (0 = its start, which raises its time-0 events).
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Empty when there is no controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const {
        return controller_ && CurrentStateName() == stateName;
    }
    // Cycles played in the current state: 2.25 is a quarter into the third cycle.
    float NormalizedTime() const;
    double StateTime() const { return stateTime_; }

    float speed = 1;  // multiplies every state's speed; zero or below holds the pose
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Deactivating the node restarts the machine at its entry state with default
    // parameters (what pooled objects want); set this to resume where it was.
    bool keepStateOnDisable = false;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Binding {
        Node* node = nullptr;
        int lastKey = -1;  // step tracks write only when the key changes
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void Advance(float dt);
    void ResetMachine();
    void EnterState(int state, float normalizedTime);
    bool FireEvents(double from, double to);  // false when the machine changed under a handler
    bool FireStartEvents();
    void Fire(const AnimationEventArgs& args);
    void Sample();
    int FindReadyTransition() const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    double ExitPoint(const AnimatorTransition& t) const;  // state seconds
    float EffectiveLength() const;
    void Take(int transition);
    Value* Param(std::string_view name, AnimatorParamType type, const char* op);
    const Value* Param(std::string_view name, AnimatorParamType type) const;

    Node* WatchedRoot() const override { return GetNode(); }
    void ForgetNodesUnder(Node* gone) override;
    void Unwatch();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<std::vector<Binding>> bindings_;                // [state][track]
    std::vector<std::pair<std::string_view, Node*>> resolved_;  // Rebind's scratch: path → node
    int current_ = -1;
    // Seconds since the state started, unwrapped: a double, because a state may loop for
    // hours (an idle screen) and a float stops taking frame steps after about 34 minutes.
    double stateTime_ = 0;
    bool startEventsPending_ = false;
    unsigned serial_ = 0;  // bumped on every state change, so handlers can interrupt safely
    std::vector<std::string> warnedParams_;
    AnimationSystem* watcher_ = nullptr;
};

}  // namespace ll
