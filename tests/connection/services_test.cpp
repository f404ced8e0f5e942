// The platform layer under the no-connection prompt: the reachability
// decision, the network settings opener, the toast line and the --offline switch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "game/load/LaunchSettings.h"
#include "game/load/PlatformServices.h"
#include "support/TempDir.h"

using namespace ll;

namespace {

// Tests the platform decisions on supplied data and callbacks, so most cases need no particular
// network or settings program. ReachabilityOf judges interface lists built by Iface, and
// OpenNetworkSettings is driven by a lookup and a start function; LinuxNetwork has the same two
// steps as its replaceable lookup and spawn members. Several tests change state shared by the
// whole process: PATH, the static Time and Toast, and the installed Network. Each puts it back, or
// later tests would see it.
NetInterface Iface(bool loopback, bool up, bool running, bool hasAddress) {
    return {loopback, up, running, hasAddress};
}

}  // namespace

TEST(Reachability, ANetworkNeedsAnInterfaceBesidesLoopbackUpRunningAndAddressed) {
    const NetInterface lo = Iface(true, true, true, true);
    const NetInterface wired = Iface(false, true, true, true);
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        Reachability expected;
    };
    // One good link is enough, and a dead one beside it does no harm. The flags are not pooled
    // across interfaces: in "up but no carrier" lo is running and the link is not, and the answer
    // is still None.
    const Case cases[] = {
        {"no interfaces at all", {}, Reachability::None},
        {"loopback only", {lo}, Reachability::None},
        {"loopback and a connected link", {lo, wired}, Reachability::LocalNetwork},
        {"a link that is down", {lo, Iface(false, false, false, true)}, Reachability::None},
        {"up but no carrier", {lo, Iface(false, true, false, true)}, Reachability::None},
        {"up and running, no address yet", {lo, Iface(false, true, true, false)}, Reachability::None},
        {"one dead link, one live", {Iface(false, false, false, false), wired}, Reachability::LocalNetwork},
    };
    for (const Case& c : cases) EXPECT_EQ(ReachabilityOf(c.interfaces), c.expected) << c.what;
}

TEST(Reachability, TheDesktopServiceDoesNotReReadTheInterfacesEveryFrame) {
    LinuxNetwork net;
    Reachability first = net.GetReachability();
    // The calls run back to back with no sleep, so a read per call would give about 301 against
    // the limit of 3.
    for (int frame = 0; frame < 300; ++frame) {
        Reachability r = net.GetReachability();
        (void)r;
    }
    // Read at start; only a change announced by the kernel (or, without the
    // change watch, half a second) reads them again.
    EXPECT_LE(net.reads(), 3);
    EXPECT_TRUE(first == Reachability::None || first == Reachability::LocalNetwork);
}

TEST(NetworkSettings, TheFirstKnownProgramFoundStartsWithItsFixedArguments) {
    struct Case {
        const char* what;
        std::vector<std::string> onPath;
        std::vector<std::string> failing;  // found but will not start
        bool opened;
        std::vector<std::string> argv;  // of the start that worked
    };
    // The order of preference is the opener's own, not that of onPath: with all three present
    // gnome-control-center wins although it is listed last. A program that is found but fails to
    // start passes the turn to the next.
    const Case cases[] = {
        {"none installed", {}, {}, false, {}},
        {"a desktop with all three",
         {"nm-connection-editor", "systemsettings", "gnome-control-center"},
         {},
         true,
         {"gnome-control-center", "wifi"}},
        {"only the plasma settings",
         {"systemsettings"},
         {},
         true,
         {"systemsettings", "kcm_networkmanagement"}},
        {"only the connection editor", {"nm-connection-editor"}, {}, true, {"nm-connection-editor"}},
        {"the first will not start",
         {"gnome-control-center", "nm-connection-editor"},
         {"gnome-control-center"},
         true,
         {"nm-connection-editor"}},
        {"nothing starts", {"systemsettings"}, {"systemsettings"}, false, {}},
        {"unrelated programs", {"firefox", "sh"}, {}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> starts;
        auto has = [](const std::vector<std::string>& list, const std::string& s) {
            for (const std::string& l : list)
                if (l == s) return true;
            return false;
        };
        bool opened = OpenNetworkSettings([&](const std::string& p) { return has(c.onPath, p); },
                                          [&](const std::vector<std::string>& argv) {
                                              // Recorded before the result is known, so a failed
                                              // attempt is in the list too and the one that worked
                                              // is the last. argv[0] is read unchecked, so a start
                                              // needs at least the program name.
                                              starts.push_back(argv);
                                              return !has(c.failing, argv[0]);
                                          });
        EXPECT_EQ(opened, c.opened) << c.what;
        if (c.opened) {
            // back() on an empty vector is undefined, so this has to stop the test rather than
            // carry on.
            ASSERT_FALSE(starts.empty()) << c.what;
            EXPECT_EQ(starts.back(), c.argv) << c.what;
        }
        for (const auto& argv : starts) EXPECT_TRUE(has(c.onPath, argv[0])) << c.what << ": only found ones";
    }
}

TEST(NetworkSettings, TheDesktopServiceOpensThroughItsOwnLookupAndStart) {
    LinuxNetwork net;
    std::vector<std::string> started;
    net.lookup = [](const std::string& p) { return p == "nm-connection-editor"; };
    net.spawn = [&](const std::vector<std::string>& argv) {
        started = argv;
        return true;
    };
    EXPECT_TRUE(net.OpenSettings());
    EXPECT_EQ(started, std::vector<std::string>{"nm-connection-editor"});
    net.lookup = [](const std::string&) { return false; };
    // Otherwise the command kept from the first call would fail the empty check below.
    started.clear();
    EXPECT_FALSE(net.OpenSettings());
    EXPECT_TRUE(started.empty());
}

// PATH replaced by a scratch folder for the test.
class PathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // getenv points into the environment, which setenv may change, so the value is copied
        // first. hadPath is kept apart because an unset PATH and an empty one are different states
        // to restore.
        const char* old = std::getenv("PATH");
        hadPath = old != nullptr;
        if (old) oldPath = old;
        ::setenv("PATH", ("/nonexistent-ll:" + dir.string()).c_str(), 1);
    }
    void TearDown() override {
        if (hadPath)
            ::setenv("PATH", oldPath.c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    // The temporary stream closes at the end of its statement, so the file exists before chmod
    // sets its mode outright, whatever the umask gave it.
    void File(const std::string& name, bool executable) {
        std::ofstream(dir / name) << "#!/bin/sh\n";
        ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
    }
    // Must stay above dir: members are initialised in declaration order and dir reads its path
    // from here.
    const test::TempDir tempDir;
    const std::filesystem::path dir = tempDir.path();
    std::string oldPath;
    bool hadPath = false;
};

TEST_F(PathTest, OnlyExecutableFilesOnPathCount) {
    File("ll-settings", true);
    File("ll-notes", false);
    // Folders normally carry execute bits too, so a check of the permission alone would accept
    // this one.
    std::filesystem::create_directories(dir / "ll-folder");
    EXPECT_TRUE(IsOnPath("ll-settings"));
    EXPECT_FALSE(IsOnPath("ll-notes")) << "not executable";
    EXPECT_FALSE(IsOnPath("ll-folder")) << "a folder";
    EXPECT_FALSE(IsOnPath("ll-missing"));
    EXPECT_FALSE(IsOnPath("")) << "no name";
    // The file exists and is executable, so it is refused only for being given as a path.
    EXPECT_FALSE(IsOnPath((dir / "ll-settings").string())) << "names, not paths";
}

TEST_F(PathTest, AProgramThatCannotStartIsReported) {
    // Nothing of this name exists, so nothing runs; the failed start comes back.
    EXPECT_FALSE(StartDetached({"ll-no-such-settings-program"}));
    EXPECT_FALSE(StartDetached({}));
}

// Time and Toast are static, so they are reset on both sides of a test; a line still showing or a
// timeScale left at 0 would otherwise reach the next one.
class ToastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Toast::Clear();
    }
    void TearDown() override {
        Toast::Clear();
        Time::Reset();
    }
};

