// The program's command line: parsing, what it hands to the loop and to the
// game, and the checks it makes before a start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SourcePaths.h"
#include "lab/CaptureSet.h"
#include "lastlane/CommandLine.h"

using namespace ll;

namespace {

// Every row gets a fresh CommandLine, so a value set by one row cannot help the next to pass. A
// refused row must also find its option's name in the error, because a bare failure would not tell
// the user which of several arguments to mend.
TEST(CommandLine, BadInputIsRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* mentions;
    };
    // The wrap cases are chosen so that a range check made too late would miss them: 4294967297 is
    // 2^32 + 1, which cut to 32 bits becomes 1, a valid level, and 4294967297-4294967298 would
    // become 1-2. The pair 2147483647 and 2147483648 pins the edge itself: the largest int is
    // taken, one more is refused.
    const Case cases[] = {
        {{"--headless", "--frames", "120", "--seed", "3"}, true, ""},
        {{"--no-such-flag"}, false, "--no-such-flag"},
        {{"--frames"}, false, "--frames"},
        {{"--frames", "-4"}, false, "--frames"},
        {{"--frames", "12x"}, false, "--frames"},
        {{"--log-level", "loud"}, false, "--log-level"},
        {{"--levels", "3-1"}, false, "--levels"},
        {{"--size", "100x100000"}, false, "--size"},
        // Past INT_MAX: these would wrap on the way into int fields.
        {{"--frames", "4294967296"}, false, "--frames"},
        {{"--frames", "2147483648"}, false, "--frames"},
        {{"--frames", "2147483647"}, true, ""},
        {{"--level", "4294967297"}, false, "--level"},
        {{"--level", "0"}, false, "--level"},
        {{"--levels", "1-4294967297"}, false, "--levels"},
        {{"--levels", "4294967297-4294967298"}, false, "--levels"},
        {{"--remote-config"}, false, "--remote-config"},
        {{"--remote-config", ""}, false, "--remote-config"},
        {{"--autoplay-input", "joystick"}, false, "--autoplay-input"},
        {{"--autoplay-input"}, false, "--autoplay-input"},
    };
    for (const Case& c : cases) {
        CommandLine o;
        ParseResult r = ParseCommandLine(c.args, o);
        // The first argument labels the row in a failure, so every row in this table needs at
        // least one argument.
        EXPECT_EQ(r.ok, c.ok) << c.args[0];
        // Accepted rows carry an empty text here, and finding "" succeeds in any string, so the
        // search says something only for refused rows.
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        }
    }
}

// The fields are set directly instead of being parsed, so that only the check against the number
// of levels, 30 here, is under test. CheckLevelOptions answers with an empty string when the
// options fit and with the complaint otherwise.
TEST(CommandLine, LevelOptionsMustFitTheContent) {
    struct Case {
        int level;
        const char* levels;
        const char* mentions;  // empty: accepted
    };
    // A level of 0 stands for no --level, since the parser refuses that number when it is typed.
    // The range 29-31 begins inside the content and ends outside it, so looking at the first
    // number alone would let it through; 31-40 lies wholly outside.
    const Case cases[] = {
        {30, "", ""},
        {31, "", "--level 31"},
        {0, "29-30", ""},
        {0, "29-31", "--levels 29-31"},
        {0, "31-40", "--levels"},
        {1, "1-1", ""},
    };
    for (const Case& c : cases) {
        CommandLine o;
        o.level = c.level;
        o.levels = c.levels;
        std::string bad = CheckLevelOptions(o, 30);
        // The first character is looked at because mentions is a plain pointer: comparing it with
        // "" by == would compare addresses, not text.
        if (c.mentions[0] == '\0') {
            EXPECT_EQ(bad, "") << c.level << " " << c.levels;
        } else {
            EXPECT_NE(bad.find(c.mentions), std::string::npos) << bad;
            // Naming the option is not enough: the complaint must also give the range that would
            // have been accepted.
            EXPECT_NE(bad.find("levels 1 to 30"), std::string::npos) << bad;
        }
    }
}

