/*
 * Turns the program's argument strings into a CommandLine and builds the texts that describe the
 * options. ParseCommandLine walks the arguments once, checks each value as it meets it and stops
 * at the first error; ToAppConfig and ToLaunchSettings then copy parsed fields into the structs
 * the engine and the game start from. OptionTable feeds UsageText and ManPage but not the parser,
 * so a new option has to be added both to the table and to the parser's chain. CheckLevelOptions
 * is a separate, later step, because it needs the content's level count, which parsing does not
 * have.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/services/NotificationService.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {

// Accepts a number only if it fills the whole string: from_chars stops at the first character it
// cannot use, so "12x" leaves p before the end and is refused. An empty string, a leading space, a
// plus sign and a value outside long long fail as well. A leading minus is accepted, so a caller
// that needs a lower bound has to check it.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Counts end up in int fields, so a value past INT_MAX must be refused here
// rather than wrap on the way in.
bool ParseCount(const std::string& s, long long lo, long long& out) {
    // ParseInt writes `out` before the range is tested, so after a refusal `out` may hold the
    // value that was out of range.
    return ParseInt(s, out) && out >= lo && out <= INT_MAX;
}

// "stats", "fps" or both, comma-separated; nothing else.
bool ParseOverlayList(const std::string& list, CommandLine& o) {
    bool stats = false, fps = false;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        // For "stats,fps" the first comma is at 5, so the item is the five characters from 0 and
        // the next search starts at 6; with no further comma the item runs to the end. An empty
        // item, from an empty list or a trailing comma, matches neither name and refuses the list.
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item == "stats")
            stats = true;
        else if (item == "fps")
            fps = true;
        else
            return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Reached only when every item was known, so a bad list changes nothing in `o`. The "or" keeps
    // what an earlier option turned on: --debug-overlays stats followed by --debug-overlays fps
    // shows both.
    o.statsOverlay = o.statsOverlay || stats;
    o.fpsOverlay = o.fpsOverlay || fps;
    return true;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An option without a value needs "" as its arg and not null, because UsageText and
// ManPage dereference the pointer to see whether there is one.
const std::vector<OptionDoc>& OptionTable() {
    // One line per option, in the order --help lists them. `sample` is a value the parser
    // takes, so a test can prove that every listed option is one the parser knows.
    static const std::vector<OptionDoc> table = {
        {"--headless", "", "", "no window and no audio device; fixed 1/60 s frames"},
        {"--frames", "N", "60", "quit after N frames"},
        {"--seed", "N", "7", "seed the random generator"},
        {"--data-dir", "DIR", "/tmp", "folder for saves and preferences (default: XDG data home)"},
        {"--content", "DIR", "/tmp", "content folder (default: the installed or source content/)"},
        {"--log-level", "LEVEL", "info", "info, warning or error"},
        {"--capture", "FILE.png", "shot.png", "write the last frame shown to a PNG"},
        {"--capture-set", "DIR", "/tmp",
         "write the reference pictures of screens, popups, maps and tutorial steps into DIR and exit"},
        {"--size", "WxH", "800x450", "window size (default 1280x720)"},
        {"--lab", "NAME", "render", "show a lab: render, zombies, arena or bosses"},
        {"--autoplay", "", "", "let the bot play through the real input path"},
        {"--autoplay-input", "DEV", "pad",
         "what the bot plays a level with: touch (fingers on the HUD, the default), pad (a gamepad's "
         "sticks and buttons alone) or keys (the keys and the mouse cursor alone)"},
        {"--level", "N", "3", "start level N right after boot, as the armory's start button would"},
        {"--quit-after-level", "", "", "quit when the level's end popup would open"},
        {"--cheat", "", "", "every weapon unlocked; a new save opens every level"},
        {"--levels", "A-B", "1-3", "play this range of levels (with --autoplay)"},
        {"--no-ads", "", "", "show no ads and grant every reward"},
        {"--remote-config", "FILE", "/tmp/remote.json", "fetch the remote settings from this JSON file"},
        {"--offline", "", "", "play as if the device had no network (the no-connection prompt)"},
        {"--overlays", "", "", "show the debug statistics block and frame-rate line"},
        {"--debug-overlays", "LIST", "stats,fps", "show some of them: stats, fps (comma-separated)"},
        {"--now", "\"YYYY-MM-DD HH:MM\"", "2026-01-02 03:04", "run with the local clock fixed at this time"},
        {"--notifications", "", "", "print the pending notification schedule and exit"},
        {"--from-notification", "", "", "the game was opened from a notification"},
        {"--record", "FILE", "run.tape",
         "write the run's start, every input event and every frame time to FILE, for a bug report"},
        {"--replay", "FILE", "run.tape",
         "play a recording back exactly, headless or in a window (--data-dir: an empty folder for it)"},
        {"--write-icons", "DIR", "/tmp",
         "draw the application icon at the desktop's standard sizes into DIR and exit"},
        {"--man", "", "", "print this manual page (troff) and exit"},
        {"--help", "", "", "show this text"},
    };
    return table;
}

// Each option starts with its flag and argument padded to the help column; its help text is then
// cut into pieces that fill the lines. A line is added only along with a piece of help, so an
// option with empty help would not be listed at all.
std::string UsageText() {
    // Help lines wrap at 100 columns under a 24-column option column.
    constexpr size_t COLUMN = 24, WIDTH = 100;
    std::string out = "usage: lastlane [options]\n";
    for (const OptionDoc& o : OptionTable()) {
        std::string head = "  " + std::string(o.flag);
        if (*o.arg) head += " " + std::string(o.arg);
        // For --frames, two spaces, the flag and " N" take 12 characters, so 12 spaces bring the
        // help to column 24. The head of --now is 26 long and passes the column, so it gets a
        // single space and leaves 73 characters of room on its first line instead of 76.
        head += head.size() + 1 <= COLUMN ? std::string(COLUMN - head.size(), ' ') : std::string(" ");
        std::string line = head;
        std::string_view help = o.help;
        while (!help.empty()) {
            // The subtraction is unsigned, so a flag and its argument have to stay well under 100
            // columns together.
            size_t room = WIDTH - line.size();
            size_t cut = help.size();
            if (cut > room) {
                // The search starts at index `room` itself, so a word that ends exactly at the
                // margin still fits and the space after it is dropped below.
                cut = help.rfind(' ', room);
                // With no space to break at, the text is cut hard at the margin. A cut of 0 would
                // remove nothing and the loop would never end.
                if (cut == std::string_view::npos || cut == 0) cut = room;
            }
            line += help.substr(0, cut);
            out += line + "\n";
            help.remove_prefix(std::min(help.size(), cut));
            while (!help.empty() && help.front() == ' ') help.remove_prefix(1);
            line.assign(COLUMN, ' ');
        }
    }
    return out;
}

namespace {
// Text for troff: a leading dot or quote would read as a request, a backslash as an escape,
// and a hyphen should print as the minus sign options are typed with.
std::string Troff(std::string_view text) {
    // Works character by character, so the backslashes it adds are not escaped again: "--data-dir"
    // comes out as "\-\-data\-dir".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& prints nothing but keeps the dot or quote from being the first character of the line.
    // ManPage puts flags and arguments behind a font escape, so this matters for the help text,
    // which starts a line of its own.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}
}  // namespace

// Only text from the option table goes through Troff. The fixed passages carry their escapes
// already, so an option name added to them needs its hyphens escaped by hand.
std::string ManPage(std::string_view version) {
    std::string out;
    out += ".TH LASTLANE 6 \"\" \"Last Lane " + std::string(version) + "\" \"Games\"\n";
    out += ".SH NAME\nlastlane \\- a side-view shooter against waves of ragdoll zombies\n";
    out += ".SH SYNOPSIS\n.B lastlane\n[\\fIoptions\\fR]\n";
    out +=
        ".SH DESCRIPTION\n"
        "You stand at the left of a road and hold it against the zombies that walk in from the right, "
        "with two guns, a melee weapon, bombs, fire bottles, a rocket strike and a heal. "
        "Play with the mouse, touch, the keyboard or a gamepad.\n"
        ".PP\n"
        "With \\fB\\-\\-headless\\fR the same game runs without a window or sound, on fixed frames, "
        "for tests, bots and benchmarks.\n";
    out += ".SH OPTIONS\n";
    for (const OptionDoc& o : OptionTable()) {
        // .TP takes the next line as the tag and what follows as the indented body, so flag and
        // argument must share one line and the help must start a new one.
        out += ".TP\n\\fB" + Troff(o.flag) + "\\fR";
        if (*o.arg) out += " \\fI" + Troff(o.arg) + "\\fR";
        out += "\n" + Troff(o.help) + "\n";
    }
    out +=
        ".SH EXIT STATUS\n"
        ".TP\n0\nThe run ended normally.\n"
        ".TP\n1\nThe window, the renderer or a picture could not be made.\n"
        ".TP\n2\nAn option or the data folder is wrong; the message names it.\n"
        ".TP\n3\nThe content has faults; each line names the file, the entry and the field.\n";
    out +=
        ".SH FILES\n"
        ".TP\n\\fI$XDG_DATA_HOME/lastlane\\fR (or \\fI~/.local/share/lastlane\\fR)\n"
        "Saves and preferences, unless \\fB\\-\\-data\\-dir\\fR names another folder.\n"
        ".TP\n\\fI/usr/share/lastlane\\fR\n"
        "The game's content: sprites, animations, sounds and data, found beside the program's "
        "installed folder.\n";
    return out;
}

// `args` must not include the program name: the loop starts at 0 and would refuse it as an unknown
// option. A repeated option with a value keeps the last one. Fields are written as the loop goes,
// so after an error `o` already holds the options before the bad one, and callers have to look at
// `ok` first.
ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& o) {
    auto fail = [](std::string msg) { return ParseResult{false, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--capture --help" names a file
        // called "--help". Advancing `i` makes the loop skip the value; at the end of the list
        // `out` stays as it was.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--cheat")
            o.cheat = true;
        else if (a == "--quit-after-level")
            o.quitAfterLevel = true;
        else if (a == "--no-ads")
            o.noAds = true;
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--overlays")
            o.statsOverlay = o.fpsOverlay = true;
        else if (a == "--debug-overlays") {
            if (!value(v) || !ParseOverlayList(v, o))
                return fail("--debug-overlays needs a list of stats and fps, such as stats,fps, got '" + v +
                            "'");
        } else if (a == "--from-notification")
            o.fromNotification = true;
        else if (a == "--notifications")
            o.listNotifications = true;
        else if (a == "--man")
            o.man = true;
        else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file name");
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return fail("--replay needs a recording's file name");
        } else if (a == "--write-icons") {
            if (!value(o.writeIcons) || o.writeIcons.empty()) return fail("--write-icons needs a folder");
        } else if (a == "--now") {
            // Parse serves only as a test here, so a malformed time is refused at the option; the
            // text itself is what gets stored.
            if (!value(v) || !LocalDateTime::Parse(v))
                return fail("--now needs a local time \"YYYY-MM-DD HH:MM\"" +
                            (v.empty() ? std::string() : ", got '" + v + "'"));
            o.now = v;
        } else if (a == "--deliver-notification") {
            // Three values follow, so index i + 3 must exist. The end of the copied range, i + 4,
            // is exclusive, and after i += 3 the loop's own ++i moves past the icon.
            if (i + 3 >= args.size()) return fail("--deliver-notification needs a title, a body and an icon");
            o.deliverNotification.assign(args.begin() + static_cast<long>(i) + 1,
                                         args.begin() + static_cast<long>(i) + 4);
            i += 3;
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            // The lowest count is 0, so the default of -1, which means no limit, cannot be typed.
            if (!value(v) || !ParseCount(v, 0, n))
                return fail("--frames needs a whole number of frames from 0 to " + std::to_string(INT_MAX));
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v) || !ParseInt(v, n)) return fail("--seed needs a whole number");
            // ParseInt reads a signed value, so -1 is accepted and wraps to 18446744073709551615.
            // The conversion is well defined, so a given number leads to the same seed each time.
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--level") {
            if (!value(v) || !ParseCount(v, 1, n))
                return fail("--level needs a level number, 1 or more, got '" + v + "'");
            o.level = static_cast<int>(n);
        } else if (a == "--levels") {
            if (!value(v)) return fail("--levels needs a range such as 1-3");
            size_t dash = v.find('-');
            long long lo = 0, hi = 0;
            // "1-3" splits at index 1 into 1 and 3. The first dash divides the text, so "-3" has
            // an empty first part and "1-2-3" a second part of "2-3"; both are refused, as is a
            // falling range such as "3-1". Only the text is kept, and CheckLevelOptions reads the
            // upper bound from it again.
            if (dash == std::string::npos || !ParseCount(v.substr(0, dash), 1, lo) ||
                !ParseCount(v.substr(dash + 1), 1, hi) || hi < lo)
                return fail("--levels needs a range such as 1-3, got '" + v + "'");
            o.levels = v;
        } else if (a == "--autoplay-input") {
            if (!value(v) || (v != "touch" && v != "pad" && v != "keys"))
                return fail("--autoplay-input needs touch, pad or keys, got '" + v + "'");
            o.autoplayInput = v;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig) || o.remoteConfig.empty())
                return fail("--remote-config needs a JSON file of settings");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a folder");
        } else if (a == "--capture") {
            if (!value(o.capture) || o.capture.empty()) return fail("--capture needs a PNG file name");
        } else if (a == "--capture-set") {
            if (!value(o.captureSet) || o.captureSet.empty()) return fail("--capture-set needs a folder");
        } else if (a == "--lab") {
            if (!value(o.lab) || o.lab.empty()) return fail("--lab needs a lab name, such as render");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WIDTHxHEIGHT");
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // "800x450" splits at index 3. The npos test has to come first, because without an 'x'
            // the expression x + 1 would wrap to 0. The limits are tested on the long long values,
            // so the casts to int below lose nothing.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 160 || h < 90 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT between 160x90 and 8192x8192, got '" + v + "'");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            // Lets a caller tell a typed 1280x720 from the default of the same size.
            o.sizeGiven = true;
        } else if (a == "--log-level") {
            if (!value(v) || !Log::ParseLevel(v, o.logLevel))
                return fail("--log-level needs info, warning or error");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay cannot be used together");
    return {};
}

// Neither this nor ToLaunchSettings carries fields such as seed, logLevel or autoplay; code that
// needs those has to read them from the CommandLine itself.
AppConfig CommandLine::ToAppConfig() const {
    AppConfig c;
    c.headless = headless;
    c.width = width;
    c.height = height;
    c.frames = frames;
    c.capture = capture;
    c.contentDir = contentDir;
    c.drawFrameBeforeCapture = statsOverlay || fpsOverlay;
    return c;
}

LaunchSettings CommandLine::ToLaunchSettings() const {
    LaunchSettings s;
    s.headless = headless;
    s.dataDir = dataDir;
    s.contentDir = contentDir;
    s.level = level;
    s.offline = offline;
    s.cheat = cheat;
    s.statsOverlay = statsOverlay;
    s.fpsOverlay = fpsOverlay;
    s.now = now;
    s.fromNotification = fromNotification;
    s.noAds = noAds;
    s.remoteConfig = remoteConfig;
    return s;
}

// Expects options that ParseCommandLine accepted: a range then starts at 1 or more and does not
// fall, so comparing its upper bound is enough. With 5 levels "3-7" gives hi = 7 and an error,
// while "3-5" passes. The default level 0 and an empty range pass too.
std::string CheckLevelOptions(const CommandLine& o, int levelCount) {
    const std::string known = levelCount == 1 ? "the content has 1 level"
                                              : "the content has levels 1 to " + std::to_string(levelCount);
    if (o.level > levelCount)
        return "--level " + std::to_string(o.level) + " is past the last level (" + known + ")";
    if (!o.levels.empty()) {
        size_t dash = o.levels.find('-');
        long long hi = 0;
        if (dash != std::string::npos && ParseInt(o.levels.substr(dash + 1), hi) && hi > levelCount)
            return "--levels " + o.levels + " goes past the last level (" + known + ")";
    }
    return {};
}

// Supplies the name the error line gives the folder; PrepareReplay uses the same helper with a
// name of its own.
std::string CheckDataFolder(const std::string& dir) {
    return CheckWritableFolder(dir, "data folder");
}

}  // namespace ll
