/*
 * Turns a run's input into a file of JSON lines and feeds such a file back in place of the live
 * devices. While recording, BeginFrame opens a frame, Delta and the two ExchangeWithTape methods
 * add to one shared pending object, and the next BeginFrame or Stop writes it out. While
 * replaying, the same calls look up the current frame in the map LoadReplay built. BeginFrame
 * therefore has to come before the others in a frame. ContentHash stands apart and digests a
 * folder for the header.
 */
#include "engine/input/InputTape.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {
using json = nlohmann::json;

// lastDelta and lastMouse hold the values last written, since those two are stored only when they
// change. A starting delta of -1 differs from any real frame time, so the first Delta call is
// written.
struct Recorder {
    std::FILE* file = nullptr;
    std::string path;
    json pending;  // the frame being gathered
    // Negative until the first BeginFrame. WritePending holds back until then, so input gathered
    // earlier stays in pending and goes out with the first frame.
    int pendingFrame = -1;
    float lastDelta = -1;
    Vec2 lastMouse{};
    int sinceFlush = 0;
};

// delta and mouse carry over between frames because the tape stores only changes. Replay has to
// visit the frames in order: jumping over one loses the change it held. mouse starts at the origin
// just as Recorder's lastMouse does, so a pointer that stays there needs no entry.
struct Player {
    std::map<int, json> frames;
    float delta = 1.0f / 60.0f;
    Vec2 mouse{};
};

Recorder& Rec() {
    static Recorder r;
    return r;
}
Player& Play() {
    static Player p;
    return p;
}

void WritePending() {
    Recorder& r = Rec();
    // A frame in which nothing happened gets no line, so frame numbers in the file have gaps. The
    // test comes before "f" is added, as the number alone would make the object non-empty.
    if (!r.file || r.pendingFrame < 0 || r.pending.empty()) return;
    r.pending["f"] = r.pendingFrame;
    const std::string line = r.pending.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), r.file);
    // Often enough that a crash keeps nearly everything, rarely enough to cost nothing.
    if (++r.sinceFlush >= 30) {
        std::fflush(r.file);
        r.sinceFlush = 0;
    }
    r.pending = json::object();
}

// Files become an object keyed by name, so a repeated name keeps its last text and a replay gets
// the files back in name order.
json HeaderJson(const TapeHeader& h) {
    json files = json::object();
    for (const auto& [name, text] : h.files) files[name] = text;
    return {{"lastlaneTape", 1}, {"version", h.version}, {"content", h.content},
            {"seed", h.seed},    {"args", h.args},       {"now", h.now},
            {"width", h.width},  {"height", h.height},   {"files", files}};
}

// Bad lines name the file and the line.
std::string Where(const std::string& path, int line) {
    return path + ": line " + std::to_string(line) + ": ";
}

}  // namespace

bool InputTape::StartRecording(const std::string& path, const TapeHeader& header, std::string& error) {
    Stop();
    Recorder& r = Rec();
    // Forgets the last delta and mouse position of an earlier recording, so the new file states
    // its own from the start. Stop has already closed the old file.
    r = Recorder{};
    // Binary mode keeps the line end a single byte on every platform. An existing file is emptied.
    r.file = std::fopen(path.c_str(), "wb");
    if (!r.file) {
        error = "cannot write the recording " + path;
        return false;
    }
    r.path = path;
    const std::string line = HeaderJson(header).dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), r.file);
    // Flushed at once, because a replay needs the header even if the run dies in its first frames.
    std::fflush(r.file);
    r.pending = json::object();
    mode_ = Mode::Recording;
    frame_ = 0;
    return true;
}

