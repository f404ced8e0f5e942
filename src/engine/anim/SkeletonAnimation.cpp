/*
 * Loads skeletons from JSON and plays their animations on scene nodes. Loading resolves bone names
 * to indices and keeps the finished data by name; SetSkeleton then creates one node for each bone.
 * Advance moves the current entry forward, raises events and completions, hands over to queued
 * entries and at the end writes the pose. Handlers may change the track while this runs, so
 * replacing or clearing the current entry raises serial_, and playback compares it after calling
 * handlers to drop work on an entry that is no longer current. Entries point into the skeleton's
 * data, which must outlive their playback.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimJson.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace ll {

// ParseBones also calls this on the partly built list, which is how a parent is limited to bones
// accepted earlier.
int SkeletonData::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer refers to an element of animations, so it is good only while the skeleton lives and
// that vector stays unchanged.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// trackTime is not wrapped while playing; this maps it into the animation. With a duration of 2
// and a trackTime of 5, a loop gives 1 and a single play holds at 2. A loop at exactly 2 gives 0,
// the first pose again. The early return keeps fmod from dividing by zero.
float TrackEntry::AnimationTime() const {
    const double d = duration();
    if (d <= 0) return 0;
    if (!loop) return static_cast<float>(std::min(trackTime, d));
    return static_cast<float>(std::fmod(trackTime, d));
}

// Loading.

namespace {

using animjson::Json;
using animjson::Reader;

// Faulty bones are reported and skipped, and the result is false only if none is left. A skipped
// bone takes its descendants with it, because their parent lookup then fails.
bool ParseBones(const Json& j, Reader& r, SkeletonData& s) {
    const Json* list = r.Array(j, "bones", "", true);
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& bj = (*list)[i];
        std::string field = Format("bones[{}].", i);
        if (!bj.is_object()) {
            r.Error(field, "expected an object");
            continue;
        }
        r.Keys(bj, field, {"name", "parent", "position", "rotation", "scale", "sprite"});
        SkeletonBoneData b;
        std::string parent;
        if (!r.String(bj, "name", field, b.name, true) || !r.String(bj, "parent", field, parent) ||
            !r.Number(bj, "rotation", field, b.rotation) || !r.String(bj, "sprite", field, b.sprite))
            continue;
        if (auto it = bj.find("position");
            it != bj.end() && !r.Vector(*it, field + "position", b.position, false))
            continue;
        if (auto it = bj.find("scale"); it != bj.end() && !r.Vector(*it, field + "scale", b.scale, true))
            continue;
        if (s.FindBone(b.name) >= 0) {
            r.Error(field + "name", Format("bone \"{}\" declared twice", b.name));
            continue;
        }
        // Parents must come before their children in the file. SetSkeleton depends on this order,
        // since it creates nodes in one pass and needs the parent's node to exist already.
        if (!parent.empty()) {
            b.parent = s.FindBone(parent);
            if (b.parent < 0) {
                r.Error(field + "parent", Format("no earlier bone \"{}\"", parent));
                continue;
            }
        }
        s.bones.push_back(std::move(b));
    }
    return !s.bones.empty();
}

// Returns true only if at least one key was accepted, so the caller may use keys.back() without a
// check.
bool ParseTimeline(const Json& keys, const std::string& field, ClipProperty prop, Reader& r,
                   ClipTrack& track) {
    if (!keys.is_array()) {
        r.Error(field, "expected a list of keys");
        return false;
    }
    track.property = prop;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Json& kj = keys[i];
        std::string kf = Format("{}[{}].", field, i);
        ClipKey k;
        if (!kj.is_object()) {
            r.Error(kf, "expected an object");
            continue;
        }
        r.Keys(kj, kf, {"time", "value", "interpolation"});
        if (!r.Number(kj, "time", kf, k.time, true)) continue;
        auto v = kj.find("value");
        if (v == kj.end()) {
            r.Error(kf + "value", "missing");
            continue;
        }
        if (prop == ClipProperty::LocalRotation) {
            if (!v->is_number()) {
                r.Error(kf + "value", "expected degrees");
                continue;
            }
            // A rotation is a single number kept in x, which is the component ApplyPose reads for
            // rotations.
            k.value = {v->get<float>(), 0};
        } else if (!r.Vector(*v, kf + "value", k.value, prop == ClipProperty::LocalScale)) {
            continue;
        }
        std::string interp;
        if (!r.String(kj, "interpolation", kf, interp)) continue;
        if (!interp.empty()) {
            auto named = EnumFromName(KEY_INTERPOLATION_NAMES, interp);
            if (!named) {
                r.Error(kf + "interpolation", "expected \"linear\" or \"step\"");
                continue;
            }
            k.interpolation = *named;
        }
        track.keys.push_back(std::move(k));
    }
    // Keys may be written in any order. A stable sort keeps keys with equal times in file order,
    // and it makes the last key the latest one.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return !track.keys.empty();
}

// Must run after ParseBones, because timelines store bone indices. A fault in one bone, timeline
// or event is reported, and the rest of the animation is kept.
void ParseAnimations(const Json& j, Reader& r, SkeletonData& s) {
    auto it = j.find("animations");
    if (it == j.end()) return;
    if (!it->is_object()) {
        r.Error("animations", "expected an object of animations by name");
        return;
    }
    static constexpr EnumName<ClipProperty> KINDS[] = {
        {ClipProperty::LocalRotation, "rotate"},
        {ClipProperty::LocalPosition, "translate"},
        {ClipProperty::LocalScale, "scale"},
    };
    for (auto& [name, aj] : it->items()) {
        if (ContentReader::IsComment(name)) continue;
        std::string field = "animations." + name;
        if (!aj.is_object()) {
            r.Error(field, "expected an object");
            continue;
        }
        r.Keys(aj, field + ".", {"duration", "bones", "events"});
        SkeletonAnimationData a;
        a.name = name;
        float end = 0;
        if (auto bones = aj.find("bones"); bones != aj.end()) {
            if (!bones->is_object()) {
                r.Error(field + ".bones", "expected an object of timelines by bone name");
            } else {
                for (auto& [boneName, tl] : bones->items()) {
                    if (ContentReader::IsComment(boneName)) continue;
                    std::string bf = field + ".bones." + boneName;
                    int bone = s.FindBone(boneName);
                    if (bone < 0) {
                        r.Error(bf, "no such bone");
                        continue;
                    }
                    if (!tl.is_object()) {
                        r.Error(bf, "expected an object");
                        continue;
                    }
                    r.Keys(tl, bf + ".", {"rotate", "translate", "scale"});
                    for (auto& [prop, kind] : KINDS) {
                        auto k = tl.find(kind);
                        if (k == tl.end()) continue;
                        BoneTimeline t;
                        t.bone = bone;
                        if (!ParseTimeline(*k, bf + "." + kind, prop, r, t.track)) continue;
                        // Tracks the latest key or event time as the fallback duration. With a
                        // last key at 1.2 and an event at 1.5 it ends up as 1.5.
                        end = std::max(end, t.track.keys.back().time);
                        a.timelines.push_back(std::move(t));
                    }
                }
            }
        }
        if (const Json* events = r.Array(aj, "events", field + ".")) {
            for (size_t i = 0; i < events->size(); ++i) {
                const Json& ej = (*events)[i];
                std::string ef = Format("{}.events[{}].", field, i);
                if (!ej.is_object()) {
                    r.Error(ef, "expected an object");
                    continue;
                }
                r.Keys(ej, ef, {"time", "name", "int", "float", "string"});
                SkeletonEvent e;
                if (!r.Number(ej, "time", ef, e.time, true) || !r.String(ej, "name", ef, e.name, true) ||
                    !r.Int(ej, "int", ef, e.intValue) || !r.Number(ej, "float", ef, e.floatValue) ||
                    !r.String(ej, "string", ef, e.stringValue))
                    continue;
                end = std::max(end, e.time);
                a.events.push_back(std::move(e));
            }
            // StartEntry stops at the first event after time 0, and RunEntry raises events in list
            // order, so both need them sorted by time.
            std::stable_sort(a.events.begin(), a.events.end(),
                             [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
        }
        // Set before the read so that an animation without a duration field keeps the computed
        // end; a field that cannot be read falls back to it as well.
        a.duration = end;
        if (!r.Number(aj, "duration", field + ".", a.duration)) a.duration = end;
        s.animations.push_back(std::move(a));
    }
}

}  // namespace

// Fails only for text that does not parse, a bad name field or no usable bone; animation errors
// still let the skeleton load. It is stored last, so a failed load does not disturb an earlier
// skeleton of the same name.
bool SkeletonLibrary::LoadString(std::string_view text, const std::string& defaultName,
                                 const std::string& source) {
    Reader r{source};
    Json j;
    if (!animjson::Parse(text, r, j)) return false;
    r.Keys(j, "", {"name", "bones", "animations"});
    auto s = std::make_shared<SkeletonData>();
    if (!r.String(j, "name", "", s->name)) return false;
    if (s->name.empty()) s->name = defaultName;
    if (!ParseBones(j, r, *s)) {
        r.Error("bones", "no usable bone");
        return false;
    }
    ParseAnimations(j, r, *s);
    std::string name = s->name;
    skeletons_[name] = std::move(s);
    return true;
}

bool SkeletonLibrary::LoadFile(const std::string& path) {
    std::string text;
    if (!animjson::ReadText(path, text)) return false;
    return LoadString(text, animjson::StemOf(path), path);
}

// Counts successful loads, including one that replaces a skeleton of the same name from an earlier
// file.
int SkeletonLibrary::LoadFolder(const std::string& dir) {
    int n = 0;
    for (const auto& f : animjson::JsonFilesUnder(dir)) n += LoadFile(f) ? 1 : 0;
    return n;
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::Find(std::string_view name) const {
    auto it = skeletons_.find(name);
    return it == skeletons_.end() ? nullptr : it->second;
}

// Playback.

SkeletonAnimation::~SkeletonAnimation() {
    Unwatch();
}

void SkeletonAnimation::OnDestroy() {
    Unwatch();
}

// Reached from both OnDestroy and the destructor. Clearing watcher_ makes the second call do
// nothing.
void SkeletonAnimation::Unwatch() {
    if (watcher_) watcher_->Unwatch(this);
    watcher_ = nullptr;
}

// Entries are set to null and not erased, because positions in bones_ must keep matching the
// skeleton's bone indices. ApplyPose skips the nulls.
void SkeletonAnimation::ForgetNodesUnder(Node* gone) {
    for (auto& b : bones_)
        if (b && b->IsChildOf(gone)) b = nullptr;
}

void SkeletonAnimation::SetSkeleton(std::shared_ptr<const SkeletonData> skeleton) {
    // Only root bones are destroyed directly, as the others were created beneath them. This reads
    // the old skeleton's parents, so it has to come before skeleton_ is replaced.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] && skeleton_->bones[i].parent < 0) scene().Destroy(bones_[i]);
    bones_.clear();
    // Done while the old skeleton is still held, because the ending entry passed to onEnd handlers
    // points into its animations.
    ClearTrack(0);
    skeleton_ = std::move(skeleton);
    if (!skeleton_) return;
    if (!watcher_) {
        watcher_ = &AnimationSystem::For(scene());
        watcher_->Watch(this);
    }
    // Nodes are added in the skeleton's bone order, so one index serves both lists, and
    // bones_[b.parent] is already filled when a child needs it. Root bones hang from this
    // component's own node.
    for (const auto& b : skeleton_->bones) {
        Node* parent = b.parent < 0 ? GetNode() : bones_[b.parent];
        Node* n = scene().CreateNode(b.name, parent);
        n->SetLocalPosition(b.position);
        n->SetLocalRotation(b.rotation);
        n->SetLocalScale(b.scale);
        if (!b.sprite.empty() && AnimationBindings::setSprite) AnimationBindings::setSprite(*n, b.sprite);
        bones_.push_back(n);
    }
}

// Can be null for a bone the skeleton does have, if its node was forgotten by ForgetNodesUnder.
Node* SkeletonAnimation::FindBone(std::string_view name) const {
    int i = skeleton_ ? skeleton_->FindBone(name) : -1;
    return i >= 0 ? bones_[i] : nullptr;
}

bool SkeletonAnimation::CheckTrack(int track, const char* op) const {
    if (track == 0) return true;
    Log::Error("SkeletonAnimation on '{}': {}: only track 0 plays (asked for track {})", GetNode()->name(),
               op, track);
    return false;
}

const SkeletonAnimationData* SkeletonAnimation::Lookup(std::string_view name, const char* op) const {
    const SkeletonAnimationData* a = skeleton_ ? skeleton_->FindAnimation(name) : nullptr;
    if (!a)
        Log::Error("SkeletonAnimation on '{}': {}: no animation '{}' in skeleton '{}'", GetNode()->name(), op,
                   name, skeleton_ ? skeleton_->name : "(none)");
    return a;
}

// Replaces the current entry and drops the queue, starting from the beginning even if the same
// animation is already playing. onStart is not raised here but when Advance first reaches the
// entry. An onEnd handler may replace the entry again, so the one returned is not certain to be
// current.
std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    if (!CheckTrack(track, "SetAnimation")) return nullptr;
    const SkeletonAnimationData* a = Lookup(name, "SetAnimation");
    if (!a) return nullptr;
    auto e = std::make_shared<TrackEntry>();
    e->animationName = a->name;
    e->loop = loop;
    e->animation = a;
    queue_.clear();
    std::shared_ptr<TrackEntry> old = std::move(current_);
    current_ = e;
    ++serial_;
    // The new entry is already current, so an end handler that sets another one wins.
    if (old) Notify(onEnd, old);
    return e;
}

// Queues an entry behind the current one. A positive delay is a point in the track time of the
// entry before it; zero or less waits for that entry to finish, or for its next loop boundary.
// With nothing playing the animation starts through SetAnimation and the delay has no effect.
std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop,
                                                            float delay) {
    if (!CheckTrack(track, "AddAnimation")) return nullptr;
    const SkeletonAnimationData* a = Lookup(name, "AddAnimation");
    if (!a) return nullptr;
    if (!current_) return SetAnimation(track, name, loop);
    auto e = std::make_shared<TrackEntry>();
    e->animationName = a->name;
    e->loop = loop;
    e->delay = delay;
    e->animation = a;
    queue_.push_back(e);
    return e;
}

// Leaves the bones in their last pose, because ApplyPose returns early without a current entry.
// Other track numbers are ignored without a log message.
void SkeletonAnimation::ClearTrack(int track) {
    if (track != 0) return;
    queue_.clear();
    std::shared_ptr<TrackEntry> old = std::move(current_);
    current_ = nullptr;
    ++serial_;
    if (old) Notify(onEnd, old);
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
    return track == 0 ? current_ : nullptr;
}

// The size is read again on each pass, so a handler added during the call is also called in this
// round. Callers pass a shared pointer of their own, which keeps the entry alive if a handler
// replaces it.
void SkeletonAnimation::Notify(std::vector<EntryHandler>& list, const std::shared_ptr<TrackEntry>& e) {
    for (size_t i = 0; i < list.size(); ++i) {
        EntryHandler h = list[i];  // a copy: the handler may add subscribers
        h(*e);
    }
}

void SkeletonAnimation::Publish(const std::shared_ptr<TrackEntry>& e, const SkeletonEvent& ev) {
    for (size_t i = 0; i < onEvent.size(); ++i) {
        EventHandler h = onEvent[i];
        h(*e, ev);
    }
}

// Raises onStart and then the events at time 0, which RunEntry cannot raise because its range
// leaves out the starting point. Returns false once a handler has changed the track; the caller
// must then stop using this entry.
bool SkeletonAnimation::StartEntry(const std::shared_ptr<TrackEntry>& e) {
    e->started = true;
    unsigned serial = serial_;
    Notify(onStart, e);
    if (serial != serial_) return false;
    for (const auto& ev : e->animation->events) {
        if (ev.time > 0) break;
        Publish(e, ev);
        if (serial != serial_) return false;
    }
    return true;
}

// Raises events and completions passed in (from, to], in time order.
bool SkeletonAnimation::RunEntry(const std::shared_ptr<TrackEntry>& e, double from, double to) {
    const SkeletonAnimationData& a = *e->animation;
    const double d = a.duration;
    unsigned serial = serial_;
    // Stored before any handler runs, so handlers see the time at the end of the step and not the
    // time of their event.
    e->trackTime = to;
    if (d <= 0) {
        // Nothing to play through: complete once.
        if (!e->completedEmpty) {
            e->completedEmpty = true;
            Notify(onComplete, e);
        }
        return serial == serial_;
    }
    auto inRange = [&](double t) { return t > from && t <= to; };
    if (!e->loop) {
        for (const auto& ev : a.events)
            if (ev.time > 0 && inRange(ev.time)) {
                Publish(e, ev);
                if (serial != serial_) return false;
            }
        if (inRange(d)) Notify(onComplete, e);
        return serial == serial_;
    }
    // Counted with an integer so the walk ends at any cycle number.
    const double k1 = std::floor(to / d);
    // Walks every cycle touched by the step. With d = 2, from = 1.5 and to = 4.5, k0 is 0 and k1
    // is 2, so the bases are 0, 2 and 4 and completions fall at 2 and 4. A huge step is cut to the
    // last 1000 boundaries to bound the work.
    const double k0 = std::max(std::floor(from / d), k1 - 1000);
    // The value -1 skips the loop altogether when time did not move forward or is not finite,
    // which also keeps a non-finite value out of the cast.
    const int cycles = to > from && std::isfinite(to) ? static_cast<int>(k1 - k0) : -1;
    for (int i = 0; i <= cycles; ++i) {
        const double base = (k0 + i) * d;
        // An event at time 0 is raised here for each later cycle, just after the completion of the
        // cycle before it, since base + 0 equals the previous end.
        for (const auto& ev : a.events)
            if (inRange(base + ev.time)) {
                Publish(e, ev);
                if (serial != serial_) return false;
            }
        if (inRange(base + d)) {
            Notify(onComplete, e);
            if (serial != serial_) return false;
        }
    }
    return true;
}

void SkeletonAnimation::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// One frame may pass through several entries, so real holds the unscaled seconds still to be
// spent. A negative dt counts as 0, which still starts a new entry and applies its pose.
void SkeletonAnimation::Advance(float dt) {
    double real = std::max(0.0f, dt);
    // The cap ends the frame even if handlers keep replacing the entry or very short queued
    // entries follow one another.
    for (int guard = 0; current_ && guard < 16; ++guard) {
        std::shared_ptr<TrackEntry> e = current_;
        unsigned serial = serial_;
        // A handler that changed the track hands over to the new entry, which only starts this frame.
        if (!e->started && !StartEntry(e)) {
            real = 0;
            continue;
        }
        const double rate = static_cast<double>(timeScale) * e->timeScale;
        // A zero, negative or non-finite rate holds the entry where it is. This comes after
        // StartEntry, so a paused entry still raises its start.
        if (!(rate > 0) || !std::isfinite(rate) || real <= 0) break;
        const double from = e->trackTime;
        double to = from + real * rate;
        std::shared_ptr<TrackEntry> next = queue_.empty() ? nullptr : queue_.front();
        // Lies beyond the step, so without a queued entry the handover test below fails.
        double switchAt = to + 1;
        if (next) {
            const double d = e->duration();
            // Finds the track time of the handover. For a loop with d = 2 and from = 3 it is (1 +
            // 1) * 2 = 4, the end of the running cycle. A single play already past its end gives
            // from, so the switch is immediate.
            if (next->delay > 0)
                switchAt = std::max<double>(from, next->delay);
            else if (d <= 0)
                switchAt = from;
            else if (e->loop)
                switchAt = (std::floor(from / d) + 1) * d;
            else
                switchAt = std::max(from, d);
            // Cutting the step at the handover keeps the old entry from raising events beyond it,
            // while a completion exactly at that point is still raised.
            if (switchAt < to) to = switchAt;
        }
        if (!RunEntry(e, from, to)) {
            real = 0;
            continue;
        }
        if (serial != serial_ || !next || switchAt > to) break;
        // The queued entry takes over with what is left of the frame.
        real -= (to - from) / rate;
        // With a rate of 2, from = 0.9 and a handover at 1, the old entry used 0.05 of a 0.3
        // second frame, and the next one gets 0.25 at its own rate. Only the front is removed, so
        // the rest of the queue stays.
        queue_.pop_front();
        current_ = next;
        ++serial_;
        // As in SetAnimation, the new entry is current before onEnd runs, so a handler that sets
        // another animation has the last word.
        Notify(onEnd, e);
    }
    ApplyPose();
}

// Builds the whole pose in a buffer first and then copies it to the nodes, so several timelines on
// one bone combine before anything is written.
void SkeletonAnimation::ApplyPose() {
    if (!current_ || !skeleton_) return;
    const SkeletonAnimationData& a = *current_->animation;
    const float t = current_->AnimationTime();
    struct Pose {
        Vec2 p;
        float r;
        Vec2 s;
    };
    // Reused between frames so playing does not allocate.
    static thread_local std::vector<Pose> pose;
    pose.resize(skeleton_->bones.size());
    // Starting from the skeleton's own values each time keeps offsets from adding up over frames,
    // and returns bones without a timeline to their rest pose.
    for (size_t i = 0; i < pose.size(); ++i) {
        const auto& b = skeleton_->bones[i];
        pose[i] = {b.position, b.rotation, b.scale};
    }
    for (const auto& tl : a.timelines) {
        Vec2 v = tl.track.Sample(t);
        Pose& p = pose[tl.bone];
        // Keys are relative to the rest pose: rotation and position add, scale multiplies. A rest
        // rotation of 30 with a key of 15 gives 45, and a rest scale of 2 with a key of 0.5 gives
        // 1.
        switch (tl.track.property) {
            case ClipProperty::LocalRotation:
                p.r += v.x;
                break;
            case ClipProperty::LocalPosition:
                p.p = p.p + v;
                break;
            case ClipProperty::LocalScale:
                p.s = {p.s.x * v.x, p.s.y * v.y};
                break;
            default:
                break;
        }
    }
    for (size_t i = 0; i < pose.size() && i < bones_.size(); ++i) {
        Node* n = bones_[i];
        if (!n) continue;
        // Each setter is called only when its value differs, so bones at rest cause no writes.
        if (n->localPosition() != pose[i].p) n->SetLocalPosition(pose[i].p);
        if (n->localRotation() != pose[i].r) n->SetLocalRotation(pose[i].r);
        if (n->localScale() != pose[i].s) n->SetLocalScale(pose[i].s);
    }
}

}  // namespace ll
