// The settings and controls a tween handle offers (the sequence ones live with
// the sequences).
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenRecord.h"

namespace ll {

std::pair<TweenSystem*, TweenRecord*> TweenHandle::Resolve() const {
    TweenSystem* s = TweenSystem::Find(system_);
    return {s, s ? s->Get(*this) : nullptr};
}

bool TweenHandle::IsActive() const {
    auto [s, r] = Resolve();
    return r && s->R(s->RootOf(slot_)).state == TweenState::Alive;
}

bool TweenHandle::IsPlaying() const {
    auto [s, r] = Resolve();
    if (!r) return false;
    const TweenRecord& root = s->R(s->RootOf(slot_));
    return root.state == TweenState::Alive && !root.paused;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    auto [s, r] = Resolve();
    if (r) r->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    auto [s, r] = Resolve();
    if (r && !r->started && Listed(*r)) {
        r->loops = count < 0 ? -1 : std::max(count, 1);
        r->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(UpdateType type) const {
    auto [s, r] = Resolve();
    if (r) r->update = type;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    auto [s, r] = Resolve();
    if (r && !r->started && Listed(*r)) r->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
    auto [s, r] = Resolve();
    if (r && !r->started && Listed(*r)) r->speedBased = speedBased;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    auto [s, r] = Resolve();
    if (r && !r->started) r->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
    auto [s, r] = Resolve();
    if (r) {
        r->target = target;
        s->Track(slot_);
    }
    return *this;
}

TweenHandle TweenHandle::SetLink(Node* node) const {
    auto [s, r] = Resolve();
    if (r && (r->kind == TweenKind::Value || r->kind == TweenKind::Call || r->kind == TweenKind::Sequence)) {
        r->node = node;
        s->Track(slot_);
    }
    return *this;
}

TweenHandle TweenHandle::OnStart(TweenCallback fn) const {
    auto [s, r] = Resolve();
    if (r) r->onStart = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(TweenCallback fn) const {
    auto [s, r] = Resolve();
    if (r) r->onUpdate = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnComplete(TweenCallback fn) const {
    auto [s, r] = Resolve();
    if (r) {
        if (r->kind == TweenKind::Call) Log::Warning("Tween: a delayed call's OnComplete replaces its call");
        r->onComplete = std::move(fn);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    auto [s, r] = Resolve();
    if (!r) return;
    if (complete)
        s->CompleteSlot(slot_);
    else
        s->KillSlot(s->RootOf(slot_));
}

void TweenHandle::Complete() const {
    auto [s, r] = Resolve();
    if (r) s->CompleteSlot(slot_);
}

void TweenHandle::Pause() const {
    auto [s, r] = Resolve();
    if (r) s->R(s->RootOf(slot_)).paused = true;
}

void TweenHandle::Play() const {
    auto [s, r] = Resolve();
    if (r) s->R(s->RootOf(slot_)).paused = false;
}

float TweenHandle::Duration() const {
    auto [s, r] = Resolve();
    return r ? r->duration : 0;
}

}  // namespace ll