// Frames are read into a local Player that is installed only after the whole text has passed, so a
// failure leaves the tape Off with nothing half-read to play. header is filled while parsing and
// may be partly changed when this returns false.
bool InputTape::LoadReplay(const std::string& path, TapeHeader& header, std::string& error) {
    Stop();
    std::string text;
    if (!ReadWholeFile(path, text, nullptr, 256u << 20)) {
        error = "cannot read the recording " + path;
        return false;
    }
    Player p;
    int lineNo = 0, frames = -1;
    size_t start = 0;
    bool haveHeader = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Steps past the newline. When the text has none at its end, start lands one beyond
        // text.size(), which still ends the loop.
        start = end + 1;
        ++lineNo;
        if (line.empty()) continue;
        // With exceptions turned off, a bad line parses to a discarded value, which is not an
        // object. It is forgiven only as the last line after a header, and the frames before it
        // still play.
        json j = json::parse(line, nullptr, false);
        if (!j.is_object()) {
            // A crash may cut the last line short; anything earlier is a broken file.
            if (start >= text.size() && haveHeader) break;
            error = Where(path, lineNo) + "not a JSON object";
            return false;
        }
        if (!haveHeader) {
            if (j.value("lastlaneTape", 0) != 1) {
                error = Where(path, lineNo) + "lastlaneTape: not a recording of this game";
                return false;
            }
            try {
                header.version = j.at("version").get<std::string>();
                header.content = j.at("content").get<std::string>();
                header.seed = j.at("seed").get<uint64_t>();
                header.args = j.at("args").get<std::vector<std::string>>();
                header.now = j.at("now").get<std::string>();
                header.width = j.at("width").get<int>();
                header.height = j.at("height").get<int>();
                header.files.clear();
                for (auto& [name, value] : j.at("files").items())
                    header.files.emplace_back(name, value.get<std::string>());
            } catch (const json::exception& e) {
                error = Where(path, lineNo) + "header: " + e.what();
                return false;
            }
            if (header.width < 160 || header.height < 90 || header.width > 8192 || header.height > 8192) {
                error = Where(path, lineNo) + "width, height: outside 160x90 to 8192x8192";
                return false;
            }
            haveHeader = true;
            continue;
        }
        // The closing line that Stop writes. A tape without it leaves frames at -1.
        if (j.contains("end")) {
            if (!j["end"].is_number_integer() || j["end"].get<int>() < 0) {
                error = Where(path, lineNo) + "end: not a frame count";
                return false;
            }
            frames = j["end"].get<int>();
            continue;
        }
        if (!j.contains("f") || !j["f"].is_number_integer() || j["f"].get<int>() < 0) {
            error = Where(path, lineNo) + "f: not a frame number";
            return false;
        }
        if (j.contains("dt")) {
            // The type is tested before the value is read, so a string is reported with its line
            // instead of throwing. 0 and 1.5 are refused, 1.0 passes.
            if (!j["dt"].is_number() || !(j["dt"].get<double>() > 0) || j["dt"].get<double>() > 1.0) {
                error = Where(path, lineNo) + "dt: not a frame time in seconds (0 to 1]";
                return false;
            }
        }
        // Read before j is moved away. If two lines carry the same number, the later one replaces
        // the earlier.
        const int f = j["f"].get<int>();
        p.frames[f] = std::move(j);
    }
    if (!haveHeader) {
        error = path + ": empty, not a recording";
        return false;
    }
    Play() = std::move(p);
    recordedFrames_ = frames;
    mode_ = Mode::Replaying;
    frame_ = 0;
    return true;
}

// StartRecording and LoadReplay both begin with this, so it must also work when the mode is Off,
// where it just resets the mode and the count.
void InputTape::Stop() {
    if (mode_ == Mode::Recording) {
        Recorder& r = Rec();
        // No BeginFrame follows the last frame to write it, and its line has to precede the end
        // line.
        WritePending();
        // With frames numbered from 0, the count is the last number plus one: after frame 299 the
        // line is {"end":300}.
        const std::string line = json{{"end", frame_ + 1}}.dump() + "\n";
        if (r.file) {
            std::fwrite(line.data(), 1, line.size(), r.file);
            std::fclose(r.file);
        }
        r = Recorder{};
    }
    if (mode_ == Mode::Replaying) Play() = Player{};
    mode_ = Mode::Off;
    recordedFrames_ = -1;
}

void InputTape::BeginFrame(int frame) {
    // A repeated call with the same number keeps gathering into the same object, so the frame
    // still gets one line.
    if (mode_ == Mode::Recording && frame != Rec().pendingFrame) {
        WritePending();
        Rec().pendingFrame = frame;
    }
    frame_ = frame;
}

// Only a change is recorded: 600 frames at a steady 1/60 store "dt" once. The JSON library prints
// enough digits for the float to read back unchanged, so a replay steps by exactly the same
// amounts.
float InputTape::Delta(float live) {
    if (mode_ == Mode::Recording) {
        Recorder& r = Rec();
        if (live != r.lastDelta) {
            r.pending["dt"] = live;
            r.lastDelta = live;
        }
        return live;
    }
    if (mode_ == Mode::Replaying) {
        Player& p = Play();
        auto it = p.frames.find(frame_);
        // The new value stays in the Player, so frames without "dt" go on with the last one. Until
        // the first is met, it is 1/60.
        if (it != p.frames.end() && it->second.contains("dt")) p.delta = it->second["dt"].get<float>();
        return p.delta;
    }
    return live;
}

