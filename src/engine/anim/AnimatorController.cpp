/*
 * Turns JSON text into animator controllers, which are state machines of parameters, states and
 * transitions, and keeps them by name. Parameters are parsed first, then states, transitions and
 * the entry state, since later steps turn names into indices of the lists built before them. A
 * faulty element is reported through the Reader and in most cases left out while the rest still
 * loads. A load fails only for unreadable or unparsable text, a bad name field or no usable state.
 * Finished controllers are stored as shared pointers to const, so a holder can go on using one
 * after its name is loaded again.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimJson.h"
#include "engine/core/Format.h"

namespace ll {

// Returns -1 when nothing matches. A caller that stores the result in AnimatorTransition::from
// must test it first, because -1 there stands for any state.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

using animjson::Json;
using animjson::Reader;

// The same table matches a condition's mode and supplies the list of choices in the error for an
// unknown one.
constexpr EnumName<ConditionMode> MODE_NAMES[] = {
    {ConditionMode::Greater, "Greater"},   {ConditionMode::Less, "Less"}, {ConditionMode::Equals, "Equals"},
    {ConditionMode::NotEqual, "NotEqual"}, {ConditionMode::If, "If"},     {ConditionMode::IfNot, "IfNot"},
};

bool ParseParamType(const std::string& s, AnimatorParamType& out) {
    auto found = EnumFromName(ANIMATOR_PARAM_TYPE_NAMES, s);
    if (found) out = *found;
    return found.has_value();
}

bool ParseMode(const std::string& s, ConditionMode& out) {
    auto found = EnumFromName(MODE_NAMES, s);
    if (found) out = *found;
    return found.has_value();
}

// Which condition modes make sense for which parameter type.
bool ModeFits(ConditionMode m, AnimatorParamType t) {
    // There is no default case: a parameter type added to the enum without a case here drops to
    // the final false and accepts no mode at all.
    switch (t) {
        case AnimatorParamType::Float:
            return m == ConditionMode::Greater || m == ConditionMode::Less;
        case AnimatorParamType::Int:
            return m == ConditionMode::Greater || m == ConditionMode::Less || m == ConditionMode::Equals ||
                   m == ConditionMode::NotEqual;
        case AnimatorParamType::Bool:
            return m == ConditionMode::If || m == ConditionMode::IfNot;
        case AnimatorParamType::Trigger:
            return m == ConditionMode::If;
    }
    return false;
}

// A rejected entry takes no slot, so indices follow the accepted parameters and not the file. If
// the second of three is bad, the third gets index 1.
void ParseParameters(const Json& j, Reader& r, AnimatorController& c) {
    const Json* list = r.Array(j, "parameters", "");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& pj = (*list)[i];
        std::string field = Format("parameters[{}].", i);
        if (!pj.is_object()) {
            r.Error(field, "expected an object");
            continue;
        }
        r.Keys(pj, field, {"name", "type", "default"});
        AnimatorParameter p;
        std::string type;
        if (!r.String(pj, "name", field, p.name, true) || !r.String(pj, "type", field, type, true)) continue;
        if (!ParseParamType(type, p.type)) {
            r.Error(field + "type",
                    Format("unknown type \"{}\" ({})", type, EnumNameList(ANIMATOR_PARAM_TYPE_NAMES)));
            continue;
        }
        if (c.FindParameter(p.name) >= 0) {
            r.Error(field + "name", Format("parameter \"{}\" declared twice", p.name));
            continue;
        }
        bool ok = true;
        // The one key "default" is read as a different kind of value for each type, so the type
        // must be parsed by now. A default that cannot be read drops the whole parameter.
        switch (p.type) {
            case AnimatorParamType::Float:
                ok = r.Number(pj, "default", field, p.defaultFloat);
                break;
            case AnimatorParamType::Int:
                ok = r.Int(pj, "default", field, p.defaultInt);
                break;
            case AnimatorParamType::Bool:
            case AnimatorParamType::Trigger:
                ok = r.Bool(pj, "default", field, p.defaultBool);
                break;
        }
        if (ok) c.parameters.push_back(std::move(p));
    }
}

// Needs c.parameters to be complete, because a speed parameter is stored as an index into it. The
// clips must be loaded already too, since each name is looked up once here and the pointer kept.
void ParseStates(const Json& j, Reader& r, const AnimationClipLibrary& clips, AnimatorController& c) {
    const Json* list = r.Array(j, "states", "", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& sj = (*list)[i];
        std::string field = Format("states[{}].", i);
        if (!sj.is_object()) {
            r.Error(field, "expected an object");
            continue;
        }
        r.Keys(sj, field, {"name", "clip", "speed", "speedParameter", "loop"});
        AnimatorState s;
        std::string speedParam;
        if (!r.String(sj, "name", field, s.name, true) || !r.String(sj, "clip", field, s.clipName) ||
            !r.Number(sj, "speed", field, s.speed) || !r.String(sj, "speedParameter", field, speedParam))
            continue;
        if (c.FindState(s.name) >= 0) {
            r.Error(field + "name", Format("state \"{}\" declared twice", s.name));
            continue;
        }
        // Leaving loop out must differ from writing false: unset falls back to the clip's own flag
        // in Loops(), while false stops even a looping clip from repeating.
        if (auto it = sj.find("loop"); it != sj.end()) {
            if (!it->is_boolean()) {
                r.Error(field + "loop", "expected true or false");
                continue;
            }
            s.loop = it->get<bool>();
        }
        if (!speedParam.empty()) {
            s.speedParameter = c.FindParameter(speedParam);
            if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimatorParamType::Float)
                r.Error(field + "speedParameter", Format("no float parameter \"{}\"", speedParam));
        }
        // A state without a clip name is accepted. Its clip stays null and its Length() is 0.
        if (!s.clipName.empty()) {
            s.clip = clips.Find(s.clipName);
            // The state stays, holding still, so transitions through it keep working.
            if (!s.clip && !clips.Failed(s.clipName))
                r.Error(field + "clip", Format("unknown clip \"{}\"", s.clipName));
        }
        c.states.push_back(std::move(s));
    }
}

// Resolves state and parameter names, so both lists must be final. A part that cannot be read or
// resolved drops its transition, and the loop goes on with the next.
void ParseTransitions(const Json& j, Reader& r, AnimatorController& c) {
    const Json* list = r.Array(j, "transitions", "");
    if (!list) return;
    // Any-state transitions must come first in the final list, so the two kinds are gathered apart
    // and joined at the end, each in file order. A file with A to B, * to C, B to A gives * to C,
    // A to B, B to A.
    std::vector<AnimatorTransition> any, fromState;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& tj = (*list)[i];
        std::string field = Format("transitions[{}].", i);
        if (!tj.is_object()) {
            r.Error(field, "expected an object");
            continue;
        }
        r.Keys(tj, field,
               {"from", "to", "hasExitTime", "exitTime", "duration", "canTransitionToSelf", "conditions"});
        AnimatorTransition t;
        std::string from, to;
        if (!r.String(tj, "from", field, from, true) || !r.String(tj, "to", field, to, true) ||
            !r.Bool(tj, "hasExitTime", field, t.hasExitTime) ||
            !r.Number(tj, "exitTime", field, t.exitTime) || !r.Number(tj, "duration", field, t.duration) ||
            !r.Bool(tj, "canTransitionToSelf", field, t.canTransitionToSelf))
            continue;
        if (from != "*") {
            t.from = c.FindState(from);
            // Without this test a misspelled state would keep -1 and turn into an any-state
            // transition.
            if (t.from < 0) {
                r.Error(field + "from", Format("unknown state \"{}\"", from));
                continue;
            }
        }
        t.to = c.FindState(to);
        if (t.to < 0) {
            r.Error(field + "to", Format("unknown state \"{}\"", to));
            continue;
        }
        // One bad condition discards the whole transition. Dropping just the condition would leave
        // fewer tests to pass, and the transition would fire too easily.
        bool ok = true;
        if (const Json* conds = r.Array(tj, "conditions", field)) {
            for (size_t ci = 0; ci < conds->size() && ok; ++ci) {
                const Json& cj = (*conds)[ci];
                std::string cf = Format("{}conditions[{}].", field, ci);
                if (cj.is_object()) r.Keys(cj, cf, {"parameter", "mode", "threshold"});
                AnimatorCondition cond;
                std::string param, mode;
                if (!cj.is_object()) {
                    r.Error(cf, "expected an object");
                    ok = false;
                    break;
                }
                if (!r.String(cj, "parameter", cf, param, true) ||
                    !r.Number(cj, "threshold", cf, cond.threshold)) {
                    ok = false;
                    break;
                }
                cond.parameter = c.FindParameter(param);
                if (cond.parameter < 0) {
                    r.Error(cf + "parameter", Format("unknown parameter \"{}\"", param));
                    ok = false;
                    break;
                }
                AnimatorParamType type = c.parameters[cond.parameter].type;
                // The mode may be left out where only one makes sense.
                if (!r.String(cj, "mode", cf, mode)) {
                    ok = false;
                    break;
                }
                // If is the default for bools and triggers. Floats and ints have several modes
                // that fit, so for them a missing mode is an error.
                if (mode.empty()) {
                    if (type != AnimatorParamType::Trigger && type != AnimatorParamType::Bool) {
                        r.Error(cf + "mode", "missing");
                        ok = false;
                        break;
                    }
                    cond.mode = ConditionMode::If;
                } else if (!ParseMode(mode, cond.mode)) {
                    r.Error(cf + "mode", Format("unknown mode \"{}\" ({})", mode, EnumNameList(MODE_NAMES)));
                    ok = false;
                } else if (!ModeFits(cond.mode, type)) {
                    r.Error(cf + "mode", Format("\"{}\" does not apply to parameter \"{}\"", mode, param));
                    ok = false;
                }
                if (ok) t.conditions.push_back(cond);
            }
        }
        if (!ok) continue;
        if (t.conditions.empty() && !t.hasExitTime) {
            // It would fire every frame.
            r.Error(field + "conditions", "a transition needs a condition or an exit time");
            continue;
        }
        (t.from < 0 ? any : fromState).push_back(std::move(t));
    }
    c.transitions = std::move(any);
    for (auto& t : fromState) c.transitions.push_back(std::move(t));
}

}  // namespace

// Builds the controller apart and stores it only at the end, so a failed load leaves an earlier
// controller of the same name in place.
bool ControllerLibrary::LoadString(std::string_view text, const std::string& defaultName,
                                   const std::string& source) {
    Reader r{source};
    Json j;
    if (!animjson::Parse(text, r, j)) return false;
    auto c = std::make_shared<AnimatorController>();
    r.Keys(j, "", {"name", "parameters", "entry", "states", "transitions"});
    if (!r.String(j, "name", "", c->name)) return false;
    if (c->name.empty()) c->name = defaultName;
    ParseParameters(j, r, *c);
    ParseStates(j, r, clips_, *c);
    // entryState defaults to index 0, so a stored controller must have at least one state.
    if (c->states.empty()) {
        r.Error("states", "no usable state");
        return false;
    }
    ParseTransitions(j, r, *c);
    std::string entry;
    // An entry that is absent or unknown does not fail the load; entryState stays 0, the first
    // accepted state.
    if (r.String(j, "entry", "", entry) && !entry.empty()) {
        int e = c->FindState(entry);
        if (e < 0)
            r.Error("entry", Format("unknown state \"{}\"; the first state is the entry", entry));
        else
            c->entryState = e;
    }
    std::string name = c->name;
    controllers_[name] = std::move(c);
    return true;
}

bool ControllerLibrary::LoadFile(const std::string& path) {
    std::string text;
    if (!animjson::ReadText(path, text)) return false;
    return LoadString(text, animjson::StemOf(path), path);
}

// A file that fails does not stop the others. Two files with the same controller name both count
// although the later replaces the earlier, so the result can exceed size().
int ControllerLibrary::LoadFolder(const std::string& dir) {
    int n = 0;
    for (const auto& f : animjson::JsonFilesUnder(dir)) n += LoadFile(f) ? 1 : 0;
    return n;
}

std::shared_ptr<const AnimatorController> ControllerLibrary::Find(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

}  // namespace ll
