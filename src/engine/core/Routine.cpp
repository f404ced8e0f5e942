#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ll {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool RECYCLE_FRAMES = false;  // the sanitizer should see every frame freed
#else
constexpr bool RECYCLE_FRAMES = true;
#endif

// Freed coroutine frames, by size rounded up to a class, kept for the next
// routine of that class. Per thread: a frame is made and freed where its
// routine runs. The lists hold their blocks to the end of the process (no
// destructor, so a scene torn down during exit may still give frames back).
class FrameLists {
  public:
    static constexpr std::size_t CLASS = 64;
    static constexpr std::size_t CLASSES = 32;  // frames up to 2 KB; larger ones go to the heap

    static std::size_t ClassOf(std::size_t size) { return size ? (size + CLASS - 1) / CLASS : 1; }
    void* Take(std::size_t size) {
        std::size_t c = ClassOf(size);
        if (!RECYCLE_FRAMES || c >= CLASSES) return ::operator new(size);
        if (Block* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        return ::operator new(c* CLASS);
    }
    void Give(void* frame, std::size_t size) {
        std::size_t c = ClassOf(size);
        if (!RECYCLE_FRAMES || c >= CLASSES) {
            ::operator delete(frame);
            return;
        }
        auto* b = static_cast<Block*>(frame);
        b->next = free_[c];
        free_[c] = b;
    }

  private:
    struct Block {
        Block* next;
    };
    Block* free_[CLASSES] = {};
};

constinit thread_local FrameLists t_frames;

FrameLists& Frames() {
    return t_frames;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Frames().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Frames().Give(frame, size);
}

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception("unknown exception in a routine");
    }
}

Routine::promise_type::SimpleAwait Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::GameTime;
    until = Time::time + w.seconds;
    frame = Time::frameCount;
    return {};
}
Routine::promise_type::SimpleAwait Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::RealTime;
    until = Time::unscaledTime + w.seconds;
    frame = Time::frameCount;
    return {};
}
Routine::promise_type::SimpleAwait Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Time::frameCount;
    return {};
}
Routine::promise_type::SimpleAwait Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    frame = Time::frameCount;
    return {};
}

Routine::promise_type::ChildAwait Routine::promise_type::await_transform(Routine&& r) {
    Handle c = r.Release();
    // A nested routine runs at once until its first wait, as if inlined.
    if (c) c.resume();
    return ChildAwait{c};
}

bool Routine::promise_type::ChildAwait::await_suspend(Handle parent) noexcept {
    auto& p = parent.promise();
    p.wait = Wait::Child;
    p.child = child;
    child = {};
    return true;
}

void Routine::promise_type::ChildAwait::await_resume() noexcept {
    // Finished at once (never suspended the parent): free it here.
    if (child) {
        child.destroy();
        child = {};
    }
}

RoutineRunner::~RoutineRunner() {
    StopEverything();
    Compact();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = nextId_++;
    h.resume();  // runs until its first wait, like a plain call
    if (h.done()) {
        h.destroy();
        return {id};
    }
    entries_.push_back(Entry{id, owner, h, false});
    return {id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e.id == handle.id) e.stopped = true;
    if (!ticking_) Compact();
}

void RoutineRunner::StopAll(Component* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e.owner == owner && !e.stopped) e.stopped = any = true;
    if (any && !ticking_) Compact();
}

void RoutineRunner::StopEverything() {
    for (auto& e : entries_) e.stopped = true;
    if (!ticking_) Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e.id == h.id) return !e.stopped;
    return false;
}

size_t RoutineRunner::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.stopped ? 0 : 1;
    return n;
}

// Waits are float seconds and frames add float deltas to a double clock: five
// 0.02 s frames sum to a hair under a 0.1 s wait. Without this slack such a wait
// would take a sixth frame.
constexpr double WAIT_SLACK = 1e-6;

bool RoutineRunner::Ready(const Routine::promise_type& p) {
    if (Time::frameCount <= p.frame) return false;
    switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::Frame:
            return true;
        case Routine::Wait::GameTime:
            return Time::time + WAIT_SLACK >= p.until;
        case Routine::Wait::RealTime:
            return Time::unscaledTime + WAIT_SLACK >= p.until;
        case Routine::Wait::Until:
            return !p.predicate || p.predicate();
        case Routine::Wait::Child:
            return false;
    }
    return false;
}

bool RoutineRunner::Advance(size_t index) {
    auto stopped = [&] { return entries_[index].stopped; };
    // Find the innermost waiting routine.
    Routine::Handle chain[32];
    int depth = 0;
    Routine::Handle root = entries_[index].root;
    Routine::Handle h = root;
    while (h && depth < 32) {
        chain[depth++] = h;
        if (h.promise().wait != Routine::Wait::Child) break;
        h = h.promise().child;
    }
    Routine::Handle inner = chain[depth - 1];
    if (!Ready(inner.promise())) return false;
    inner.promise().wait = Routine::Wait::None;
    inner.resume();
    if (stopped()) return false;  // stopped from inside; Compact frees it
    // Unwind finished children into their parents, which continue at once.
    for (int i = depth - 1; i >= 0; --i) {
        Routine::Handle cur = chain[i];
        if (!cur.done()) return false;
        if (i == 0) return true;
        Routine::Handle parent = chain[i - 1];
        cur.destroy();
        parent.promise().child = {};
        parent.promise().wait = Routine::Wait::None;
        parent.resume();
        if (stopped()) return false;
    }
    return root.done();
}

void RoutineRunner::Tick() {
    ++ticking_;
    // Routines started during this tick have already run their first part.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        if (Advance(i)) entries_[i].stopped = true;
    }
    --ticking_;
    Compact();
}

void RoutineRunner::DestroyChain(Routine::Handle h) {
    while (h) {
        Routine::Handle child =
            h.promise().wait == Routine::Wait::Child ? h.promise().child : Routine::Handle{};
        h.destroy();
        h = child;
    }
}

void RoutineRunner::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r].stopped) {
            DestroyChain(entries_[r].root);
        } else {
            if (w != r) entries_[w] = entries_[r];
            ++w;
        }
    }
    entries_.resize(w);
}

}  // namespace ll