// Recording copies the queues into the pending frame and leaves them as they are; replaying
// empties and refills them. It has to run before the queues are applied, or live events would get
// through. Each kind has a one-letter key: "k":[[4,1]] is key 4 going down.
void Input::ExchangeWithTape() {
    if (InputTape::recording()) {
        Recorder& r = Rec();
        json& out = r.pending;
        if (!queuedKeys_.empty()) {
            json keys = json::array();
            for (const KeyEvent& k : queuedKeys_) keys.push_back({k.code, k.down ? 1 : 0});
            out["k"] = keys;
        }
        if (!queuedPointers_.empty()) {
            json ps = json::array();
            for (const PointerEvent& e : queuedPointers_)
                ps.push_back(
                    {static_cast<int>(e.phase), e.id, static_cast<int>(e.button), e.window.x, e.window.y});
            out["p"] = ps;
        }
        if (!queuedNav_.empty()) {
            json nav = json::array();
            for (NavAction a : queuedNav_) nav.push_back(static_cast<int>(a));
            out["n"] = nav;
        }
        if (queuedWheel_ != 0) out["w"] = queuedWheel_;
        if (!queuedText_.empty()) out["t"] = queuedText_;
        if (mousePosition_.x != r.lastMouse.x || mousePosition_.y != r.lastMouse.y) {
            out["m"] = {mousePosition_.x, mousePosition_.y};
            r.lastMouse = mousePosition_;
        }
        return;
    }
    if (!InputTape::replaying()) return;
    // Only what the recording says reaches the game.
    queuedKeys_.clear();
    queuedPointers_.clear();
    queuedNav_.clear();
    queuedWheel_ = 0;
    queuedText_.clear();
    Player& p = Play();
    auto it = p.frames.find(InputTape::frame());
    if (it != p.frames.end()) {
        const json& in = it->second;
        try {
            if (in.contains("k"))
                for (const json& k : in["k"]) {
                    const int code = k.at(0).get<int>();
                    // Codes outside 1 to STATE_COUNT - 1 are skipped one by one, and the rest of
                    // the list still counts.
                    if (code > 0 && code < STATE_COUNT)
                        queuedKeys_.push_back({code, k.at(1).get<int>() != 0});
                }
            if (in.contains("p"))
                for (const json& e : in["p"]) {
                    PointerEvent ev;
                    // Clamped so that the cast cannot give an enum value beyond the known ones: a
                    // phase of 7 becomes 2.
                    ev.phase = static_cast<PointerPhase>(std::clamp(e.at(0).get<int>(), 0, 2));
                    ev.id = e.at(1).get<int64_t>();
                    ev.button =
                        static_cast<MouseButton>(std::clamp(e.at(2).get<int>(), 0, MOUSE_BUTTON_COUNT - 1));
                    ev.window = {e.at(3).get<float>(), e.at(4).get<float>()};
                    queuedPointers_.push_back(ev);
                }
            if (in.contains("n"))
                for (const json& a : in["n"])
                    queuedNav_.push_back(
                        static_cast<NavAction>(std::clamp(a.get<int>(), 0, NAV_ACTION_COUNT - 1)));
            if (in.contains("w")) queuedWheel_ = in["w"].get<float>();
            if (in.contains("t")) queuedText_ = in["t"].get<std::string>();
            if (in.contains("m")) p.mouse = {in["m"].at(0).get<float>(), in["m"].at(1).get<float>()};
        } catch (const json::exception&) {
            // A malformed event is dropped; the rest of the frame still plays.
        }
    }
    // Set on each replayed frame, even one without a line: with "m" at frames 10 and 50, the first
    // position holds through frame 49.
    mousePosition_ = p.mouse;
}

void Gamepad::ExchangeWithTape() {
    if (InputTape::recording()) {
        if (queue_.empty()) return;
        json pad = json::array();
        for (const Event& e : queue_) pad.push_back({static_cast<int>(e.kind), e.index, e.value});
        // Shares the pending object with Input's events. Assigning replaces the list, so a second
        // call in the same frame would overwrite what the first stored.
        Rec().pending["g"] = pad;
        return;
    }
    if (!InputTape::replaying()) return;
    // Only what the recording says reaches the game: no live pad, no bot's.
    queue_.clear();
    Player& p = Play();
    auto it = p.frames.find(InputTape::frame());
    if (it == p.frames.end() || !it->second.contains("g")) return;
    try {
        for (const json& e : it->second["g"]) {
            const int kind = e.at(0).get<int>();
            const int index = e.at(1).get<int>();
            // The index limit depends on the kind; a kind that is neither axis nor button allows
            // index 0 alone. An unknown kind also gets 1 here, but the range test below turns it
            // down.
            const int count = kind == static_cast<int>(EventKind::Axis)     ? PAD_AXIS_COUNT
                              : kind == static_cast<int>(EventKind::Button) ? PAD_PHYSICAL_BUTTON_COUNT
                                                                            : 1;
            if (kind < 0 || kind > static_cast<int>(EventKind::Axis) || index < 0 || index >= count) continue;
            Queue(static_cast<EventKind>(kind), index, e.at(2).get<float>());
        }
    } catch (const json::exception&) {
        // A malformed event is dropped; the rest of the frame still plays.
    }
}

// Names are taken relative to dir with forward slashes, so a folder keeps its digest when it is
// moved. A folder that cannot be opened yields no names, and so the same digest as an empty one.
std::string ContentHash(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), dir, ec).generic_string());
    // The directory walk has no guaranteed order, and the digest depends on the order.
    std::sort(names.begin(), names.end());
    // 64-bit FNV-1a over each name and its bytes.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        // One extra step closes each string, so "ab" then "c" does not feed the same sequence as
        // "a" then "bc".
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    for (const std::string& name : names) {
        std::string bytes;
        ReadWholeFile((fs::path(dir) / name).string(), bytes);
        mix(name);
        mix(bytes);
    }
    // Room for 16 zero-padded hex digits and the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace ll
