#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/App.h"
#include "game/load/LaunchSettings.h"

namespace ll {

// The lastlane program's command line.
struct CommandLine {
    bool headless = false;
    int frames = -1;  // -1: run until quit
    std::optional<uint64_t> seed;
    std::string dataDir;     // empty: the per-user data folder
    std::string contentDir;  // empty: the installed or source content folder
    LogLevel logLevel = LogLevel::Info;
    std::string capture;     // PNG written at the last frame
    std::string lab;         // a lab scene to show instead of the game
    std::string captureSet;  // write the set of reference pictures into this folder and exit
    bool autoplay = false;
    std::string autoplayInput = "touch";  // the bot's hands: touch, pad or keys
    int level = 0;                        // 0: the saved current level
    std::string levels;                   // a range "A-B" for the bot
    bool noAds = false;
    std::string remoteConfig;     // the remote settings' source instead of the one services.json names
    bool offline = false;         // the network reports itself unreachable
    bool cheat = false;           // every weapon unlocked, new level records open to 100
    bool quitAfterLevel = false;  // quit when the level's end popup would open
    bool statsOverlay = false;    // the debug statistics block starts shown (F2 in a window)
    bool fpsOverlay = false;      // the debug frame-rate line starts shown (F4 in a window)
    int width = 1280, height = 720;
    bool sizeGiven = false;          // --size: over the stored window size
    std::string now;                 // "YYYY-MM-DD HH:MM": the local clock, fixed for this run
    bool fromNotification = false;   // started by tapping a notification
    bool listNotifications = false;  // print the stored notification schedule and exit
    // Set by a notification's timer: show it (title, body, icon) and exit.
    std::vector<std::string> deliverNotification;
    bool help = false;
    bool man = false;        // print the manual page and exit
    std::string record;      // write a recording of this run here
    std::string replay;      // play this recording back
    std::string writeIcons;  // draw the application icons into this folder and exit

    AppConfig ToAppConfig() const;
    LaunchSettings ToLaunchSettings() const;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // one line naming the option and what is wrong
};

ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);
// Every option a player may type, as --help and the manual page list them.
struct OptionDoc {
    const char* flag;
    const char* arg;     // "" when the option takes no value
    const char* sample;  // a value the parser accepts ("" with no value)
    const char* help;
};
const std::vector<OptionDoc>& OptionTable();
std::string UsageText();
// The manual page (troff, section 6), made from the same table as --help.
std::string ManPage(std::string_view version);

// The level options against the content's level count: empty when they fit,
// else one line naming the option.
std::string CheckLevelOptions(const CommandLine& options, int levelCount);

// Creates the data folder if needed and proves a file can be written there:
// empty when usable, else one line naming the folder and the reason.
std::string CheckDataFolder(const std::string& dir);

}  // namespace ll
