#pragma once
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SkeletonAnimation.h"

namespace ll {

// Everything under an animation content folder: clips/, controllers/ (resolved
// against those clips) and skeletons/. Missing folders are logged and skipped.
struct AnimationContent {
    AnimationClipLibrary clips;
    ControllerLibrary controllers{clips};
    SkeletonLibrary skeletons;

    // Returns the number of assets loaded.
    int Load(const std::string& animDir) {
        int n = clips.LoadFolder(animDir + "/clips");
        n += controllers.LoadFolder(animDir + "/controllers");
        n += skeletons.LoadFolder(animDir + "/skeletons");
        return n;
    }
};

}  // namespace ll
