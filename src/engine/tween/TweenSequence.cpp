// Sequences: building one from tweens and intervals, and playing its timeline.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenRecord.h"

namespace ll {

namespace {
using Kind = TweenKind;
}  // namespace

// The record starts with zero duration; AddToSequence and the interval calls lengthen it until
// playback begins.
TweenHandle TweenSystem::Sequence() {
    return Created(Alloc(static_cast<int>(Kind::Sequence)));
}

// Hands the child over to the sequence by setting its parent. Its slot may still sit in pending_
// or a list, where the next pass drops it because it is no longer top level; from then on Timeline
// drives it and Free releases it with the sequence.
void TweenSystem::AddToSequence(const TweenHandle& seq, float at, const TweenHandle& tween, bool join) {
    TweenRecord* sr = Get(seq);
    if (!sr || sr->kind != Kind::Sequence) return;
    if (sr->started || !Listed(*sr)) {
        Log::Warning("Tween: a sequence cannot change once it has started or joined another");
        return;
    }
    // Get compares only slot and generation, so a handle from another scene's system could match
    // an unrelated record here.
    TweenRecord* cr = tween.system_ == serial_ ? Get(tween) : nullptr;
    if (!cr) return;
    // Both are top level here, so refusing itself is enough to keep the tree acyclic.
    if (cr->started || !Listed(*cr) || tween.slot_ == seq.slot_) {
        Log::Warning("Tween: only a new, unstarted tween can join a sequence");
        return;
    }
    // The parent's length is computed from the child's, which needs a finite loop count.
    if (cr->loops < 0) {
        Log::Warning("Tween: an endless tween inside a sequence plays once");
        cr->loops = 1;
    }
    if (cr->speedBased) {
        Log::Warning("Tween: speed-based tweens inside a sequence use their value as seconds");
        cr->speedBased = false;
    }
    if (join) at = sr->lastStart;
    cr->parent = seq.slot_;
    cr->at = std::max(0.0f, at);
    sr->lastStart = cr->at;
    // A child at 1 with delay 0.5, duration 2 and 3 loops ends at 7.5. Placing a tween inside the
    // existing span leaves the length alone.
    sr->duration = std::max(sr->duration, cr->at + cr->FullDuration());
    sr->children.push_back(tween.slot_);
}

// Moves a sequence's timeline to `time`: forwards in insertion order so later
// tweens start from what earlier ones left, backwards in reverse order.
void TweenSystem::Timeline(uint32_t seq, float time) {
    TweenRecord& sr = R(seq);
    const uint32_t root = RootOf(seq);
    const uint32_t rootGen = R(root).generation;
    // seqTime is -1 before the start, so a first move to time 0 counts as forward and starts the
    // children placed there.
    const bool forward = time >= sr.seqTime;
    const size_t n = sr.children.size();
    for (size_t j = 0; j < n; ++j) {
        uint32_t c = sr.children[forward ? j : n - 1 - j];
        TweenRecord& cr = R(c);
        // Step never runs for a child, so its delay is applied here as a shift of its start.
        const float start = cr.at + cr.delay;
        const float full = cr.duration * static_cast<float>(std::max(cr.loops, 1));
        if (forward) {
            // Skipping finished children keeps them from overwriting later ones and from firing
            // onComplete twice in a pass.
            if (time < start || cr.finished) continue;
            // Starting only when reached lets the child read the values earlier children left
            // behind.
            if (!cr.started) {
                Startup(cr);
                if (cr.onStart && !Invoke(cr.onStart, root, rootGen)) return;
            }
            float p = std::min(time - start, full);
            // The first render must happen even at position 0, which equals the record's initial
            // position.
            if (!cr.touched || p != cr.position) {
                cr.touched = true;
                cr.position = p;
                Goto(c, p);
                if (!Alive(root, rootGen)) return;
            }
            // A zero-length child has p and full both 0 and finishes at once, which is how
            // inserted callbacks fire.
            if (p >= full) {
                cr.finished = true;
                if (cr.onComplete && !Invoke(cr.onComplete, root, rootGen)) return;
            }
        } else {
            if (!cr.touched) continue;
            // Stepping back before the child's end reopens it, so the next forward pass plays and
            // completes it again.
            if (time < start + full) cr.finished = false;
            float p = Clamp(time - start, 0, full);
            if (p != cr.position) {
                cr.position = p;
                Goto(c, p);
                if (!Alive(root, rootGen)) return;
            }
        }
    }
    sr.seqTime = time;
}

// Puts every played child back at its start for the next restart loop.
void TweenSystem::Rewind(uint32_t seq) {
    // Children are undone last to first, so where several move the same property the earliest
    // start value is written last.
    TweenRecord& sr = R(seq);
    const uint32_t root = RootOf(seq);
    const uint32_t rootGen = R(root).generation;
    for (size_t j = sr.children.size(); j-- > 0;) {
        uint32_t c = sr.children[j];
        TweenRecord& cr = R(c);
        if (cr.touched && cr.position != 0) {
            cr.position = 0;
            Goto(c, 0);
            if (!Alive(root, rootGen)) return;
        }
        // Goto has put the nested timeline at 0; this also resets its finished flags, seqTime and
        // lastLoop.
        if (cr.kind == Kind::Sequence) Rewind(c);
        cr.finished = false;
    }
    sr.seqTime = -1;
    sr.lastLoop = -1;
}

// A sequence renders by moving its timeline; crossing into a new loop first
// finishes the previous one.
void TweenSystem::RenderSequence(uint32_t slot, float e, int loop) {
    TweenRecord& r = R(slot);
    const uint32_t gen = r.generation;
    // With a 2 second Restart sequence going from 1.9 in loop 0 to 0.1 in loop 1, the timeline
    // runs to 2, rewinds, then moves to 0.1. A frame that spans several loops finishes only the
    // one last rendered.
    if (r.lastLoop >= 0 && loop != r.lastLoop) {
        // Finish the previous loop in its direction; a restart then rewinds.
        bool backwards = r.loopType == LoopType::Yoyo && (r.lastLoop & 1);
        Timeline(slot, backwards ? 0 : r.duration);
        if (!Alive(slot, gen)) return;
        if (r.loopType != LoopType::Yoyo) Rewind(slot);
    }
    r.lastLoop = loop;
    // An overshooting ease would otherwise leave the timeline's range.
    Timeline(slot, Clamp(e, 0, 1) * r.duration);
}

TweenHandle TweenHandle::Append(TweenHandle tween) const {
    auto [s, r] = Resolve();
    if (r) s->AddToSequence(*this, r->duration, tween, false);
    return *this;
}

TweenHandle TweenHandle::Join(TweenHandle tween) const {
    auto [s, r] = Resolve();
    if (r) s->AddToSequence(*this, 0, tween, true);
    return *this;
}

TweenHandle TweenHandle::Insert(float atTime, TweenHandle tween) const {
    auto [s, r] = Resolve();
    if (r) s->AddToSequence(*this, atTime, tween, false);
    return *this;
}

TweenHandle TweenHandle::AppendInterval(float seconds) const {
    auto [s, r] = Resolve();
    // lastStart stays put, so a following Join still pairs with the last added tween.
    if (r && r->kind == Kind::Sequence && !r->started) r->duration += std::max(0.0f, seconds);
    return *this;
}

TweenHandle TweenHandle::PrependInterval(float seconds) const {
    auto [s, r] = Resolve();
    if (!r || r->kind != Kind::Sequence || r->started) return *this;
    seconds = std::max(0.0f, seconds);
    // Children at 0 and 1 move to 0.5 and 1.5 for an interval of 0.5; lastStart shifts too, so
    // Join keeps its partner.
    for (uint32_t c : r->children) s->R(c).at += seconds;
    r->duration += seconds;
    r->lastStart += seconds;
    return *this;
}

TweenHandle TweenHandle::AppendCallback(TweenCallback fn) const {
    auto [s, r] = Resolve();
    if (r) InsertCallback(r->duration, std::move(fn));
    return *this;
}

TweenHandle TweenHandle::InsertCallback(float atTime, TweenCallback fn) const {
    auto [s, r] = Resolve();
    // Checked before DelayedCall, since a call left out of the sequence would run by itself as a
    // top-level tween.
    if (!r || r->kind != Kind::Sequence || r->started) return *this;
    // A zero-length call whose completion is the callback.
    TweenHandle call = s->DelayedCall(0, std::move(fn));
    s->AddToSequence(*this, atTime, call, false);
    return *this;
}

}  // namespace ll
