#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/Patch.h"

namespace ll {

// What is wrong with a patch, and where: field is a path such as "layers[1].env.attack".
struct PatchIssue {
    std::string field;
    std::string message;
};

using AnyPatch = std::variant<SoundPatch, MusicPatch>;

// Reads one named patch (an object with "layers" for a sound or "patterns" for
// music). False with the first error; fields it does not know go to warnings.
bool ParsePatch(std::string_view name, const nlohmann::json& value, AnyPatch& out, PatchIssue& error,
                std::vector<PatchIssue>& warnings);

}  // namespace ll
