#include "engine/render/StatsRecorder.h"

#include <algorithm>
#include <vector>

namespace ll {

struct StatsRecorder::State {
    StatCounter counter;
    std::vector<int64_t> samples;  // ring of `capacity` entries
    int capacity = 1;
    int count = 0;
    int next = 0;
};

namespace {
std::vector<std::shared_ptr<StatsRecorder::State>>& Live() {
    static std::vector<std::shared_ptr<StatsRecorder::State>> live;
    return live;
}
}  // namespace

bool StatsRecorder::Available(StatCounter counter) {
    return counter != StatCounter::GcReservedMemory;
}

StatsRecorder StatsRecorder::StartNew(StatCounter counter, int capacity) {
    StatsRecorder r;
    if (!Available(counter)) return r;
    auto s = std::make_shared<State>();
    s->counter = counter;
    s->capacity = std::max(1, capacity);
    s->samples.assign(static_cast<size_t>(s->capacity), 0);
    Live().push_back(s);
    r.state_ = std::move(s);
    return r;
}

int64_t StatsRecorder::LastValue() const {
    if (!state_ || state_->count == 0) return 0;
    int last = (state_->next + state_->capacity - 1) % state_->capacity;
    return state_->samples[static_cast<size_t>(last)];
}

int StatsRecorder::Count() const {
    return state_ ? state_->count : 0;
}

int64_t StatsRecorder::GetSample(int i) const {
    if (!state_ || i < 0 || i >= state_->count) return 0;
    // Oldest first.
    int first = state_->count < state_->capacity ? 0 : state_->next;
    return state_->samples[static_cast<size_t>((first + i) % state_->capacity)];
}

void StatsRecorder::Dispose() {
    if (!state_) return;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), state_), live.end());
    state_.reset();
}

void StatsRecorder::Publish(StatCounter counter, int64_t value) {
    for (auto& s : Live()) {
        if (s->counter != counter) continue;
        s->samples[static_cast<size_t>(s->next)] = value;
        s->next = (s->next + 1) % s->capacity;
        s->count = std::min(s->count + 1, s->capacity);
    }
}

int StatsRecorder::LiveCount(StatCounter counter) {
    int n = 0;
    for (auto& s : Live())
        if (s->counter == counter) ++n;
    return n;
}

}  // namespace ll
