#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Routine.h"

namespace ll {

class Node;
class Scene;
class Collider2D;
struct Collision2D;

// A behaviour attached to a node. The scene calls the hooks in its frame order;
// nodes own their components.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node* GetNode() const { return node_; }
    Node& node() const { return *node_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return awoken_; }

    // Routines stop when this component is disabled, its node deactivated, or it is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks. The base Update, FixedUpdate and LateUpdate do nothing
    // and tell the scene so: once a component's first call lands here, the
    // frame stops visiting it for that hook (an override that calls its own
    // parent class's hook is fine as long as that parent overrides it too).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { SkipHook(HOOK_UPDATE); }
    virtual void FixedUpdate() { SkipHook(HOOK_FIXED_UPDATE); }
    virtual void LateUpdate() { SkipHook(HOOK_LATE_UPDATE); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Once, when a pool has built the (inactive) copy this component is part of:
    // the place to take the room a first use would otherwise allocate mid-play.
    virtual void OnPooled() {}

    // Physics notifications, delivered after the fixed step.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // Type name for logs (demangled class name unless overridden).
    virtual std::string TypeName() const;

    // Bits an engine layer sets on its own component kinds so a per-frame walk
    // can pick them out without a dynamic_cast per component.
    uint8_t kindBits() const { return kindBits_; }

  protected:
    void AddKindBits(uint8_t bits) { kindBits_ |= bits; }

    // The frame hooks the scene visits, one bit each.
    static constexpr uint8_t HOOK_UPDATE = 1, HOOK_FIXED_UPDATE = 2, HOOK_LATE_UPDATE = 4;
    static constexpr int HOOK_KINDS = 3;
    // Hooks found to be the base's do-nothing ones.
    uint8_t skippedHooks() const { return skippedHooks_; }

  private:
    friend class Node;
    friend class Scene;
    void SkipHook(uint8_t hook);
    // Counts this live component in (+1) or out (-1) of its node's and
    // ancestors' tallies of the hooks it still needs.
    void CountHooks(int sign, uint8_t hooks) const;
    void DoAwake();
    void DoEnable();
    void DoDisable();
    void EnsureStarted();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable not since
    bool destroying_ = false;
    uint8_t kindBits_ = 0;
    uint8_t skippedHooks_ = 0;
};

// Demangled name of a type, for log lines.
std::string DemangledName(const char* mangled);
// The same, made once per type: lookups keyed by class name build no string.
template <typename T>
const std::string& TypeNameOf() {
    static const std::string name = DemangledName(typeid(T).name());
    return name;
}

}  // namespace ll
