#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/EnumNames.h"

namespace ll {

enum class AnimatorParamType { Float, Int, Bool, Trigger };

// The parameter types as controller files name them.
inline constexpr EnumName<AnimatorParamType> ANIMATOR_PARAM_TYPE_NAMES[] = {
    {AnimatorParamType::Float, "float"},
    {AnimatorParamType::Int, "int"},
    {AnimatorParamType::Bool, "bool"},
    {AnimatorParamType::Trigger, "trigger"}};
enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::string clipName;
    std::shared_ptr<const AnimationClip> clip;  // null when the clip is missing: the state holds still
    float speed = 1;
    int speedParameter = -1;   // a float parameter multiplying speed, or -1
    std::optional<bool> loop;  // overrides the clip's loop flag
    bool Loops() const { return loop.value_or(clip && clip->loop); }
    float Length() const { return clip ? clip->length : 0; }
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized; below 1 on a looping state it recurs every cycle
    float duration = 0;                // crossfade seconds; transitions switch at once for now
    bool canTransitionToSelf = false;  // any-state only
};

// A state machine as authored in content. Shared, read-only, by every animator using it.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order
    int entryState = 0;

    int FindState(std::string_view n) const;
    int FindParameter(std::string_view n) const;
};

// Controllers by name. Clip names are resolved against the clip library at load.
class ControllerLibrary {
  public:
    explicit ControllerLibrary(const AnimationClipLibrary& clips) : clips_(clips) {}
    int LoadFolder(const std::string& dir);
    bool LoadFile(const std::string& path);
    bool LoadString(std::string_view json, const std::string& defaultName, const std::string& source);
    std::shared_ptr<const AnimatorController> Find(std::string_view name) const;
    size_t size() const { return controllers_.size(); }

  private:
    const AnimationClipLibrary& clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

}  // namespace ll
