#pragma once
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/Patch.h"

namespace ll {

using AnyPatch = std::variant<SoundPatch, MusicPatch>;

class ContentReader;

// Reads one named patch (an object with "layers" for a sound or "patterns" for
// music). Every fault goes to `r` as "file: name: field: what", the field a path
// such as "layers[1].env.attack"; false when there was any, and the patch is not
// to be played.
bool ParsePatch(std::string_view name, const nlohmann::json& value, ContentReader& r, AnyPatch& out);

}  // namespace ll