// --overlays turns on both read-outs, while --debug-overlays takes a comma list in which the order
// does not matter. One bad name refuses the whole list, even after a good one, as in "stats,gpu";
// a trailing comma counts as an empty name and is refused like an empty list.
TEST(CommandLine, OverlayOptionsParseAndBadListsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok, stats, fps;
    } cases[] = {
        {{}, true, false, false},
        {{"--overlays"}, true, true, true},
        {{"--debug-overlays", "stats"}, true, true, false},
        {{"--debug-overlays", "fps"}, true, false, true},
        {{"--debug-overlays", "fps,stats"}, true, true, true},
        {{"--debug-overlays", "stats,gpu"}, false, false, false},
        {{"--debug-overlays", ""}, false, false, false},
        {{"--debug-overlays", "stats,"}, false, false, false},
        {{"--debug-overlays"}, false, false, false},
    };
    for (const Case& c : cases) {
        CommandLine o;
        ParseResult r = ParseCommandLine(c.args, o);
        // The first row has no arguments, and back() on an empty vector is undefined, so that row
        // gets a label of its own.
        const std::string what = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(r.ok, c.ok) << what;
        if (!c.ok) {
            EXPECT_NE(r.error.find("--debug-overlays"), std::string::npos) << r.error;
            // After a refusal the two flags are not looked at, so the stats and fps columns of
            // refused rows mean nothing.
            continue;
        }
        EXPECT_EQ(o.statsOverlay, c.stats) << what;
        EXPECT_EQ(o.fpsOverlay, c.fps) << what;
    }
}

