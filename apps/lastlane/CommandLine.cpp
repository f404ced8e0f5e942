#include "CommandLine.h"

#include <charconv>
#include <climits>

#include "engine/services/NotificationService.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {

bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Counts end up in int fields, so a value past INT_MAX must be refused here
// rather than wrap on the way in.
bool ParseCount(const std::string& s, long long lo, long long& out) {
    return ParseInt(s, out) && out >= lo && out <= INT_MAX;
}

// "stats", "fps" or both, comma-separated; nothing else.
bool ParseOverlayList(const std::string& list, CommandLine& o) {
    bool stats = false, fps = false;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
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
    o.statsOverlay = o.statsOverlay || stats;
    o.fpsOverlay = o.fpsOverlay || fps;
    return true;
}

}  // namespace

std::string UsageText() {
    return "usage: lastlane [options]\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames\n"
           "  --frames N            quit after N frames\n"
           "  --seed N              seed the random generator\n"
           "  --data-dir DIR        folder for saves and preferences (default: XDG data home)\n"
           "  --content DIR         content folder (default: the installed or source content/)\n"
           "  --log-level LEVEL     info, warning or error\n"
           "  --capture FILE.png    write the last frame shown to a PNG\n"
           "  --capture-set DIR     write the reference pictures of screens, popups, maps and\n"
           "                        tutorial steps into DIR and exit\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --lab NAME            show a lab: render, zombies, arena or bosses\n"
           "  --autoplay            let the bot play through the real input path\n"
           "  --autoplay-input DEV  what the bot plays a level with: touch (fingers on the HUD,\n"
           "                        the default), pad (a gamepad's sticks and buttons alone) or\n"
           "                        keys (the keys and the mouse cursor alone)\n"
           "  --level N             start level N right after boot, as the armory's start button would\n"
           "  --quit-after-level    quit when the level's end popup would open\n"
           "  --cheat               every weapon unlocked; a new save opens every level\n"
           "  --levels A-B          play this range of levels (with --autoplay)\n"
           "  --no-ads              show no ads and grant every reward\n"
           "  --offline             play as if the device had no network (the no-connection prompt)\n"
           "  --overlays            show the debug statistics block and frame-rate line\n"
           "  --debug-overlays LIST show some of them: stats, fps (comma-separated)\n"
           "  --now \"YYYY-MM-DD HH:MM\"  run with the local clock fixed at this time\n"
           "  --notifications       print the pending notification schedule and exit\n"
           "  --from-notification   the game was opened from a notification\n"
           "  --help                show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& o) {
    auto fail = [](std::string msg) { return ParseResult{false, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        else if (a == "--now") {
            if (!value(v) || !LocalDateTime::Parse(v))
                return fail("--now needs a local time \"YYYY-MM-DD HH:MM\"" +
                            (v.empty() ? std::string() : ", got '" + v + "'"));
            o.now = v;
        } else if (a == "--deliver-notification") {
            if (i + 3 >= args.size()) return fail("--deliver-notification needs a title, a body and an icon");
            o.deliverNotification.assign(args.begin() + static_cast<long>(i) + 1,
                                         args.begin() + static_cast<long>(i) + 4);
            i += 3;
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            if (!value(v) || !ParseCount(v, 0, n))
                return fail("--frames needs a whole number of frames from 0 to " + std::to_string(INT_MAX));
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v) || !ParseInt(v, n)) return fail("--seed needs a whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--level") {
            if (!value(v) || !ParseCount(v, 1, n))
                return fail("--level needs a level number, 1 or more, got '" + v + "'");
            o.level = static_cast<int>(n);
        } else if (a == "--levels") {
            if (!value(v)) return fail("--levels needs a range such as 1-3");
            size_t dash = v.find('-');
            long long lo = 0, hi = 0;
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
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 160 || h < 90 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT between 160x90 and 8192x8192, got '" + v + "'");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--log-level") {
            if (!value(v) || !Log::ParseLevel(v, o.logLevel))
                return fail("--log-level needs info, warning or error");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return {};
}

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
    return s;
}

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

std::string CheckDataFolder(const std::string& dir) {
    return CheckWritableFolder(dir, "data folder");
}

}  // namespace ll
