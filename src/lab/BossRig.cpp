/*
 * Holds the fixed table of bosses and stands one up in a scene as a skeleton whose bones carry
 * their own sprites. The constructor builds the node tree once; Pose then moves the bones, and
 * Bone and Bounds read where they are now, so call Pose before measuring a given moment.
 */
#include "lab/BossRig.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ll {

const std::vector<BossArt>& BossArts() {
    static const std::vector<BossArt> bosses = {
        {"Boss_Porky", "porky", {"rock", "attackPos"}, "throw", {"eTake", "eThrow", "eThrowDone"}, "eThrow"},
        {"Boss_Medic", "medic", {"mouth", "attackPos"}, "spray", {"eSpray", "eSprayDone"}, "eSpray"},
        {"Boss_Skidibi",
         "skidibi",
         {"eye", "laserTarget", "attackPos"},
         "laser",
         {"eLaser", "eLaserDone"},
         "eLaser"},
    };
    return bosses;
}

// A bone missing from the table gets 0 and so draws behind armL at 10.
int BossDrawOrder(const std::string& bone) {
    static const std::map<std::string, int> ORDER = {{"armL", 10}, {"legL", 20}, {"legR", 30},
                                                     {"hip", 40},  {"body", 50}, {"head", 60},
                                                     {"eye", 70},  {"armR", 80}, {"handR", 90}};
    auto it = ORDER.find(bone);
    return it == ORDER.end() ? 0 : it->second;
}

// The first match in list order wins. NaN marks a missing event because 0 is a valid time; test it
// with std::isnan, since NaN equals nothing.
float BossEventTime(const SkeletonAnimationData& a, const std::string& name) {
    for (const SkeletonEvent& e : a.events)
        if (e.name == name) return e.time;
    return NAN;
}

BossRig::BossRig(Scene& scene, std::shared_ptr<const SkeletonData> data, Vec2 at) {
    root = scene.CreateNode(data->name);
    root->SetPosition(at);
    root->AddComponent<SortingGroup>();
    skel = root->AddComponent<SkeletonAnimation>();
    skel->SetSkeleton(data);
    for (const SkeletonBoneData& b : data->bones)
        if (!b.sprite.empty())
            skel->FindBone(b.name)->AddComponent<SpriteRenderer>(b.sprite)->sortingOrder =
                BossDrawOrder(b.name);
}

bool BossRig::Pose(const std::string& anim, float time) {
    auto entry = skel->SetAnimation(0, anim, false);
    if (!entry) return false;
    entry->trackTime = time;
    // Applied where it stands: no frame time may move it on.
    const float dt = Time::deltaTime;
    Time::deltaTime = 0;
    skel->Update();
    // deltaTime is shared by everything that runs on frame time, so the old value goes back once
    // the pose is applied.
    Time::deltaTime = dt;
    return true;
}

Vec2 BossRig::Bone(const std::string& name) const {
    Node* n = skel->FindBone(name);
    return n ? n->position() : Vec2{NAN, NAN};
}

// The corners start inside out, so if no bone has a sprite in the library, lo stays at 1e9 and hi
// at -1e9.
void BossRig::Bounds(Vec2& lo, Vec2& hi) const {
    lo = {1e9f, 1e9f};
    hi = {-1e9f, -1e9f};
    for (const SkeletonBoneData& b : skel->skeleton()->bones) {
        Node* n = skel->FindBone(b.name);
        const Sprite* s = n ? SpriteLibrary::Default().Find(b.sprite) : nullptr;
        if (!s) continue;
        for (const SubMesh& part : s->mesh.parts)
            for (const MeshVertex& v : part.vertices) {
                // Vertices are in the bone's own space; its transform brings in the pose and the
                // root's position.
                Vec2 w = n->TransformPoint(v.pos);
                lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
                hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
            }
    }
}

}  // namespace ll
