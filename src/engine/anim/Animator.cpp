/*
 * Runs a state machine over animation clips and writes the sampled pose to nodes. SetController
 * binds track paths to nodes and then resets the machine; from there Update calls Advance, which
 * alternates between taking a ready transition and moving the state's clock, raising the events
 * passed, and ends in Sample. Parameter values, bindings and the current state are indexed by the
 * controller's own lists, so they must be rebuilt together with it. Event handlers may call back
 * into the animator at nearly any step, so the code compares serial_ before and after them and
 * stops when it moved.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace ll {
namespace {

constexpr int MAX_TRANSITIONS_PER_FRAME = 1;  // as authors expect: a state lives at least one frame
constexpr int MAX_CYCLES_PER_FRAME = 1000;    // a huge frame on a tiny loop drops the oldest cycles
// Tolerance for rounding, applied to state seconds, to cycle counts in ExitPoint and to the frame
// time left in Advance.
constexpr double EPS = 1e-5;

const char* ParamTypeName(AnimatorParamType t) {
    return ToName(ANIMATOR_PARAM_TYPE_NAMES, t);
}

// Gives CurrentStateName something to return by reference that outlives the call.
const std::string EMPTY;

}  // namespace

Animator::~Animator() {
    Unwatch();
}

void Animator::OnDestroy() {
    Unwatch();
}

// Runs from both OnDestroy and the destructor; clearing watcher_ makes the second call do nothing.
void Animator::Unwatch() {
    if (watcher_) watcher_->Unwatch(this);
    watcher_ = nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ++serial_;
    // Rebind comes first because ResetMachine clears the key memory of the entry state's bindings,
    // which must already match the new controller.
    Rebind();
    ResetMachine();
}

void Animator::Rebind() {
    if (!controller_ || !GetNode()) {
        bindings_.clear();
        return;
    }
    // Watch adds an entry without looking for duplicates, so the animator registers only while
    // watcher_ is null, however often it is bound again.
    if (!watcher_) {
        watcher_ = &AnimationSystem::For(scene());
        watcher_->Watch(this);
    }
    // Binding again (a pooled player's every level start) reuses the lists of
    // the last binding; each path is looked up once.
    resolved_.clear();
    bindings_.resize(controller_->states.size());
    for (size_t s = 0; s < controller_->states.size(); ++s) {
        const auto& clip = controller_->states[s].clip;
        if (!clip) {
            bindings_[s].clear();
            continue;
        }
        // Fresh bindings have lastKey -1, so active and sprite tracks write their current key
        // again at the next Sample.
        bindings_[s].assign(clip->tracks.size(), Binding{});
        for (size_t t = 0; t < clip->tracks.size(); ++t) {
            const std::string& path = clip->tracks[t].path;
            auto it = std::find_if(resolved_.begin(), resolved_.end(),
                                   [&path](const auto& r) { return r.first == path; });
            if (it == resolved_.end()) {
                Node* n = path.empty() ? GetNode() : GetNode()->Find(path);
                if (!n)
                    Log::Warning("Animator on '{}': no node at path '{}' (clip '{}')", GetNode()->name(),
                                 path, clip->name);
                // The stored path is a view into the clip's own string, which is why the list is
                // cleared before each binding. A failed lookup is stored as null too, so a path
                // shared by several tracks is reported once per Rebind.
                resolved_.emplace_back(path, n);
                it = resolved_.end() - 1;
            }
            bindings_[s][t].node = it->second;
        }
    }
}

void Animator::ForgetNodesUnder(Node* gone) {
    // Entries are set to null, not erased, because a binding's position must stay equal to its
    // track's index; Sample skips the null ones.
    for (auto& state : bindings_)
        for (auto& b : state)
            if (b.node && b.node->IsChildOf(gone)) b.node = nullptr;
}

void Animator::ResetMachine() {
    // Tells a caller further up the stack, such as FireEvents, that the state it was working on is
    // gone.
    ++serial_;
    values_.clear();
    current_ = -1;
    stateTime_ = 0;
    startEventsPending_ = false;
    if (!controller_) return;
    // One value per parameter in the controller's order, so the index from FindParameter or a
    // condition fits both lists.
    for (const auto& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    current_ = controller_->entryState;
    startEventsPending_ = true;  // raised by the first update, once receivers exist
    // A current_ of -1 becomes a huge size_t and fails this check, so a controller with no entry
    // state touches no bindings.
    if (static_cast<size_t>(current_) < bindings_.size())
        for (auto& b : bindings_[current_]) b.lastKey = -1;
}

void Animator::ResetState() {
    ResetMachine();
}

void Animator::OnDisable() {
    // Still enabled here means the node went inactive rather than this component.
    if (!keepStateOnDisable && enabled()) ResetMachine();
}

// Parameters.

Animator::Value* Animator::Param(std::string_view name, AnimatorParamType type, const char* op) {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i >= 0 && controller_->parameters[i].type == type) return &values_[i];
    std::string key(name);
    // The report is keyed by parameter name alone: once SetFloat has warned about a name, SetInt
    // on that name stays silent on this animator.
    if (std::find(warnedParams_.begin(), warnedParams_.end(), key) == warnedParams_.end()) {
        warnedParams_.push_back(key);
        if (i < 0)
            Log::Warning("Animator on '{}': {}(\"{}\"): no such parameter",
                         GetNode() ? GetNode()->name() : "", op, name);
        else
            Log::Warning("Animator on '{}': {}(\"{}\"): the parameter is a {}",
                         GetNode() ? GetNode()->name() : "", op, name,
                         ParamTypeName(controller_->parameters[i].type));
    }
    return nullptr;
}

// The getters use this silent overload and return 0 or false for an unknown name or another type.
const Animator::Value* Animator::Param(std::string_view name, AnimatorParamType type) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    return i >= 0 && controller_->parameters[i].type == type ? &values_[i] : nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = Param(name, AnimatorParamType::Float, "SetFloat")) v->f = value;
}
void Animator::SetInt(std::string_view name, int value) {
    if (auto* v = Param(name, AnimatorParamType::Int, "SetInt")) v->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = Param(name, AnimatorParamType::Bool, "SetBool")) v->b = value;
}
// The trigger stays set over any number of frames until Take uses it, ResetTrigger clears it or
// the machine is reset.
void Animator::SetTrigger(std::string_view name) {
    if (auto* v = Param(name, AnimatorParamType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = Param(name, AnimatorParamType::Trigger, "ResetTrigger")) v->b = false;
}
float Animator::GetFloat(std::string_view name) const {
    auto* v = Param(name, AnimatorParamType::Float);
    return v ? v->f : 0;
}
int Animator::GetInt(std::string_view name) const {
    auto* v = Param(name, AnimatorParamType::Int);
    return v ? v->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    auto* v = Param(name, AnimatorParamType::Bool);
    return v && v->b;
}
bool Animator::GetTrigger(std::string_view name) const {
    auto* v = Param(name, AnimatorParamType::Trigger);
    return v && v->b;
}
// State queries.

const std::string& Animator::CurrentStateName() const {
    return controller_ && current_ >= 0 ? controller_->states[current_].name : EMPTY;
}

float Animator::EffectiveLength() const {
    // A state without a clip (or an empty one) counts as one second per cycle for exit times.
    float len = current_ >= 0 ? controller_->states[current_].Length() : 0;
    // The result is above zero in either case, so callers can divide by it.
    return len > 0 ? len : 1;
}

float Animator::NormalizedTime() const {
    return current_ >= 0 ? static_cast<float>(stateTime_ / EffectiveLength()) : 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator on '{}': Play(\"{}\"): no such state", GetNode() ? GetNode()->name() : "",
                     stateName);
        return;
    }
    // Entering the state that is already current restarts it. Sample follows at once, so the new
    // pose shows without waiting for the next Update.
    EnterState(s, normalizedTime);
    Sample();
}

// Playback.

void Animator::EnterState(int state, float normalizedTime) {
    current_ = state;
    ++serial_;
    startEventsPending_ = false;
    // current_ must be set by now, since EffectiveLength reads it. With a 2 second clip, a
    // normalizedTime of 0.5 starts the state at 1.0 second; a negative one starts it at 0.
    stateTime_ = static_cast<double>(std::max(0.0f, normalizedTime)) * EffectiveLength();
    if (static_cast<size_t>(current_) < bindings_.size())
        for (auto& b : bindings_[current_]) b.lastKey = -1;
    // A start part-way into the clip skips the events at time 0.
    if (stateTime_ == 0) {
        startEventsPending_ = true;
        FireStartEvents();
    }
}

// Raises the events at time 0, which FireEvents leaves out of a state's first cycle because its
// range excludes the starting time. In later cycles of a loop FireEvents raises them itself.
// Returns false when a handler changed the machine, and the caller must then stop using the old
// state.
bool Animator::FireStartEvents() {
    startEventsPending_ = false;
    const auto& clip = controller_->states[current_].clip;
    if (!clip) return true;
    unsigned serial = serial_;
    for (const auto& e : clip->events) {
        if (e.time > 0) break;
        Fire(e.args);
        if (serial != serial_ || !controller_) return false;
    }
    return true;
}

// Raises the events in the range from < t <= to, so an event exactly on a frame boundary is raised
// by one frame and not again by the next.
bool Animator::FireEvents(double from, double to) {
    const AnimatorState& st = controller_->states[current_];
    if (!st.clip || st.clip->events.empty() || !(to > from) || !std::isfinite(to)) return true;
    // Held by value: a handler may swap the controller and free this clip.
    std::shared_ptr<const AnimationClip> clip = st.clip;
    const double len = clip->length;
    unsigned serial = serial_;
    auto fire = [&](const ClipEvent& e) {
        Fire(e.args);
        return serial == serial_;
    };
    if (!st.Loops() || len <= 0) {
        for (const auto& e : clip->events)
            if (e.time > from && e.time <= to && !fire(e)) return false;
        return true;
    }
    // Cycles are counted with an integer, so the walk ends even where a cycle number
    // is too large for k + 1 to differ from k.
    const double k1 = std::floor(to / len);
    // With a 1 second loop and an event at 0.25, going from 0.9 to 2.3 gives k0 = 0 and k1 = 2.
    // The candidates are 0.25, 1.25 and 2.25, and the last two are raised. The cap also keeps the
    // difference small enough for the cast to int.
    const double k0 = std::max(std::floor(from / len), k1 - MAX_CYCLES_PER_FRAME);
    const int cycles = static_cast<int>(k1 - k0);
    for (int i = 0; i <= cycles; ++i) {
        const double base = (k0 + i) * len;
        for (const auto& e : clip->events) {
            double t = base + e.time;
            if (t > from && t <= to && !fire(e)) return false;
        }
    }
    return true;
}

void Animator::Fire(const AnimationEventArgs& args) {
    AnimationEvents::Dispatch(*GetNode(), args);
}

// All conditions must hold, so a transition without conditions always passes.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const Value& v = values_[c.parameter];
        bool ok = false;
        switch (controller_->parameters[c.parameter].type) {
            case AnimatorParamType::Float:
                // On a float, any mode other than Greater is tested as less-than.
                ok = c.mode == ConditionMode::Greater ? v.f > c.threshold : v.f < c.threshold;
                break;
            case AnimatorParamType::Int: {
                float i = static_cast<float>(v.i);
                switch (c.mode) {
                    case ConditionMode::Greater:
                        ok = i > c.threshold;
                        break;
                    case ConditionMode::Less:
                        ok = i < c.threshold;
                        break;
                    case ConditionMode::Equals:
                        ok = i == c.threshold;
                        break;
                    default:
                        ok = i != c.threshold;
                        break;
                }
                break;
            }
            case AnimatorParamType::Bool:
            case AnimatorParamType::Trigger:
                ok = c.mode == ConditionMode::IfNot ? !v.b : v.b;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Gives the state time at which the transition may leave. For a 2 second loop at 5.0 seconds, n is
// 2.5: an exit time of 0.75 gives cycle 2.75, or 5.5 seconds, while 0.25 has passed in this cycle
// and gives 3.25, or 6.5 seconds.
double Animator::ExitPoint(const AnimatorTransition& t) const {
    const double len = EffectiveLength();
    const double n = stateTime_ / len;
    double p = t.exitTime;
    // On a looping state an exit time below one cycle comes round every cycle.
    if (controller_->states[current_].Loops() && t.exitTime < 1) {
        p = std::floor(n) + t.exitTime;
        // Without EPS, a clock stopped on the exit point could round to just past it and be sent
        // round for another cycle.
        if (p < n - EPS) p += 1;
    }
    return p * len;
}

// The first match in list order wins. A negative from means the transition can start in any state.
int Animator::FindReadyTransition() const {
    const auto& ts = controller_->transitions;
    for (size_t i = 0; i < ts.size(); ++i) {
        const AnimatorTransition& t = ts[i];
        if (t.from >= 0 && t.from != current_) continue;
        if (t.from < 0 && t.to == current_ && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t)) continue;
        if (t.hasExitTime && ExitPoint(t) > stateTime_ + EPS) continue;
        return static_cast<int>(i);
    }
    return -1;
}

void Animator::Take(int transition) {
    const AnimatorTransition& t = controller_->transitions[transition];
    // The triggers that let it through are used up, so no other transition sees them.
    for (const auto& c : t.conditions)
        if (controller_->parameters[c.parameter].type == AnimatorParamType::Trigger)
            values_[c.parameter].b = false;
    // Must come after the triggers are cleared: EnterState can run handlers, and a trigger set by
    // one of them has to survive, while a controller swapped by one would leave the old parameter
    // indexes wrong.
    EnterState(t.to, 0);
}

void Animator::Update() {
    float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Advance(dt);
}

void Animator::Advance(float dt) {
    if (!controller_ || current_ < 0) return;
    // Everything a handler could change is checked through serial_ and the controller pointer.
    std::shared_ptr<const AnimatorController> keep = controller_;
    if (startEventsPending_ && !FireStartEvents()) {
        Sample();
        return;
    }
    // A negative speed counts as zero, so the clock does not run backwards.
    double remaining = std::max(0.0, static_cast<double>(dt) * speed);
    int taken = 0;
    // Each pass either takes a transition or moves the clock to the nearest exit point or the
    // frame's end. With a 0.1 second frame at rate 1, a state at 0.95 and an exit point at 1.0,
    // the first pass uses 0.05, the second switches state and the third plays the remaining 0.05
    // there.
    while (controller_ == keep && IsActiveAndEnabled()) {
        if (taken < MAX_TRANSITIONS_PER_FRAME) {
            int t = FindReadyTransition();
            if (t >= 0) {
                ++taken;
                // EnterState adds one to serial_, so any other difference after Take means a
                // handler changed the machine as well.
                unsigned serial = serial_;
                Take(t);
                // A start event handler that jumped elsewhere ends this frame's walk.
                if (serial + 1 != serial_) break;
                continue;
            }
        }
        // Tested after the transitions, so a frame of zero length can still switch state.
        if (remaining <= 0) break;

        const AnimatorState& st = controller_->states[current_];
        double rate = st.speed;
        if (st.speedParameter >= 0) rate *= values_[st.speedParameter].f;
        // Written as a negation so that NaN stops the clock too; the pose is still sampled below.
        if (!(rate > 0) || !std::isfinite(rate)) break;
        double target = stateTime_ + remaining * rate;
        // Stop at the first exit point a ready exit-time transition is waiting for.
        for (const auto& t : controller_->transitions) {
            // Once this frame's transition is used up, exit points no longer hold the clock back.
            if (taken >= MAX_TRANSITIONS_PER_FRAME) break;
            if (!t.hasExitTime || (t.from >= 0 && t.from != current_)) continue;
            if (t.from < 0 && t.to == current_ && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            double p = ExitPoint(t);
            // A point within EPS of the clock is left out, because FindReadyTransition already
            // counts it as reached.
            if (p > stateTime_ + EPS && p < target) target = p;
        }
        const double from = stateTime_;
        // Every pass must move the state's clock, or the frame is over: what is left
        // is below what the clock can take.
        if (!(target > from) || !std::isfinite(target)) break;
        // Converts state seconds back to frame seconds: at rate 2, moving 0.06 state seconds uses
        // 0.03 of the frame.
        remaining -= (target - from) / rate;
        if (remaining < EPS) remaining = 0;
        // Set before the events are raised, so handlers read the time reached and a Play made by
        // one is not overwritten.
        stateTime_ = target;
        if (!FireEvents(from, target)) break;
    }
    Sample();
}

void Animator::Sample() {
    if (!controller_ || current_ < 0) return;
    const AnimatorState& st = controller_->states[current_];
    if (!st.clip || static_cast<size_t>(current_) >= bindings_.size()) return;
    // Keeps the clip alive if a hook run by SetActive replaces the controller in the middle of the
    // loop.
    std::shared_ptr<const AnimationClip> clip = st.clip;
    const float t = clip->LocalTime(stateTime_, st.Loops());
    const unsigned serial = serial_;
    auto& binds = bindings_[current_];
    for (size_t i = 0; i < clip->tracks.size() && i < binds.size(); ++i) {
        Binding& b = binds[i];
        if (!b.node) continue;
        const ClipTrack& track = clip->tracks[i];
        switch (track.property) {
            case ClipProperty::LocalPosition: {
                Vec2 v = track.Sample(t);
                // The setters are called only when the value differs, so a held pose causes no
                // writes.
                if (b.node->localPosition() != v) b.node->SetLocalPosition(v);
                break;
            }
            case ClipProperty::LocalRotation: {
                float r = track.Sample(t).x;
                if (b.node->localRotation() != r) b.node->SetLocalRotation(r);
                break;
            }
            case ClipProperty::LocalScale: {
                Vec2 v = track.Sample(t);
                if (b.node->localScale() != v) b.node->SetLocalScale(v);
                break;
            }
            case ClipProperty::Active: {
                // Written on key changes only, so game code may hide a part between keys.
                int k = static_cast<int>(track.KeyIndexAt(t));
                if (k == b.lastKey) break;
                // Recorded before SetActive, because a hook may enter a state and reset lastKey to
                // -1, which a later write would undo.
                b.lastKey = k;
                b.node->SetActive(track.keys[k].value.x != 0);
                // Activation hooks may have changed this animator.
                if (serial != serial_ || !controller_) return;
                break;
            }
            case ClipProperty::Sprite: {
                int k = static_cast<int>(track.KeyIndexAt(t));
                if (k == b.lastKey) break;
                b.lastKey = k;
                if (AnimationBindings::setSprite) AnimationBindings::setSprite(*b.node, track.keys[k].text);
                break;
            }
        }
    }
}

}  // namespace ll
