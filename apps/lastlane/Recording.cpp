/*
 * Stores what a run started from at the head of an input recording, and sets up the same start
 * again for a replay. StartRecording gathers version, content hash, seed, clock, window size and
 * save files into a TapeHeader. PrepareReplay checks such a header against this program, writes
 * the saves into an empty folder and replaces the caller's options with the recorded ones, so it
 * has to run before those options are turned into settings. Both return an empty string on success
 * and otherwise the message to show.
 */
#include "Recording.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Random.h"
#include "engine/core/SourcePaths.h"
#include "engine/input/InputTape.h"
#include "engine/services/NotificationService.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {
namespace fs = std::filesystem;

// Saves bigger than this are not records the game wrote.
constexpr size_t MAX_SAVED_FILE = 1u << 20;

// The saves a run starts from: the data folder's own files, without logs, leftovers of
// interrupted writes or files moved aside.
std::vector<std::pair<std::string, std::string>> ReadSaves(const std::string& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    // With the error code form, a folder that cannot be read gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || name.empty() || name[0] == '.' ||
            entry.path().extension() != ".json")
            continue;
        std::string text;
        if (ReadWholeFile(entry.path().string(), text, nullptr, MAX_SAVED_FILE))
            files.emplace_back(name, text);
    }
    // Directory order is unspecified; sorting gives the same saves the same order in the header.
    std::sort(files.begin(), files.end());
    return files;
}

bool SafeName(const std::string& name) {
    // The name comes from the recording and is joined to the data folder, so a slash or ".." would
    // lead outside it. Other names with a leading dot are refused too, as ReadSaves does not
    // record them.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name[0] != '.';
}

}  // namespace

std::string PrepareReplay(CommandLine& options, const std::string& version) {
    const std::string file = options.replay;
    TapeHeader h;
    std::string error;
    if (!InputTape::LoadReplay(file, h, error)) return error;
    // The tape is loaded from here on, so a refusal has to stop it. `options` stays unchanged
    // until every check has passed.
    auto refuse = [](std::string why) {
        InputTape::Stop();
        return why;
    };
    if (h.version != version)
        return refuse("the recording " + file + " was made by version " + h.version + ", this is version " +
                      version + ": it cannot be replayed exactly");
    CommandLine recorded;
    if (ParseResult r = ParseCommandLine(h.args, recorded);
        !r.ok || !recorded.replay.empty() || !recorded.record.empty())
        return refuse(file + ": args: not a command line this version takes (" +
                      (r.ok ? std::string("a recording inside a recording") : r.error) + ")");
    const std::string content = recorded.contentDir.empty() ? DefaultContentDir() : recorded.contentDir;
    if (const std::string hash = ContentHash(content); hash != h.content)
        return refuse("the recording " + file + " was made with other content (" + h.content + ") than " +
                      content + " (" + hash + "): it cannot be replayed exactly");

    // Where the replay's saves go: never over somebody's saves.
    std::string dataDir = options.dataDir;
    std::error_code ec;
    if (dataDir.empty()) {
        const fs::path base = fs::temp_directory_path(ec) / "lastlane-replay-XXXXXX";
        std::string pattern = base.string();
        // mkdtemp replaces the X's in the string itself, so afterwards `pattern` is the new
        // folder's path.
        if (!::mkdtemp(pattern.data())) return refuse("cannot make a folder for the replay's data");
        dataDir = pattern;
    } else if (fs::exists(dataDir, ec) && !fs::is_empty(dataDir, ec)) {
        return refuse("--data-dir " + dataDir + " is not empty: a replay starts from the recording's saves");
    }
    if (std::string bad = CheckWritableFolder(dataDir, "replay's data folder"); !bad.empty())
        return refuse(bad);
    for (const auto& [name, text] : h.files) {
        if (!SafeName(name)) return refuse(file + ": files: '" + name + "' is not a file name");
        if (!AtomicWriteFile((fs::path(dataDir) / name).string(), text))
            return refuse("cannot write " + (fs::path(dataDir) / name).string());
    }

    recorded.headless = options.headless;
    recorded.capture = options.capture;
    recorded.logLevel = options.logLevel;
    // -1 means --frames was not given, and the recording's own frame count applies; 0 counts as
    // given.
    recorded.frames = options.frames >= 0 ? options.frames : InputTape::recordedFrames();
    recorded.dataDir = dataDir;
    // The header holds the values that were in effect, defaults included, so they override the
    // recorded arguments.
    recorded.seed = h.seed;
    recorded.now = h.now;
    recorded.width = h.width;
    recorded.height = h.height;
    recorded.replay = file;
    options = recorded;
    return {};
}

std::string StartRecording(const CommandLine& options, const std::vector<std::string>& args,
                           const std::string& version, const std::string& contentDir,
                           const std::string& dataDir) {
    TapeHeader h;
    h.version = version;
    h.content = ContentHash(contentDir);
    h.seed = options.seed.value_or(Random::DEFAULT_SEED);
    for (size_t i = 0; i < args.size(); ++i) {
        // Drops the option and its file name, because PrepareReplay refuses recorded arguments
        // that contain them: "--level 3 --record run.tape" is stored as "--level 3".
        if (args[i] == "--record") {
            ++i;
            continue;
        }
        h.args.push_back(args[i]);
    }
    // The recorded run keeps the local clock where it started, as its replay will.
    h.now = options.now.empty() ? LocalDateTime::SystemNow().FormatSeconds() : options.now;
    // Set from the stored text and not from the system time, so this run and its replay start from
    // the same value.
    LocalClock::SetFixed(LocalDateTime::Parse(h.now));
    h.width = options.width;
    h.height = options.height;
    h.files = ReadSaves(dataDir);
    std::string error;
    if (!InputTape::StartRecording(options.record, h, error)) return error;
    return {};
}

}  // namespace ll
