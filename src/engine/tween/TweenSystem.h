#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"

namespace ll {

enum class LoopType {
    Restart,     // each loop starts again from the start value
    Yoyo,        // every other loop runs backwards
    Incremental  // each loop continues from where the last one ended
};
enum class UpdateType {
    Game,  // Time::deltaTime, after Update and routines; stops at time scale 0
    Real,  // Time::unscaledDeltaTime, after LateUpdate; runs while paused
    Fixed  // Time::fixedDeltaTime, inside each fixed step before the physics step
};
enum class PathType { Linear, CatmullRom };
enum class PunchProperty { Scale, LocalPosition, LocalRotation };

using TweenCallback = std::function<void()>;
// Generic tweens read and write 1 (float), 2 (Vec2) or 4 (Color) floats.
using TweenGetter = std::function<void(float* out)>;
using TweenSetter = std::function<void(const float* in)>;

class TweenSystem;
struct TweenRecord;
struct TweenChunk;

// A small value naming one tween or sequence. Copy it freely; every call on a
// handle whose tween has finished or been killed does nothing.
// Setters return the handle so they chain: Tween::Move(n, p, 1).SetEase(Ease::OutBack).
// Configure a tween before adding it to a sequence; Kill and Complete on a tween
// inside a sequence act on the whole sequence.
class TweenHandle {
  public:
    TweenHandle() = default;

    bool IsActive() const;   // created and not yet completed or killed
    bool IsPlaying() const;  // active and not paused
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle&) const = default;

    TweenHandle SetEase(Ease ease) const;
    // count -1 loops until killed.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle SetUpdate(UpdateType type) const;
    TweenHandle SetDelay(float seconds) const;
    // The duration given at creation is read as units (or degrees) per second.
    TweenHandle SetSpeedBased(bool speedBased = true) const;
    // The end value is an offset from the start value.
    TweenHandle SetRelative(bool relative = true) const;
    // What Tween::Kill(target) matches.
    TweenHandle SetTarget(const void* target) const;
    // Kills the tween when this node (or an ancestor) is destroyed; for generic
    // tweens whose getter and setter reach into the node's components.
    TweenHandle SetLink(Node* node) const;
    TweenHandle OnStart(TweenCallback fn) const;
    TweenHandle OnUpdate(TweenCallback fn) const;
    TweenHandle OnComplete(TweenCallback fn) const;

    void Kill(bool complete = false) const;
    // Jumps to the end (the end of the current loop for endless ones), runs
    // OnComplete, then kills.
    void Complete() const;
    void Pause() const;
    void Play() const;

    // Seconds of one loop (known for speed-based tweens once started).
    float Duration() const;

    // Sequences (Tween::Sequence()). Appended tweens play one after another;
    // Join starts with the previously added tween; Insert places at a time.
    TweenHandle Append(TweenHandle tween) const;
    TweenHandle Join(TweenHandle tween) const;
    TweenHandle Insert(float atTime, TweenHandle tween) const;
    TweenHandle AppendInterval(float seconds) const;
    TweenHandle PrependInterval(float seconds) const;
    TweenHandle AppendCallback(TweenCallback fn) const;
    TweenHandle InsertCallback(float atTime, TweenCallback fn) const;

  private:
    friend class TweenSystem;
    // The system and the live record this handle names; the record is null
    // once the tween has finished, been killed or its scene is gone.
    std::pair<TweenSystem*, TweenRecord*> Resolve() const;
    TweenHandle(uint32_t system, uint32_t slot, uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}
    uint32_t system_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// The scene's tween runner. Records are pooled: after warm-up starting and
// running tweens reuse slots from a free list instead of allocating.
class TweenSystem : public SceneSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;

    // The scene's tween system, added on first use. Add it while setting the
    // scene up when tweens may first start inside another system's phase.
    static TweenSystem* Of(Scene* scene);
    static TweenSystem* Of(Scene& scene) { return Of(&scene); }

    // Fixed-step tweens move bodies before the physics step, like FixedUpdate.
    int order() const override { return -100; }
    void PostUpdate() override;
    void FixedStep() override;
    void PostLateUpdate() override;
    void OnNodeDestroyed(Node* node) override;

    // Creation; game code usually goes through the Tween facade.
    // axes: bit 0 x, bit 1 y.
    TweenHandle Move(Node* node, Vec2 to, float duration, bool local, int axes = 3);
    TweenHandle Rotate(Node* node, float degrees, float duration, bool local);
    TweenHandle Scale(Node* node, Vec2 to, float duration);
    TweenHandle Jump(Node* node, Vec2 to, float power, int jumps, float duration, bool local);
    TweenHandle Path(Node* node, std::span<const Vec2> waypoints, float duration, PathType type, bool local);
    TweenHandle Punch(Node* node, PunchProperty property, Vec2 punch, float duration, int vibrato,
                      float elasticity);
    TweenHandle Value(int components, TweenGetter getter, TweenSetter setter, const float* to, float duration,
                      const void* target);
    TweenHandle DelayedCall(float delay, TweenCallback fn);
    TweenHandle Sequence();

    // Kills (or completes) every tween on target, including any sequence that
    // moves it. Returns how many were stopped.
    int Kill(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    // Kills every tween that moves `node` or a node below it, or is linked to
    // one (SetLink); what a pooled object's return to its pool ends. Returns
    // how many were stopped.
    int KillUnder(const Node* node);
    bool IsTweening(const void* target) const;
    // Running top-level tweens and sequences.
    int ActiveCount() const;
    // Records allocated so far (live and free).
    size_t PoolSize() const { return slotCount_; }
    // Makes room for `records` tweens at once, so a busy moment later takes
    // records from the pool instead of growing it.
    void Reserve(size_t records);

    Ease defaultEase = DEFAULT_EASE;

  private:
    friend class TweenHandle;
    static constexpr uint32_t NONE = 0xFFFFFFFFu;

    static TweenSystem* Find(uint32_t serial);
    TweenRecord& R(uint32_t slot) const;
    TweenRecord* Get(const TweenHandle& h) const;
    TweenHandle Created(uint32_t slot);
    void Track(uint32_t slot);
    void AddChunk();
    uint32_t Alloc(int kind);
    void Free(uint32_t slot);
    uint32_t RootOf(uint32_t slot) const;
    bool Alive(uint32_t slot, uint32_t generation) const;
    void KillSlot(uint32_t slot);
    void CompleteSlot(uint32_t slot);

    void Advance(UpdateType type, float dt);
    void MergePending();
    void Step(uint32_t slot, float dt);
    void Startup(TweenRecord& r);
    bool Goto(uint32_t slot, double position);
    void Render(uint32_t slot, float eased, int loop);
    void RenderSequence(uint32_t slot, float eased, int loop);
    void Timeline(uint32_t seq, float time);
    void Rewind(uint32_t seq);
    void AddToSequence(const TweenHandle& seq, float at, const TweenHandle& tween, bool join);
    bool Invoke(const TweenCallback& fn, uint32_t watch, uint32_t generation);

    uint32_t serial_;
    std::vector<std::unique_ptr<TweenChunk>> chunks_;
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> pending_;  // created since the last phase began
    std::vector<uint32_t> lists_[3];
    // Per slot, null unless alive: what Kill(target) and node destruction scan.
    std::vector<const void*> targets_;
    std::vector<Node*> nodes_;
};

}  // namespace ll
