/*
 * Reads the clips and controllers of an animation folder the first time a controller is asked for
 * from it, and answers later requests from a cache that lasts for the process.
 */
#include "game/prefabs/PrefabParts.h"

#include <map>

#include "engine/anim/AnimationContent.h"
#include "engine/core/Log.h"

namespace ll {

std::shared_ptr<const AnimatorController> PrefabController(const std::string& animDir,
                                                           const std::string& name, const char* kind) {
    // A folder stays cached even when the name is missing, so files added to it later are not
    // picked up.
    static std::map<std::string, std::unique_ptr<AnimationContent>> loaded;
    auto it = loaded.find(animDir);
    if (it == loaded.end()) {
        auto content = std::make_unique<AnimationContent>();
        content->clips.LoadFolder(animDir + "/clips");
        content->controllers.LoadFolder(animDir + "/controllers");
        it = loaded.emplace(animDir, std::move(content)).first;
    }
    auto controller = it->second->controllers.Find(name);
    if (!controller) Log::Error("{} animator controller {} not found in {}", kind, name, animDir);
    return controller;
}

}  // namespace ll
