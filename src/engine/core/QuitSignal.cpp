#include "engine/core/QuitSignal.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>

namespace ll {
namespace {

volatile std::sig_atomic_t g_requested = 0;
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_installed = 0;
sem_t g_wake;  // posted by every signal: the one call a handler may make to wake a thread
std::atomic<double> g_grace{QuitSignal::GRACE_SECONDS};
std::once_flag g_started;

std::mutex& SaveMutex() {
    static std::mutex m;
    return m;
}
std::function<void()>& SaveHook() {
    static std::function<void()> hook;
    return hook;
}

void OnSignal(int signal) {
    QuitSignal::Request(signal);
}

void WaitForSignal() {
    while (sem_wait(&g_wake) != 0 && errno == EINTR) {
    }
}

// True when a second signal came before the deadline, false when it passed.
bool WaitForSecond(double seconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double whole = static_cast<double>(static_cast<long>(seconds));
    deadline.tv_sec += static_cast<time_t>(whole);
    deadline.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_clockwait(&g_wake, CLOCK_MONOTONIC, &deadline) == 0) return true;
        if (errno != EINTR) return false;
    }
}

[[noreturn]] void ExitNow() {
    {
        std::lock_guard<std::mutex> lock(SaveMutex());
        if (SaveHook()) {
            try {
                SaveHook()();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lastlane: emergency save failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "lastlane: emergency save failed\n");
            }
        }
        std::fflush(nullptr);
        // Still holding the lock: nothing clears the hook's state under a save.
        _exit(128 + static_cast<int>(g_signal));
    }
}

void Watch() {
    WaitForSignal();
    const bool second = WaitForSecond(g_grace.load());
    std::fprintf(stderr, "lastlane: %s; saving what can be saved and exiting now\n",
                 second ? "second signal" : "the quit did not finish in time");
    ExitNow();
}

}  // namespace

void QuitSignal::Install(double graceSeconds) {
    g_grace = graceSeconds;
    std::call_once(g_started, [] {
        sem_init(&g_wake, 0, 0);
        g_installed = 1;
        std::thread(Watch).detach();
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
    });
}

bool QuitSignal::Requested() {
    return g_requested != 0;
}

void QuitSignal::Request(int signal) {
    if (!g_requested) g_signal = signal;
    g_requested = 1;
    if (g_installed) sem_post(&g_wake);
}

void QuitSignal::SetEmergencySave(std::function<void()> save) {
    std::lock_guard<std::mutex> lock(SaveMutex());
    SaveHook() = std::move(save);
}

}  // namespace ll