TEST(CommandLine, NowIsALocalTimeAndBadValuesAreRefused) {
    CommandLine o;
    EXPECT_TRUE(
        ParseCommandLine({"--now", "2027-03-06 16:00", "--from-notification", "--notifications"}, o).ok);
    // The parser checks the time but keeps the text as it was typed; ToLaunchSettings passes on
    // the same string.
    EXPECT_EQ(o.now, "2027-03-06 16:00");
    EXPECT_TRUE(o.fromNotification);
    EXPECT_TRUE(o.listNotifications);
    // Each value fails in its own way: the first has the right shape but names a day February does
    // not have, the second is no date, and the third lacks the time of day.
    for (const char* bad : {"2027-02-30 10:00", "tomorrow", "2027-03-06"}) {
        CommandLine b;
        ParseResult r = ParseCommandLine({"--now", bad}, b);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_NE(r.error.find("--now"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(bad), std::string::npos) << r.error;
    }
    CommandLine missing;
    EXPECT_FALSE(ParseCommandLine({"--now"}, missing).ok);
}

TEST(CommandLine, OfflineIsParsedAndListed) {
    CommandLine o;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--offline"}, o).ok);
    EXPECT_TRUE(o.offline);
    // The same run without --offline shows that the flag comes from the option and is not brought
    // along by --headless.
    CommandLine plain;
    ASSERT_TRUE(ParseCommandLine({"--headless"}, plain).ok);
    EXPECT_FALSE(plain.offline);
    EXPECT_NE(UsageText().find("--offline"), std::string::npos);
}

// --autoplay alone must already leave a usable device name, so the default is checked before the
// three accepted names are tried.
TEST(CommandLine, TheBotsInputIsTouchUnlessAskedForAnother) {
    CommandLine plain;
    ASSERT_TRUE(ParseCommandLine({"--autoplay"}, plain).ok);
    EXPECT_EQ(plain.autoplayInput, "touch");
    for (const char* device : {"touch", "pad", "keys"}) {
        CommandLine o;
        ASSERT_TRUE(ParseCommandLine({"--autoplay", "--autoplay-input", device}, o).ok) << device;
        EXPECT_EQ(o.autoplayInput, device);
    }
    EXPECT_NE(UsageText().find("--autoplay-input"), std::string::npos);
}

// The loop gets the window and capture settings, the game what it reads, and
// a capture with the read-outs on draws the frame before it too.
TEST(CommandLine, SplitsIntoTheLoopsAndTheGamesSettings) {
    CommandLine o;
    ASSERT_TRUE(ParseCommandLine({"--headless",
                                  "--size",
                                  "640x360",
                                  "--frames",
                                  "20",
                                  "--capture",
                                  "a.png",
                                  "--content",
                                  "/c",
                                  "--data-dir",
                                  "/d",
                                  "--level",
                                  "4",
                                  "--cheat",
                                  "--offline",
                                  "--debug-overlays",
                                  "fps",
                                  "--now",
                                  "2027-03-06 16:00",
                                  "--from-notification",
                                  "--no-ads",
                                  "--remote-config",
                                  "/r/settings.json"},
                                 o)
                    .ok);
    // Both settings are made from the one parsed CommandLine. Some values go to both sides, such
    // as headless and the content folder, and dropping either copy would leave the loop and the
    // game disagreeing.
    const AppConfig app = o.ToAppConfig();
    EXPECT_TRUE(app.headless);
    EXPECT_EQ(app.width, 640);
    EXPECT_EQ(app.height, 360);
    EXPECT_EQ(app.frames, 20);
    EXPECT_EQ(app.capture, "a.png");
    EXPECT_EQ(app.contentDir, "/c");
    // This needs both --capture and a read-out, here fps. The plain command line further down has
    // the capture without a read-out and must get false.
    EXPECT_TRUE(app.drawFrameBeforeCapture);
    const LaunchSettings game = o.ToLaunchSettings();
    EXPECT_TRUE(game.headless);
    EXPECT_EQ(game.contentDir, "/c");
    EXPECT_EQ(game.dataDir, "/d");
    EXPECT_EQ(game.level, 4);
    EXPECT_TRUE(game.cheat);
    EXPECT_TRUE(game.offline);
    // Only fps was in the list, so the other read-out has to stay off.
    EXPECT_FALSE(game.statsOverlay);
    EXPECT_TRUE(game.fpsOverlay);
    EXPECT_EQ(game.now, "2027-03-06 16:00");
    EXPECT_TRUE(game.fromNotification);
    EXPECT_TRUE(game.noAds);
    EXPECT_EQ(game.remoteConfig, "/r/settings.json");

    CommandLine plain;
    ASSERT_TRUE(ParseCommandLine({"--capture", "b.png"}, plain).ok);
    EXPECT_FALSE(plain.ToAppConfig().drawFrameBeforeCapture)
        << "no read-outs: only the captured frame is drawn";
    // With no --frames the count is -1. A typed negative count such as -4 is refused, so the value
    // cannot be confused with a count the user gave.
    EXPECT_EQ(plain.ToAppConfig().frames, -1);
    EXPECT_FALSE(plain.ToLaunchSettings().noAds) << "ads stay on, headless too, unless asked off";
    EXPECT_NE(UsageText().find("--remote-config FILE"), std::string::npos);

    CommandLine set;
    ASSERT_TRUE(ParseCommandLine({"--capture-set", "/tmp/pictures"}, set).ok);
    EXPECT_EQ(set.captureSet, "/tmp/pictures");
    // The already filled object is used again because only the result and its error text are read
    // from here on.
    ParseResult missing = ParseCommandLine({"--capture-set"}, set);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("--capture-set"), std::string::npos) << missing.error;
    EXPECT_NE(UsageText().find("--capture-set DIR"), std::string::npos);
}

