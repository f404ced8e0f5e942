#pragma once
// The three bosses as their art is authored: which skeleton, which sprites,
// which special attack and its events, and a boss posed in a scene the way
// the boss builder draws it. Shared by the boss pictures and the art checks.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Scene.h"

namespace ll {

struct BossArt {
    const char* skeleton;
    const char* prefix;
    std::vector<std::string> extraBones;  // besides the common eight
    const char* special;
    std::vector<std::string> specialEvents;  // in the order they must come
    const char* action;                      // the special attack's action event
};

const std::vector<BossArt>& BossArts();

// Back to front inside the boss's sorting group (the far side is "L").
int BossDrawOrder(const std::string& bone);

// When `name` fires in `a`; NaN when it never does.
float BossEventTime(const SkeletonAnimationData& a, const std::string& name);

// One boss standing in a scene, its bones drawn the way the boss builder draws them.
struct BossRig {
    Node* root = nullptr;
    SkeletonAnimation* skel = nullptr;

    BossRig(Scene& scene, std::shared_ptr<const SkeletonData> data, Vec2 at = {});
    // The pose `time` seconds into `anim`; false when the boss has no such animation.
    bool Pose(const std::string& anim, float time);
    // A bone's world position; NaN when there is no such bone.
    Vec2 Bone(const std::string& name) const;
    // The drawn extent in world units: every vertex of every bone sprite.
    void Bounds(Vec2& lo, Vec2& hi) const;
};

}  // namespace ll
