#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ll {

class Component;

// What a routine can wait for. Game-time waits freeze at time scale 0.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
// Waits until a test holds, checked once a frame. Write it as WaitUntil{test}, or
// as WaitUntil{test, args...} to keep objects alive for the wait (the test is then
// called with them): the arguments are stored here, by a constructor.
//
// Why a constructor and the argument form: GCC 12 copies an aggregate or lambda
// temporary in a co_await expression bit for bit and then destroys both copies.
// An aggregate WaitUntil freed its std::function's heap block twice (any test
// capturing more than two pointers), and a lambda that captures an owner (a
// shared_ptr) released it twice. Objects passed as arguments are not temporaries
// of that kind, so they cross the wait intact.
class WaitUntil {
  public:
    template <class Test>
    requires std::is_invocable_r_v<bool, Test&> WaitUntil(Test&& test) : predicate(std::forward<Test>(test)) {
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
        static_assert(
            std::is_lvalue_reference_v<Test> || std::is_trivially_destructible_v<std::decay_t<Test>>,
            "this compiler destroys a lambda temporary of a co_await twice: pass what the test "
            "keeps alive as arguments, WaitUntil{[](const T& x) { ... }, x}");
#endif
    }
    template <class Test, class Arg, class... Args>
    requires std::is_invocable_r_v < bool, std::decay_t<Test>
    &, std::decay_t<Arg>&,
        std::decay_t<Args>&... > WaitUntil(Test&& test, Arg&& arg, Args&&... args)
        : predicate([test = std::decay_t<Test>(std::forward<Test>(test)),
                     bound = std::tuple<std::decay_t<Arg>, std::decay_t<Args>...>(
                         std::forward<Arg>(arg), std::forward<Args>(args)...)]() mutable -> bool {
              return std::apply(test, bound);
          }) {}

    std::function<bool()> predicate;
};

// A timed routine: a C++20 coroutine that co_awaits the waits above or another
// Routine (which runs nested, at once, until its first wait). Every wait lasts
// at least until the next frame.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait : uint8_t { None, GameTime, RealTime, Frame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;  // a clock reading: as exact as the clock
        int frame = 0;     // frame in which the wait began
        std::function<bool()> predicate;
        Handle child{};

        // Frames come from per-size free lists, so a routine started every few
        // frames (a shake, a fire wall) reuses the last one's memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct SimpleAwait {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        SimpleAwait await_transform(WaitForSeconds w);
        SimpleAwait await_transform(WaitForSecondsRealtime w);
        SimpleAwait await_transform(NextFrame);
        SimpleAwait await_transform(WaitUntil w);

        struct ChildAwait {
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            bool await_suspend(Handle parent) noexcept;
            void await_resume() noexcept;
        };
        ChildAwait await_transform(Routine&& r);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Identifies a running routine; stopping a finished or unknown one is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Runs the routines of one scene, once per frame after Update.
class RoutineRunner {
  public:
    ~RoutineRunner();
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(Component* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle h) const;
    void Tick();
    size_t Count() const;

  private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle root;
        bool stopped;
    };
    // Resumes the innermost waiting routine of an entry if its wait is over;
    // true when the whole entry is finished.
    bool Advance(size_t index);
    static bool Ready(const Routine::promise_type& p);
    static void DestroyChain(Routine::Handle h);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace ll
