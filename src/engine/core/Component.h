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

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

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

  private:
    friend class Node;
    friend class Scene;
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
