/*
 * Runs a scene's tweens: creation methods fill a pooled record and return a handle, and each
 * update phase calls Advance to step the records filed under it. Step spends the delay and starts
 * the tween, Goto turns elapsed seconds into a loop and an eased fraction, and Render writes the
 * result. New slots wait in pending_ until an Advance files them. Callbacks may kill tweens
 * midway, so slot and generation are checked again after them, and killed records stay in place
 * until Advance frees them. Records inside a sequence are driven through their root instead of the
 * lists.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenRecord.h"

namespace ll {

namespace {
using Kind = TweenKind;
using State = TweenState;

constexpr uint32_t CHUNK_SHIFT = TweenChunk::SHIFT;
constexpr uint32_t CHUNK_SIZE = TweenChunk::SIZE;

// Live systems by serial, so a handle outliving its scene finds nothing
// instead of a freed system.
std::vector<TweenSystem*> g_systems;
// Serials start at 1 because 0 is what a default-constructed handle carries.
uint32_t g_nextSerial = 1;
// The last scene looked up and its system, so repeated calls to Of skip the scene's own lookup.
Scene* g_cachedScene = nullptr;
TweenSystem* g_cachedSystem = nullptr;

// The punch shape: swings out and back `count` times with a linearly shrinking
// amplitude, overshooting the other way by `elasticity`.
float PunchOffset(float t, float duration, int vibrato, float elasticity) {
    // At least two segments, one out and one back. A vibrato of 10 over 0.5 seconds gives 5.
    int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    t = Clamp01(t);
    float scaled = t * static_cast<float>(count);
    // At t = 1 scaled equals count; staying in the last segment with u = 1 ends the punch on the
    // final zero peak.
    int k = std::min(static_cast<int>(scaled), count - 1);
    float u = scaled - static_cast<float>(k);
    auto peak = [&](int i) -> float {
        if (i <= 0 || i >= count) return 0;
        // With count 5 and elasticity 1 the peaks are 0, 1, -0.8, 0.6, -0.4 and 0.
        float amp = static_cast<float>(count - i + 1) / static_cast<float>(count);
        return (i % 2 == 1) ? amp : -amp * elasticity;
    };
    // Segment k runs from the peak before it to its own; smoothed so the swings round off.
    float a = peak(k), b = peak(k + 1);
    float s = (1 - std::cos(u * PI)) / 2;
    return a + (b - a) * s;
}

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

// Finds the point at fraction t of the path's length, not of its point count, so speed stays even
// across straight segments of unequal length. Startup must have filled distances first.
Vec2 PathPoint(const TweenRecord& r, float t) {
    const auto& pts = r.points;
    const auto& dist = r.distances;
    size_t n = pts.size();
    if (n == 0) return {};
    float total = dist.back();
    if (n == 1 || total <= 0) return pts.back();
    // Clamping makes an overshooting ease rest at the path's ends.
    float d = Clamp01(t) * total;
    // With distances 0, 3, 10 and d = 5 this gives i = 2 and u = 2/7. At d = total the search runs
    // past the end, and the clamp below brings it back to the last segment.
    size_t i = static_cast<size_t>(std::upper_bound(dist.begin(), dist.end(), d) - dist.begin());
    i = std::clamp<size_t>(i, 1, n - 1);
    float seg = dist[i] - dist[i - 1];
    float u = seg > 0 ? (d - dist[i - 1]) / seg : 1;
    if (r.pathType == PathType::Linear) return Vec2::Lerp(pts[i - 1], pts[i], u);
    // The first and last segments have no outer neighbour, so the end point stands in for it.
    Vec2 p0 = i >= 2 ? pts[i - 2] : pts[i - 1];
    Vec2 p3 = i + 1 < n ? pts[i + 1] : pts[i];
    return CatmullRom(p0, pts[i - 1], pts[i], p3, u);
}

Vec2 ReadPosition(const Node* n, bool local) {
    return local ? n->localPosition() : n->position();
}

void WritePosition(Node* n, bool local, Vec2 p) {
    if (local)
        n->SetLocalPosition(p);
    else
        n->SetPosition(p);
}

}  // namespace

// ---- System lifetime and lookup ----

TweenSystem::TweenSystem() : serial_(g_nextSerial++) {
    // The destructor removes the entry again, so Find compares serials of existing systems only.
    g_systems.push_back(this);
}

TweenSystem::~TweenSystem() {
    std::erase(g_systems, this);
    // A new scene could be allocated at the cached address, and Of would then return this
    // destroyed system.
    if (g_cachedSystem == this) {
        g_cachedSystem = nullptr;
        g_cachedScene = nullptr;
    }
}

TweenSystem* TweenSystem::Of(Scene* scene) {
    if (!scene) return nullptr;
    if (scene == g_cachedScene && g_cachedSystem) return g_cachedSystem;
    TweenSystem* s = scene->GetSystem<TweenSystem>();
    if (!s) s = scene->AddSystem<TweenSystem>();
    g_cachedScene = scene;
    g_cachedSystem = s;
    return s;
}

TweenSystem* TweenSystem::Find(uint32_t serial) {
    if (serial == 0) return nullptr;
    for (TweenSystem* s : g_systems)
        if (s->serial_ == serial) return s;
    return nullptr;
}

// The high bits pick the chunk and the low bits the record: slot 300 is record 44 of chunk 2.
// Chunks are held by pointer, so the reference survives pool growth.
TweenRecord& TweenSystem::R(uint32_t slot) const {
    return chunks_[slot >> CHUNK_SHIFT]->records[slot & (CHUNK_SIZE - 1)];
}

// Null once the tween is killed, even before its slot is freed, and after reuse because the
// generation differs. The system serial is not compared here; that is up to the caller.
TweenRecord* TweenSystem::Get(const TweenHandle& h) const {
    if (h.slot_ >= slotCount_) return nullptr;
    TweenRecord& r = R(h.slot_);
    if (r.generation != h.generation_ || r.state != State::Alive) return nullptr;
    return &r;
}

// Called after the creation method has set target and node, so that Track can copy them.
TweenHandle TweenSystem::Created(uint32_t slot) {
    Track(slot);
    return TweenHandle(serial_, slot, R(slot).generation);
}

// Refreshes the flat arrays that Kill, KillUnder and IsTweening scan. It has to run after a change
// to a record's target, node or alive state, or those scans work from old values.
void TweenSystem::Track(uint32_t slot) {
    const TweenRecord& r = R(slot);
    bool alive = r.state == State::Alive;
    targets_[slot] = alive ? r.target : nullptr;
    nodes_[slot] = alive ? r.node : nullptr;
}

// The state catches a record killed but not yet freed; the generation catches one freed and handed
// out again.
bool TweenSystem::Alive(uint32_t slot, uint32_t generation) const {
    const TweenRecord& r = R(slot);
    return r.generation == generation && r.state == State::Alive;
}

uint32_t TweenSystem::RootOf(uint32_t slot) const {
    while (R(slot).parent != NONE) slot = R(slot).parent;
    return slot;
}

void TweenSystem::AddChunk() {
    chunks_.push_back(std::make_unique<TweenChunk>());
    // Room for a short sequence in every record, so reuse across kinds settles quickly.
    for (TweenRecord& r : chunks_.back()->records) r.children.reserve(4);
    // Both arrays are indexed by slot, so they grow in step with the chunks.
    targets_.resize(chunks_.size() * CHUNK_SIZE, nullptr);
    nodes_.resize(chunks_.size() * CHUNK_SIZE, nullptr);
}

void TweenSystem::Reserve(size_t records) {
    while (chunks_.size() * CHUNK_SIZE < records) AddChunk();
    // The bookkeeping lists hold at most one entry per record.
    free_.reserve(records);
    pending_.reserve(records);
    for (auto& list : lists_) list.reserve(records);
}

uint32_t TweenSystem::Alloc(int kind) {
    uint32_t slot;
    // Freed slots were reset by Clear, so only the state, kind and ease need setting below.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // Slot 128 is the first to need a second chunk: 128 >> 7 is 1, which is no longer below
        // the chunk count.
        if ((slotCount_ >> CHUNK_SHIFT) >= chunks_.size()) AddChunk();
        slot = slotCount_++;
    }
    TweenRecord& r = R(slot);
    r.state = State::Alive;
    r.kind = static_cast<Kind>(kind);
    // A sequence's ease would warp the time of all its children, so it does not take the system
    // default.
    r.ease = r.kind == Kind::Sequence || r.kind == Kind::Call ? Ease::Linear : defaultEase;
    // A slot freed with its sequence may still sit in pending_; one entry is enough.
    if (!r.queued) {
        r.queued = true;
        pending_.push_back(slot);
    }
    return slot;
}

// The slot is already Dead, so KillSlot has cleared its entries in targets_ and nodes_. Children
// go first because Clear empties the list that names them, and the generation rises first because
// Clear carries it over.
void TweenSystem::Free(uint32_t slot) {
    TweenRecord& r = R(slot);
    for (uint32_t c : r.children) Free(c);
    ++r.generation;
    r.Clear();
    free_.push_back(slot);
}

// Only marks the record and its children. Freeing waits for Advance, since methods further up the
// call stack may still hold references to the record. onComplete does not run.
void TweenSystem::KillSlot(uint32_t slot) {
    TweenRecord& r = R(slot);
    if (r.state != State::Alive) return;
    r.state = State::Dead;
    Track(slot);
    for (uint32_t c : r.children) KillSlot(c);
}

// Calls fn if it is set and reports whether the watched tween survived it. A standard exception is
// logged and the tween carries on.
bool TweenSystem::Invoke(const TweenCallback& fn, uint32_t watch, uint32_t generation) {
    if (fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    return Alive(watch, generation);
}

// ---- Creation ----

TweenHandle TweenSystem::Move(Node* node, Vec2 to, float duration, bool local, int axes) {
    // The empty handle resolves to no record, so chained setters have nothing to act on.
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Position));
    TweenRecord& r = R(s);
    r.node = node;
    // The node doubles as the default target, so Kill(node) finds the tween.
    r.target = node;
    r.local = local;
    r.axes = static_cast<uint8_t>(axes & 3);
    r.components = 2;
    r.to[0] = to.x;
    r.to[1] = to.y;
    // The start value is not read here but in Startup, after the delay, so the tween begins from
    // wherever the node is by then.
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Rotate(Node* node, float degrees, float duration, bool local) {
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Rotation));
    TweenRecord& r = R(s);
    r.node = node;
    r.target = node;
    r.local = local;
    // Kept as given; Startup turns it into an end angle relative to the current rotation.
    r.to[0] = degrees;
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Scale(Node* node, Vec2 to, float duration) {
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Scale));
    TweenRecord& r = R(s);
    r.node = node;
    r.target = node;
    r.components = 2;
    r.to[0] = to.x;
    r.to[1] = to.y;
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Jump(Node* node, Vec2 to, float power, int jumps, float duration, bool local) {
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Jump));
    TweenRecord& r = R(s);
    r.node = node;
    r.target = node;
    r.local = local;
    r.components = 2;
    r.to[0] = to.x;
    r.to[1] = to.y;
    r.power = power;
    // Render multiplies progress by this count, so zero would flatten the hop entirely.
    r.jumps = std::max(1, jumps);
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Path(Node* node, std::span<const Vec2> waypoints, float duration, PathType type,
                              bool local) {
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Path));
    TweenRecord& r = R(s);
    r.node = node;
    r.target = node;
    r.local = local;
    r.pathType = type;
    r.points.push_back({});  // the start, filled when the tween starts
    r.points.insert(r.points.end(), waypoints.begin(), waypoints.end());
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Punch(Node* node, PunchProperty property, Vec2 punch, float duration, int vibrato,
                               float elasticity) {
    if (!node) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Punch));
    TweenRecord& r = R(s);
    r.node = node;
    r.target = node;
    r.punch = property;
    r.components = property == PunchProperty::LocalRotation ? 1 : 2;
    // For punches this is the strength of the swing, not an end value.
    r.to[0] = punch.x;
    r.to[1] = punch.y;
    r.vibrato = std::max(1, vibrato);
    // Limits the swing back to at most the size its peak would have going forward.
    r.elasticity = Clamp01(elasticity);
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::Value(int components, TweenGetter getter, TweenSetter setter, const float* to,
                               float duration, const void* target) {
    // from, to and the buffer in Render each hold four floats, so a larger count would run past
    // them.
    if (!getter || !setter || components < 1 || components > 4) return {};
    uint32_t s = Alloc(static_cast<int>(Kind::Value));
    TweenRecord& r = R(s);
    r.components = static_cast<uint8_t>(components);
    r.get = std::move(getter);
    r.set = std::move(setter);
    for (int i = 0; i < components; ++i) r.to[i] = to[i];
    r.target = target;
    r.duration = duration;
    return Created(s);
}

TweenHandle TweenSystem::DelayedCall(float delay, TweenCallback fn) {
    uint32_t s = Alloc(static_cast<int>(Kind::Call));
    TweenRecord& r = R(s);
    // The wait is stored as duration rather than delay, so reaching the end of the tween is what
    // triggers fn.
    r.duration = std::max(0.0f, delay);
    r.onComplete = std::move(fn);
    return Created(s);
}

// ---- Running ----

void TweenSystem::PostUpdate() {
    Advance(UpdateType::Game, Time::deltaTime);
}

void TweenSystem::FixedStep() {
    Advance(UpdateType::Fixed, Time::fixedDeltaTime);
}

void TweenSystem::PostLateUpdate() {
    Advance(UpdateType::Real, Time::unscaledDeltaTime);
}

void TweenSystem::MergePending() {
    for (uint32_t s : pending_) {
        TweenRecord& r = R(s);
        if (r.state == State::Alive && Listed(r)) {
            // queued stays true here, as the slot merely moves from pending_ to a list and must
            // not be entered twice.
            lists_[static_cast<int>(r.update)].push_back(s);
            continue;
        }
        // Records inside a sequence belong to it and are freed with it.
        r.queued = false;
        // Killed before it was ever filed, so no list sweep would reach it.
        if (r.state == State::Dead && Listed(r)) Free(s);
    }
    pending_.clear();
}

void TweenSystem::Advance(UpdateType type, float dt) {
    // Merging first lets tweens created since the last phase take their first step in this one.
    MergePending();
    auto& list = lists_[static_cast<int>(type)];
    // Tweens started by callbacks land in pending_, so this list holds still.
    if (dt > 0) {
        for (size_t i = 0; i < list.size(); ++i) {
            TweenRecord& r = R(list[i]);
            // A callback earlier in this loop may have killed, paused or re-parented the record,
            // so the conditions are tested just before each step.
            if (r.state != State::Alive || r.paused || r.update != type || !Listed(r)) continue;
            Step(list[i], dt);
        }
    }
    // Compacts the list in place and keeps its order. It runs even when dt is 0, so killed tweens
    // return to the pool while time stands still.
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        uint32_t s = list[i];
        TweenRecord& r = R(s);
        if (r.state == State::Dead && Listed(r)) {
            // Has to precede Free, because Clear preserves queued; left true, it would make Alloc
            // skip pending_ and the reused slot would never be stepped.
            r.queued = false;
            Free(s);
        } else if (r.state != State::Alive || !Listed(r)) {
            r.queued = false;  // joined a sequence
        } else if (r.update != type) {
            pending_.push_back(s);  // switched update type: re-filed at the next phase
        } else {
            list[keep++] = s;
        }
    }
    list.resize(keep);
}

// Runs once per record, just before its first render. It captures the start values, makes relative
// ends absolute, and measures the distance needed to turn a speed into a duration. Later loops
// reuse the same start values.
void TweenSystem::Startup(TweenRecord& r) {
    r.started = true;
    float dist = 0;
    switch (r.kind) {
        case Kind::Value:
            r.get(r.from);
            if (r.relative)
                for (int i = 0; i < r.components; ++i) r.to[i] += r.from[i];
            for (int i = 0; i < r.components; ++i) dist += (r.to[i] - r.from[i]) * (r.to[i] - r.from[i]);
            dist = std::sqrt(dist);
            break;
        case Kind::Position:
        case Kind::Jump: {
            Vec2 p = ReadPosition(r.node, r.local);
            r.from[0] = p.x;
            r.from[1] = p.y;
            if (r.relative) {
                r.to[0] += p.x;
                r.to[1] += p.y;
            }
            if (r.kind == Kind::Position) {
                // Axes not tweened keep following whatever else moves them.
                if (!(r.axes & 1)) r.to[0] = r.from[0];
                if (!(r.axes & 2)) r.to[1] = r.from[1];
            }
            // Measured after untweened axes are pinned to the start, so they add no distance: an
            // x-only move from (0,0) to (3,4) counts 3, not 5.
            dist = Vec2::Distance(p, {r.to[0], r.to[1]});
            break;
        }
        case Kind::Rotation: {
            float a = r.local ? r.node->localRotation() : r.node->rotation();
            r.from[0] = a;
            // A relative turn is added as given, so 720 spins twice. An absolute one becomes the
            // current angle plus DeltaAngle, which lets Render interpolate plainly.
            r.to[0] = r.relative ? a + r.to[0] : a + DeltaAngle(a, r.to[0]);
            dist = std::fabs(r.to[0] - a);
            break;
        }
        case Kind::Scale: {
            Vec2 s = r.node->localScale();
            r.from[0] = s.x;
            r.from[1] = s.y;
            if (r.relative) {
                r.to[0] += s.x;
                r.to[1] += s.y;
            }
            dist = Vec2::Distance(s, {r.to[0], r.to[1]});
            break;
        }
        case Kind::Path: {
            Vec2 p = ReadPosition(r.node, r.local);
            // Replaces the placeholder pushed by Path. The relative offset below starts at index 1
            // because this point is already a real position.
            r.points[0] = p;
            if (r.relative)
                for (size_t i = 1; i < r.points.size(); ++i) r.points[i] += p;
            // One running total per point, starting at 0, which PathPoint searches.
            r.distances.resize(r.points.size());
            r.distances[0] = 0;
            for (size_t i = 1; i < r.points.size(); ++i)
                r.distances[i] = r.distances[i - 1] + Vec2::Distance(r.points[i - 1], r.points[i]);
            dist = r.distances.back();
            break;
        }
        case Kind::Punch:
            if (r.punch == PunchProperty::Scale) {
                Vec2 s = r.node->localScale();
                r.from[0] = s.x;
                r.from[1] = s.y;
            } else if (r.punch == PunchProperty::LocalPosition) {
                Vec2 p = r.node->localPosition();
                r.from[0] = p.x;
                r.from[1] = p.y;
            } else {
                r.from[0] = r.node->localRotation();
            }
            // A punch leaves dist at 0, so the division at the end would give it no duration at
            // all.
            if (r.speedBased) {
                Log::Warning("Tween: punches are not speed-based; the value is used as seconds");
                r.speedBased = false;
            }
            break;
        case Kind::Call:
        case Kind::Sequence:
            // Their durations are already in seconds and cover no distance.
            r.speedBased = false;
            break;
    }
    // A distance of 10 at 5 units per second takes 2 seconds. A speed of zero or less gives
    // duration 0.
    if (r.speedBased) r.duration = r.duration > 0 ? dist / r.duration : 0;
}

// Advances one top-level tween by dt: delay first, then start, then render, then completion. After
// each step that can run callbacks it stops if the tween has been killed.
void TweenSystem::Step(uint32_t slot, float dt) {
    TweenRecord& r = R(slot);
    const uint32_t gen = r.generation;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // Time beyond the delay is not lost: with delay 1, 0.99 elapsed and dt 0.02, the tween
        // starts 0.01 seconds in.
        dt = static_cast<float>(r.delayElapsed - r.delay);
        r.delayElapsed = r.delay;
    }
    if (!r.started) {
        Startup(r);
        if (r.onStart && !Invoke(r.onStart, slot, gen)) return;
    }
    r.position += dt;
    if (r.loops < 0 && r.duration > 0) {
        // Endless: fold whole pairs of loops away (pairs keep the yoyo direction), in one
        // step however many a frame passed.
        const double pair = 2.0 * r.duration;
        // With duration 1 and position 5.5, two pairs fold away, leaving position 1.5 and adding 4
        // to loopBase. Goto then finds loop 5, just as it would have without folding.
        if (r.position >= pair) {
            const double pairs = std::floor(r.position / pair);
            r.position = std::max(0.0, r.position - pairs * pair);
            // The cap keeps the conversion to int in range after a huge time step.
            r.loopBase += 2 * static_cast<int>(std::min(pairs, 1e8));
        }
    }
    bool done = Goto(slot, r.position);
    if (!Alive(slot, gen) || !done || r.completing) return;
    // Makes a Complete call from inside onComplete return early instead of running the callback
    // again.
    r.completing = true;
    Invoke(r.onComplete, slot, gen);
    // Killed after the callback, so the handle is still active while onComplete runs. If the
    // callback killed it already, this does nothing.
    KillSlot(slot);
}

// Renders the tween at `position` and reports whether that is its end.
bool TweenSystem::Goto(uint32_t slot, double position) {
    TweenRecord& r = R(slot);
    const uint32_t gen = r.generation;
    const double dur = r.duration;
    bool done = false;
    int loop = 0;
    // Stays 1 when the end is reached, so the last loop renders exactly its end.
    float t = 1;
    if (r.loops >= 0) {
        int loops = std::max(r.loops, 1);
        // Testing for zero duration here also keeps it out of the divisions below.
        if (dur <= 0 || position >= dur * loops) {
            done = true;
            loop = loops - 1;
        } else {
            // Position 5 with duration 2 and 3 loops gives loop 2 and t = 0.5. The cap guards
            // against rounding up to a loop that does not exist.
            loop = std::min(static_cast<int>(std::max(0.0, position) / dur), loops - 1);
            t = static_cast<float>((position - dur * loop) / dur);
        }
    } else if (dur > 0) {
        int k = static_cast<int>(std::max(0.0, position) / dur);
        loop = r.loopBase + k;
        t = static_cast<float>((position - dur * k) / dur);
    } else {
        Log::Warning("Tween: an endless tween needs a duration; it ends at once");
        done = true;
    }
    // Flipped before easing, so the way back retraces the same curve. Two yoyo loops finish in
    // loop 1 at t = 0, back on the start value.
    if (r.loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    Render(slot, EaseValue(r.ease, t), loop);
    if (!Alive(slot, gen)) return false;
    if (r.onUpdate && !Invoke(r.onUpdate, slot, gen)) return false;
    return done;
}

void TweenSystem::Render(uint32_t slot, float e, int loop) {
    TweenRecord& r = R(slot);
    // Incremental loops add one whole change per finished loop.
    const float k = r.loopType == LoopType::Incremental ? e + static_cast<float>(loop) : e;
    float v[4];
    for (int i = 0; i < r.components; ++i) v[i] = r.from[i] + (r.to[i] - r.from[i]) * k;
    switch (r.kind) {
        case Kind::Value:
            r.set(v);
            break;
        case Kind::Position:
            if (r.axes == 3) {
                WritePosition(r.node, r.local, {v[0], v[1]});
            } else {
                // Read afresh each time, so the untouched axis keeps whatever was last written to
                // it.
                Vec2 p = ReadPosition(r.node, r.local);
                if (r.axes & 1) p.x = v[0];
                if (r.axes & 2) p.y = v[1];
                WritePosition(r.node, r.local, p);
            }
            break;
        case Kind::Rotation:
            if (r.local)
                r.node->SetLocalRotation(v[0]);
            else
                r.node->SetRotation(v[0]);
            break;
        case Kind::Scale:
            r.node->SetLocalScale({v[0], v[1]});
            break;
        case Kind::Jump: {
            float n = static_cast<float>(r.jumps);
            // Each jump is one phase from 0 to 1. With 2 jumps and e = 0.75 the phase is 0.5,
            // where 4 * phase * (1 - phase) is 1 and the height equals power.
            float phase = e * n - std::floor(e * n);
            // An ease that overshoots past either end would otherwise begin another hop.
            if (e >= 1 || e <= 0) phase = 0;
            WritePosition(r.node, r.local, {v[0], v[1] + r.power * 4 * phase * (1 - phase)});
            break;
        }
        case Kind::Path:
            // Takes e rather than k, so Incremental loops repeat the same path.
            WritePosition(r.node, r.local, PathPoint(r, e));
            break;
        case Kind::Punch: {
            // The offset is 0 at both ends, so the node returns to its start value.
            float o = PunchOffset(e, r.duration, r.vibrato, r.elasticity);
            if (r.punch == PunchProperty::Scale)
                r.node->SetLocalScale({r.from[0] + r.to[0] * o, r.from[1] + r.to[1] * o});
            else if (r.punch == PunchProperty::LocalPosition)
                r.node->SetLocalPosition({r.from[0] + r.to[0] * o, r.from[1] + r.to[1] * o});
            else
                r.node->SetLocalRotation(r.from[0] + r.to[0] * o);
            break;
        }
        // Nothing to draw; the callback runs from onComplete at the end.
        case Kind::Call:
            break;
        case Kind::Sequence:
            RenderSequence(slot, e, loop);
            break;
    }
}

// Jumps the whole tween to its end, running the callbacks on the way. A slot inside a sequence
// completes its root, as children cannot end on their own.
void TweenSystem::CompleteSlot(uint32_t slot) {
    slot = RootOf(slot);
    TweenRecord& r = R(slot);
    // completing stops a callback from entering this a second time for the same tween.
    if (r.state != State::Alive || r.completing) return;
    const uint32_t gen = r.generation;
    r.completing = true;
    if (!r.started) {
        // Skips whatever is left of the delay.
        r.delayElapsed = r.delay;
        Startup(r);
        if (r.onStart && !Invoke(r.onStart, slot, gen)) return;
    }
    if (r.loops < 0) {
        // Endless: stop at the end of the loop being played.
        int played = r.duration > 0 ? static_cast<int>(r.position / r.duration) : 0;
        // With duration 1, loopBase 4 and position 1.5, loop 5 is playing, so loops becomes 6. The
        // tween is finite from here on and Goto counts from zero, hence the reset of loopBase.
        r.loops = r.loopBase + played + 1;
        r.loopBase = 0;
    }
    // Exactly the position that Goto treats as the end.
    r.position = static_cast<double>(r.duration) * std::max(r.loops, 1);
    Goto(slot, r.position);
    if (!Alive(slot, gen)) return;
    Invoke(r.onComplete, slot, gen);
    KillSlot(slot);
}

void TweenSystem::OnNodeDestroyed(Node* node) {
    KillUnder(node);
}

int TweenSystem::KillUnder(const Node* node) {
    if (!node) return 0;
    // Nothing can lie below a childless node, so the ancestry test is skipped for it.
    const bool leaf = node->childCount() == 0;
    int count = 0;
    for (uint32_t s = 0; s < slotCount_; ++s) {
        Node* n = nodes_[s];
        if (!n || !(n == node || (!leaf && n->IsChildOf(node)))) continue;
        uint32_t root = RootOf(s);
        // Killing a root also clears the nodes_ entries of its children, so a sequence with
        // several matching children is counted once.
        if (R(root).state != State::Alive) continue;
        KillSlot(root);
        ++count;
    }
    return count;
}

int TweenSystem::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // Callbacks of completed tweens may add records; those are not this call's business.
    const uint32_t end = slotCount_;
    for (uint32_t s = 0; s < end; ++s) {
        if (targets_[s] != target) continue;
        uint32_t root = RootOf(s);
        if (R(root).state != State::Alive) continue;
        // Counted before completing, since the tween is dead afterwards either way.
        ++count;
        if (complete)
            CompleteSlot(root);
        else
            KillSlot(root);
    }
    return count;
}

void TweenSystem::KillAll(bool complete) {
    const uint32_t end = slotCount_;
    for (uint32_t s = 0; s < end; ++s) {
        TweenRecord& r = R(s);
        // Children are passed over because their root takes them along.
        if (r.state != State::Alive || !Listed(r)) continue;
        if (complete)
            CompleteSlot(s);
        else
            KillSlot(s);
    }
}

bool TweenSystem::IsTweening(const void* target) const {
    if (!target) return false;
    for (uint32_t s = 0; s < slotCount_; ++s)
        if (targets_[s] == target) return true;
    return false;
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (uint32_t s = 0; s < slotCount_; ++s) {
        const TweenRecord& r = R(s);
        // A sequence counts as one, whatever it contains.
        if (r.state == State::Alive && Listed(r)) ++n;
    }
    return n;
}

}  // namespace ll