// The data folder and the capture set's folder are proved writable before
// anything is written; a folder that cannot be is named, and the capture set
// stops with status 2 before its first picture.
TEST(CommandLine, FoldersThatCannotBeWrittenAreRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder, and
    // the removal below clears what an earlier process with the same id may have left.
    fs::path root = fs::temp_directory_path() / ("ll_datadir_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the checks that need it.
    std::ofstream(root / "plain") << "x";

    // Two levels are missing here, new and deeper, so creating only the last one would fail.
    EXPECT_EQ(CheckDataFolder((root / "new/deeper").string()), "");
    EXPECT_TRUE(fs::is_directory(root / "new/deeper")) << "a missing folder is created";
    EXPECT_TRUE(fs::is_empty(root / "new/deeper")) << "the write check leaves nothing behind";
    // A plain file, a path below a plain file, a folder that takes no new files, and a device.
    // None of them relies on permission bits, which would not stop a test run as root.
    for (std::string dir : {(root / "plain").string(), (root / "plain/sub").string(), std::string("/proc"),
                            std::string("/dev/null")}) {
        SCOPED_TRACE(dir);
        std::string bad = CheckDataFolder(dir);
        EXPECT_NE(bad.find("data folder " + dir), std::string::npos) << bad;
        // The capture has to start before the call and be fetched after it in every round, as
        // GoogleTest allows only one capture of stderr at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteCaptureSet(dir), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("capture folder " + dir), std::string::npos) << said;
        // The message repeats the folder's path, so a test folder with "picture" in its name would
        // make this fail for the wrong reason.
        EXPECT_EQ(said.find("picture"), std::string::npos) << "nothing was attempted: " << said;
    }
    fs::remove_all(root);
}

}  // namespace

// The options table feeds --help and the manual page; the parser is written apart from it.
// Each listed option must be one the parser takes, and each must reach both texts.
TEST(CommandLine, EveryListedOptionParsesAndReachesHelpAndTheManualPage) {
    const std::string usage = UsageText();
    const std::string man = ManPage("9.9");
    for (const OptionDoc& o : OptionTable()) {
        std::vector<std::string> args{o.flag};
        // An empty arg marks an option without a value. The others are given their sample from the
        // table, so a new option with a value needs a sample the parser accepts.
        if (*o.arg) args.push_back(o.sample);
        CommandLine parsed;
        const ParseResult r = ParseCommandLine(args, parsed);
        EXPECT_TRUE(r.ok) << o.flag << ": " << r.error;
        // The two leading spaces tie the match to an entry in the option column, not to a mention
        // inside another option's description.
        EXPECT_NE(usage.find(std::string("  ") + o.flag), std::string::npos) << o.flag;
        std::string troffFlag;
        // In troff a bare dash is a hyphen and "\-" a minus sign, so --level has to appear as
        // \-\-level in the page.
        for (char c : std::string(o.flag)) troffFlag += c == '-' ? std::string("\\-") : std::string(1, c);
        // The closing \fR ends the bold text right after the flag, so the entry for --levels
        // cannot pass as the one for --level.
        EXPECT_NE(man.find(".TP\n\\fB" + troffFlag + "\\fR"), std::string::npos) << o.flag;
    }
    // Help lines stay within 100 columns, wrapped under the option column.
    size_t start = 0;
    while (start < usage.size()) {
        const size_t end = usage.find('\n', start);
        // The newline is not part of the length, so a line of exactly 100 characters still passes.
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
        start = end + 1;
    }
    // rfind with position 0 can match only at the very start, which makes this a test of how the
    // page begins.
    EXPECT_EQ(man.rfind(".TH LASTLANE 6 \"\" \"Last Lane 9.9\"", 0), 0u);
}

// The folder is looked for at ../share/lastlane as seen from the program's own folder. The test
// goes through three states in order: nothing there, folders without levels.json, then the file
// added, which alone turns the answer from empty to the path.
TEST(CommandLine, InstalledContentIsFoundBesideTheProgramOnly) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ll_install_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "bin");
    // Only the path is made up, and no program file is created, so the lookup must work from the
    // path alone.
    const std::string exe = (root / "bin" / "lastlane").string();
    EXPECT_EQ(InstalledContentDirFor(exe), "");
    // A share/lastlane without the data tables is not content either.
    std::filesystem::create_directories(root / "share" / "lastlane" / "data");
    EXPECT_EQ(InstalledContentDirFor(exe), "");
    std::ofstream(root / "share" / "lastlane" / "data" / "levels.json") << "{}";
    EXPECT_EQ(InstalledContentDirFor(exe), (root / "share" / "lastlane").string());
    std::filesystem::remove_all(root);
}