TEST_F(ToastTest, ANewerLineReplacesTheOlderAndEachExpiresInRealTime) {
    EXPECT_FALSE(Toast::IsShowing());
    EXPECT_EQ(Toast::Opacity(), 0);

    Toast::Show("Ads not ready yet!");
    EXPECT_TRUE(Toast::IsShowing());
    EXPECT_EQ(Toast::Text(), "Ads not ready yet!");

    Time::unscaledTime = 1.0f;
    // Shown at 1.0 for 2.0 s, so it ends at 3.0. The clock is set by hand, and the checks sample
    // the start, one second in, a quarter second before the end, and the end itself, where the
    // line is already gone.
    Toast::Show("No internet connection!", 2.0f);
    EXPECT_EQ(Toast::Text(), "No internet connection!");
    EXPECT_FLOAT_EQ(Toast::Opacity(), 0) << "fades in from nothing";

    // The older line's 2.5 s would have ended at 2.5; the newer runs to 3.0.
    Time::timeScale = 0;  // a paused game does not hold a toast up
    Time::unscaledTime = 2.0f;
    EXPECT_TRUE(Toast::IsShowing());
    EXPECT_FLOAT_EQ(Toast::Opacity(), 1);
    Time::unscaledTime = 2.75f;
    EXPECT_TRUE(Toast::IsShowing());
    EXPECT_GT(Toast::Opacity(), 0);
    EXPECT_LT(Toast::Opacity(), 1) << "fading out";
    Time::unscaledTime = 3.0f;
    EXPECT_FALSE(Toast::IsShowing());
    EXPECT_EQ(Toast::Opacity(), 0);
}

TEST_F(ToastTest, ALineWithoutTimeNeverShows) {
    Toast::Show("gone", 0);
    EXPECT_FALSE(Toast::IsShowing());
    Toast::Show("", 5);
    EXPECT_FALSE(Toast::IsShowing()) << "an empty line";
}

TEST(Offline, HeadlessRunsCountAsOnlineUnlessToldOtherwise) {
    struct Case {
        bool headless, offline;
        Reachability expected;
    };
    // The second case sets both flags: offline wins over headless.
    for (Case c : {Case{true, false, Reachability::LocalNetwork}, Case{true, true, Reachability::None},
                   Case{false, true, Reachability::None}}) {
        LaunchSettings o;
        o.headless = c.headless;
        o.offline = c.offline;
        InstallNetworkService(o);
        EXPECT_EQ(Network::Get().GetReachability(), c.expected) << c.headless << c.offline;
        EXPECT_FALSE(Network::Get().OpenSettings()) << "a stand-in starts no program";
        // Brings back the default service, which the last check relies on.
        Network::Install(nullptr);
    }
    EXPECT_TRUE(Network::Get().IsReachable()) << "the default counts as online";
}
