#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace ll {

class Node;

enum class ClipProperty { LocalPosition, LocalRotation, LocalScale, Active, Sprite };
enum class KeyInterpolation { Linear, Step };

// How content files name the interpolations.
inline constexpr EnumName<KeyInterpolation> KEY_INTERPOLATION_NAMES[] = {{KeyInterpolation::Linear, "linear"},
                                                                         {KeyInterpolation::Step, "step"}};

// One key of a track. Vector properties use x and y, rotation uses x (degrees),
// active uses x != 0; sprite keys keep their name in `text`.
struct ClipKey {
    float time = 0;
    Vec2 value{};
    std::string text;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

struct ClipTrack {
    std::string path;  // relative to the animated node; "" is the node itself
    ClipProperty property = ClipProperty::LocalPosition;
    std::vector<ClipKey> keys;  // sorted by time

    // Index of the key in force at time t (the last key at or before t; 0 before the first).
    size_t KeyIndexAt(float t) const;
    // Value at time t: linear keys blend towards the next key, step keys hold.
    Vec2 Sample(float t) const;
};

// A named marker on a clip's timeline, with an optional argument of each kind.
struct AnimationEventArgs {
    std::string name;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

struct ClipEvent {
    float time = 0;
    AnimationEventArgs args;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Wraps or clamps a state's running time into the clip.
    // t is a state's unwrapped time: a double, so a state looping for hours still moves.
    float LocalTime(double t, bool looping) const;
};

// The clips known to the game, by name. Bad content is logged with the file and
// the field and skipped; the rest still loads.
class AnimationClipLibrary {
  public:
    // Every *.json under dir (recursively). Returns the number of clips added.
    int LoadFolder(const std::string& dir);
    // One clip file; the clip is named after the file unless it has a "name".
    bool LoadFile(const std::string& path);
    // A clip from JSON text; source names it in log lines.
    bool LoadString(std::string_view json, const std::string& defaultName, const std::string& source);

    void Add(std::shared_ptr<const AnimationClip> clip);
    std::shared_ptr<const AnimationClip> Find(std::string_view name) const;
    // A clip file of that name was there but did not load (its faults were
    // reported), so a missing clip of that name needs no report of its own.
    bool Failed(std::string_view name) const;
    size_t size() const { return clips_.size(); }

  private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::set<std::string, std::less<>> failed_;
};

const char* ClipPropertyName(ClipProperty p);

}  // namespace ll
