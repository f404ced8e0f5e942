#pragma once
#include <functional>

namespace ll {

// Quitting on SIGINT and SIGTERM. The first signal asks the main loop to end as a
// normal quit does (it saves on the way out). A second signal, or a quit that has
// not finished within the grace period, runs the emergency save and ends the
// process at once with status 128 + the signal number. The watchdog is a thread
// of its own, so it acts even when the main loop is stuck inside a frame.
class QuitSignal {
  public:
    static constexpr double GRACE_SECONDS = 3.0;

    // Installs the handlers and starts the watchdog (once; later calls only change
    // the grace period).
    static void Install(double graceSeconds = GRACE_SECONDS);
    // A signal (or Request) asked to quit.
    static bool Requested();
    // What a signal does; safe to call from a signal handler.
    static void Request(int signal);

    // Runs on the watchdog thread while the main thread may still be running, so it
    // should only write whole files atomically. Pass {} to clear it: the main thread
    // does so before its own quit saves and before the state the hook reads goes
    // away; clearing waits for a save in progress.
    static void SetEmergencySave(std::function<void()> save);
};

}  // namespace ll
