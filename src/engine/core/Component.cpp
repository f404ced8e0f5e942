/*
 * Takes a component through awake, live, started and disabled, with `live_` telling whether it
 * takes part in frames. Each step sets its flag before calling the virtual hook, so a nested call
 * returns early and a logged exception does not undo the step. While live, a component is counted
 * in the `hookCount_` of its node and all ancestors, and every count added must later be taken
 * out.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace ll {

std::string DemangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
    std::string name = status == 0 && d ? d.get() : mangled;
    // Drop namespaces: log lines name the plain class.
    size_t lt = name.find('<');
    // Searching back from the first '<' leaves template arguments whole: "ll::Box<ll::Node>"
    // becomes "Box<ll::Node>".
    size_t cut = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

Scene& Component::scene() const {
    return node_->scene();
}

std::string Component::TypeName() const {
    return DemangledName(typeid(*this).name());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag changes; `DoEnable` reads it later.
    if (!node_ || !awoken_) return;
    if (enabled)
        DoEnable();
    else
        DoDisable();
}

bool Component::IsActiveAndEnabled() const {
    return live_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Awake may start routines: the node is active even though OnEnable has not run yet.
    if (!enabled_ || destroying_ || !node_ || !node_->activeInHierarchy()) {
        Log::Warning("Routine of {} not started: the component is inactive", TypeName());
        return {};
    }
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && node_) scene().routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    if (node_) scene().routines().StopAll(this);
}

void Component::CountHooks(int sign, uint8_t hooks) const {
    for (Node* n = node_; n; n = n->parent_)
        for (int h = 0; h < HOOK_KINDS; ++h)
            if (hooks & (1u << h)) n->hookCount_[h] += static_cast<uint32_t>(sign);
}

void Component::SkipHook(uint8_t hook) {
    if (skippedHooks_ & hook) return;
    skippedHooks_ |= hook;
    // A component that is not live has no counts to remove; the bit set above keeps `DoEnable`
    // from adding this hook.
    if (live_ && node_) CountHooks(-1, hook);
}

void Component::DoAwake() {
    if (awoken_ || destroying_) return;
    awoken_ = true;
    try {
        Awake();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void Component::DoEnable() {
    if (live_ || !enabled_ || destroying_ || !node_->activeInHierarchy()) return;
    live_ = true;
    CountHooks(+1, static_cast<uint8_t>(~skippedHooks_));
    try {
        OnEnable();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void Component::DoDisable() {
    if (!live_) return;
    live_ = false;
    // Must mirror the count in `DoEnable`. Hooks skipped since then were already taken out by
    // `SkipHook`, so the mask leaves them alone.
    CountHooks(-1, static_cast<uint8_t>(~skippedHooks_));
    StopAllRoutines();
    try {
        OnDisable();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void Component::EnsureStarted() {
    // `started_` outlasts a disable, so enabling again does not repeat Start.
    if (started_ || !live_) return;
    started_ = true;
    try {
        Start();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace ll
