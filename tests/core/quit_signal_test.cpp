// SIGINT and SIGTERM end the program even when its main loop is stuck. Each case
// runs in a forked child, since the watchdog ends the whole process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/QuitSignal.h"

using namespace ll;

namespace {

enum class Child { Hangs, QuitsWhenAsked };

struct Outcome {
    bool exited = false;  // false: still running long after the signals (killed by the test)
    int status = -1;
    bool saved = false;
};

// Forks a child that installs the quit handling with `grace` seconds and an
// emergency save writing a marker, then either hangs or runs a loop that ends
// when asked; sends it `signals` and waits for it to end.
Outcome RunChild(Child kind, double grace, const std::vector<int>& signals) {
    const std::string marker =
        (std::filesystem::temp_directory_path() / ("quit_signal_" + std::to_string(::getpid()))).string();
    std::filesystem::remove(marker);
    int ready[2];
    if (::pipe(ready) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        QuitSignal::Install(grace);
        QuitSignal::SetEmergencySave([marker] {
            if (FILE* f = std::fopen(marker.c_str(), "w")) std::fclose(f);
        });
        (void)!::write(ready[1], "r", 1);
        if (kind == Child::Hangs) {
            for (;;) ::pause();  // a frame that never ends
        }
        while (!QuitSignal::Requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QuitSignal::SetEmergencySave({});  // the normal quit saves from here on
        std::_Exit(0);
    }
    ::close(ready[1]);
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    for (int s : signals) {
        ::kill(pid, s);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Outcome out;
    // Generous: the check is that the child ends at all, not how fast.
    for (int i = 0; i < 2000 && !out.exited; ++i) {
        if (::waitpid(pid, &out.status, WNOHANG) == pid)
            out.exited = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!out.exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &out.status, 0);
    }
    out.saved = std::filesystem::exists(marker);
    std::filesystem::remove(marker);
    return out;
}

}  // namespace

TEST(QuitSignal, EndsTheProcessOnSignalsEvenWhenTheLoopIsStuck) {
    struct Case {
        const char* name;
        Child child;
        double grace;
        std::vector<int> signals;
        int exitCode;
        bool saved;
    };
    const Case cases[] = {
        {"one signal, stuck loop: the grace period ends it",
         Child::Hangs,
         0.2,
         {SIGTERM},
         128 + SIGTERM,
         true},
        {"a second signal ends it at once", Child::Hangs, 600, {SIGINT, SIGINT}, 128 + SIGINT, true},
        {"first signal decides the status", Child::Hangs, 600, {SIGTERM, SIGINT}, 128 + SIGTERM, true},
        {"a loop that notices quits normally", Child::QuitsWhenAsked, 600, {SIGTERM}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = RunChild(c.child, c.grace, c.signals);
        ASSERT_TRUE(o.exited) << "still running after the signals";
        ASSERT_TRUE(WIFEXITED(o.status))
            << "ended by signal " << (WIFSIGNALED(o.status) ? WTERMSIG(o.status) : 0);
        EXPECT_EQ(WEXITSTATUS(o.status), c.exitCode);
        EXPECT_EQ(o.saved, c.saved);
    }
}
