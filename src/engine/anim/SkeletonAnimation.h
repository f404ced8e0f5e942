#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace ll {

struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1 for a bone under the component's node
    Vec2 position{};
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
    std::string sprite;  // shown through AnimationBindings::setSprite when the bone is built
};

// Keys are offsets from the setup pose: rotation and position add, scale multiplies.
struct BoneTimeline {
    int bone = 0;
    ClipTrack track;  // property LocalPosition, LocalRotation or LocalScale
};

struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> timelines;
    std::vector<SkeletonEvent> events;  // sorted by time
};

struct SkeletonData {
    std::string name;
    std::vector<SkeletonBoneData> bones;  // parents before children
    std::vector<SkeletonAnimationData> animations;

    int FindBone(std::string_view n) const;
    const SkeletonAnimationData* FindAnimation(std::string_view n) const;
};

class SkeletonLibrary {
  public:
    int LoadFolder(const std::string& dir);
    bool LoadFile(const std::string& path);
    bool LoadString(std::string_view json, const std::string& defaultName, const std::string& source);
    std::shared_ptr<const SkeletonData> Find(std::string_view name) const;
    size_t size() const { return skeletons_.size(); }

  private:
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> skeletons_;
};

// One animation playing (or queued) on a track.
struct TrackEntry {
    std::string animationName;
    int trackIndex = 0;
    bool loop = false;
    double trackTime = 0;  // seconds since it started, unwrapped (a double: loops run for hours)
    float timeScale = 1;
    float delay =
        0;  // queued entries: start at this track time of the previous one (<= 0: when it completes)
    float duration() const { return animation ? animation->duration : 0; }
    // Where in the animation the pose comes from.
    float AnimationTime() const;
    bool IsComplete() const { return trackTime >= duration(); }

  private:
    friend class SkeletonAnimation;
    const SkeletonAnimationData* animation = nullptr;
    bool started = false;
    bool completedEmpty = false;
};

// Plays named animations of a skeleton whose bones are child nodes of this node
// (attach sprites or colliders to them by name). Only track 0 is played.
class SkeletonAnimation : public Component, private AnimationSystem::Watcher {
  public:
    using EventHandler = std::function<void(const TrackEntry&, const SkeletonEvent&)>;
    using EntryHandler = std::function<void(const TrackEntry&)>;

    ~SkeletonAnimation() override;

    // Builds the bone nodes in their setup pose (replacing bones built before).
    void SetSkeleton(std::shared_ptr<const SkeletonData> skeleton);
    const SkeletonData* skeleton() const { return skeleton_.get(); }
    Node* FindBone(std::string_view name) const;

    // Replaces what the track plays (queued entries are dropped). Null, with an error
    // logged, for an unknown animation; what played before carries on.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Plays after the current entry (at its completion, or at delay seconds into it).
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void ClearTrack(int track = 0);
    std::shared_ptr<TrackEntry> GetCurrent(int track = 0) const;

    float timeScale = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Subscribers. Handlers may set animations; adding subscribers from inside one is fine.
    std::vector<EventHandler> onEvent;
    std::vector<EntryHandler> onStart;
    std::vector<EntryHandler> onComplete;  // every completed cycle
    std::vector<EntryHandler> onEnd;       // replaced or cleared

    void Update() override;
    void OnDestroy() override;

  private:
    static constexpr size_t MAX_SPARE_ENTRIES = 6;
    std::shared_ptr<TrackEntry> NewEntry(const SkeletonAnimationData* a, bool loop);
    bool CheckTrack(int track, const char* op) const;
    const SkeletonAnimationData* Lookup(std::string_view name, const char* op) const;
    void Advance(float dt);
    bool StartEntry(const std::shared_ptr<TrackEntry>& e);  // false when a handler changed the track
    bool RunEntry(const std::shared_ptr<TrackEntry>& e, double from, double to);
    void Publish(const std::shared_ptr<TrackEntry>& e, const SkeletonEvent& ev);
    void Notify(std::vector<EntryHandler>& list, const std::shared_ptr<TrackEntry>& e);
    void ApplyPose();

    Node* WatchedRoot() const override { return GetNode(); }
    void ForgetNodesUnder(Node* gone) override;
    void Unwatch();

    std::shared_ptr<const SkeletonData> skeleton_;
    std::vector<Node*> bones_;
    std::shared_ptr<TrackEntry> current_;
    std::deque<std::shared_ptr<TrackEntry>> queue_;
    std::vector<std::shared_ptr<TrackEntry>> spare_;  // entries made so far, for reuse
    unsigned serial_ = 0;                             // bumped whenever track 0 changes hands
    AnimationSystem* watcher_ = nullptr;
};

}  // namespace ll
