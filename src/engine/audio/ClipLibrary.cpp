/*
 * Reads sound and music patches from JSON and turns each into a named clip whose length is known
 * at once but whose samples are made later. A clip carries a closure that tries the disk cache,
 * synthesises on a miss and stores the result. That closure runs on the worker thread or on
 * whichever thread asks for the samples first. The cache folder and the queued log lines are
 * therefore shared behind a mutex, while the clip map is not locked and the worker uses its own
 * list of clips.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/audio/PatchJson.h"
#include "engine/audio/SoundCache.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"

namespace ll {

// State used by the rendering closures. Each closure holds a shared pointer to it, so a clip that
// outlives the library can still render. The mutex guards every field.
struct ClipLibrary::Synthesis {
    std::mutex mutex;
    std::string cacheDir;
    std::vector<std::pair<LogLevel, std::string>> lines;
    bool storeFailed = false;  // said once, not once a clip

    // Returns a copy, so the slow file work that follows runs without the lock.
    std::string CacheDir() {
        std::lock_guard lock(mutex);
        return cacheDir;
    }
    void Note(LogLevel level, std::string line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, std::move(line));
    }
};

namespace {

std::vector<float> RenderPatch(const AnyPatch& patch) {
    if (auto* s = std::get_if<SoundPatch>(&patch)) return RenderSound(*s);
    return RenderMusic(std::get<MusicPatch>(patch));
}

// The clip's samples: from the cache when a good copy is there, else synthesised
// (and then kept there). Runs on whichever thread first asks for them.
std::vector<int16_t> RenderClip(const std::string& name, const AnyPatch& patch, uint64_t key, size_t frames,
                                ClipLibrary::Synthesis& synthesis) {
    const std::string dir = synthesis.CacheDir();
    std::optional<SoundCache> cache;
    // With no folder set the cache stays empty, and both the load and the store are skipped.
    if (!dir.empty()) cache.emplace(dir);
    std::vector<int16_t> pcm;
    if (cache) {
        std::string problem;
        switch (cache->Load(name, key, frames, pcm, problem)) {
            case SoundCache::Found::Loaded:
                return pcm;
            case SoundCache::Found::Corrupt:
                synthesis.Note(LogLevel::Warning, "Sound cache: " + cache->PathOf(name) + ": " + problem +
                                                      "; synthesising '" + name + "' again");
                break;
            case SoundCache::Found::Missing:
            case SoundCache::Found::Stale:
                break;
        }
    }
    // Reached on a missing, stale or corrupt copy; the assignment replaces anything the failed
    // load left in pcm.
    pcm = AudioClip::ToPcm(RenderPatch(patch));
    if (cache) {
        std::string problem;
        if (!cache->Store(name, key, pcm, problem)) {
            // Locks directly instead of calling Note: the flag test and the new line must be one
            // step, and Note would lock the same mutex a second time and hang.
            std::lock_guard lock(synthesis.mutex);
            if (!synthesis.storeFailed)
                synthesis.lines.emplace_back(
                    LogLevel::Warning, "Sound cache: " + problem + "; sounds are synthesised at every start");
            synthesis.storeFailed = true;
        }
    }
    return pcm;
}

}  // namespace

ClipLibrary::ClipLibrary() : synthesis_(std::make_shared<Synthesis>()) {}

ClipLibrary::~ClipLibrary() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first.
    StopWorker();
}

ClipLibrary& ClipLibrary::Shared() {
    static ClipLibrary library;
    return library;
}

void ClipLibrary::SetCacheDir(const std::string& dir) {
    std::lock_guard lock(synthesis_->mutex);
    synthesis_->cacheDir = dir;
    // A new folder gets its own chance to report a failed store.
    synthesis_->storeFailed = false;
}

void ClipLibrary::StopWorker() {
    // The worker looks at this flag only between clips, so the join below can last as long as the
    // clip being rendered.
    if (stop_) stop_->store(true);
    if (worker_.joinable()) worker_.join();
    stop_.reset();
}

void ClipLibrary::RenderInBackground() {
    // The old worker must be joined before worker_ is assigned again, since assigning over a
    // running std::thread ends the program.
    StopWorker();
    std::vector<ClipPtr> todo;
    for (auto& [name, clip] : clips_)
        if (!clip->rendered()) todo.push_back(clip);
    if (todo.empty()) return;
    // The longest first: the music is what plays at once, and the biggest job.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const ClipPtr& a, const ClipPtr& b) { return a->frames() > b->frames(); });
    stop_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([todo = std::move(todo), stop = stop_] {
        for (const ClipPtr& clip : todo) {
            if (stop->load()) return;
            // Called only for its effect of rendering. If another thread wants the same clip
            // meanwhile, one renders and the other waits.
            clip->samples();
        }
    });
}

void ClipLibrary::FinishRendering() {
    // The stop flag is left unset, unlike in StopWorker, so the worker gets through its whole list
    // before this returns.
    if (worker_.joinable()) worker_.join();
    stop_.reset();
    FlushLog();
}

void ClipLibrary::FlushLog() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard lock(synthesis_->mutex);
        if (synthesis_->lines.empty()) return;
        // Takes the lines under the lock and writes them after it is released, so a slow log does
        // not hold up a rendering thread.
        lines.swap(synthesis_->lines);
    }
    for (auto& [level, line] : lines) Log::Write(level, line);
}

void ClipLibrary::Clear() {
    // Clips held elsewhere survive the clearing and can still render on demand.
    StopWorker();
    clips_.clear();
    sources_.clear();
}

namespace {
// Faults go to the caller's list when it collects them (it prints them), else to the log.
ContentSink SinkFor(std::vector<std::string>* faults) {
    return faults ? ContentSink(*faults) : ContentSink();
}
}  // namespace

size_t ClipLibrary::LoadDirectory(const std::string& dir, std::vector<std::string>* faults) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // An error partway through the listing also lands here, so files already found are not loaded.
    if (ec) {
        ContentSink sink = SinkFor(faults);
        ContentReader(dir, sink).Fault("", "cannot read the sounds folder: " + ec.message());
        return 0;
    }
    // Directory order is unspecified, and the first definition of a name wins; sorting makes that
    // the same file on each run.
    std::sort(files.begin(), files.end());
    size_t added = 0;
    for (const fs::path& f : files) added += LoadFile(f.string(), faults);
    return added;
}

size_t ClipLibrary::LoadFile(const std::string& path, std::vector<std::string>* faults) {
    std::string text, error;
    if (!ReadContentText(path, text, error)) {
        ContentSink sink = SinkFor(faults);
        ContentReader(path, sink).Fault("", error);
        return 0;
    }
    return LoadText(path, text, faults);
}

size_t ClipLibrary::LoadText(std::string_view source, std::string_view text,
                             std::vector<std::string>* faults) {
    const std::string src(source);
    ContentSink sink = SinkFor(faults);
    ContentReader r(src, sink);
    nlohmann::json doc;
    if (!r.Parse(text, doc)) return 0;
    size_t added = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& name = it.key();
        if (name.empty() || ContentReader::IsComment(name)) continue;
        if (auto prev = sources_.find(name); prev != sources_.end()) {
            // Loading the same folder again is a reload; a second file of one
            // folder naming the sound is an authoring slip.
            namespace fs = std::filesystem;
            // After a/x.json, the same name in a/y.json is a fault, while a/x.json again or
            // b/x.json only warns. In each case the first definition stays.
            if (prev->second != src && fs::path(prev->second).parent_path() == fs::path(src).parent_path())
                r.Fault(name, "already defined in " + prev->second);
            else
                Log::Warning("Sounds: {}: sound '{}' already defined in {}; this one ignored", source, name,
                             prev->second);
            continue;
        }
        // Shared, so copies of the closure below all use one patch instead of duplicating it.
        auto patch = std::make_shared<AnyPatch>();
        // A patch that fails to parse skips this sound only; the rest of the document still loads.
        if (!ParsePatch(name, it.value(), r, *patch)) continue;
        // These starting values suit a music patch: it loops, plays on the music bus and ducks
        // nothing. A sound patch overrides them.
        bool loop = true;
        ClipMix mix{AudioBus::Music, false};
        size_t frames = 0;
        if (auto* s = std::get_if<SoundPatch>(&*patch)) {
            loop = s->loop;
            mix = {s->bus, s->ducksMusic};
            // The length comes from the patch alone, with nothing rendered yet; the clip later
            // cuts or pads its samples to match.
            frames = SoundFrames(*s);
        } else {
            frames = MusicFrames(std::get<MusicPatch>(*patch));
        }
        // Built from the name, the patch's JSON and the sample rate, so a cached copy can be
        // checked against what would be rendered now.
        const uint64_t key = SoundCache::Key(name, it.value().dump(), AUDIO_SAMPLE_RATE);
        // Captures by value because it runs long after this call, and takes synthesis_ rather than
        // this so it does not depend on the library's lifetime.
        auto render = [name, patch, key, frames, synthesis = synthesis_] {
            return RenderClip(name, *patch, key, frames, *synthesis);
        };
        clips_[name] =
            std::make_shared<AudioClip>(name, frames, std::move(render), AUDIO_SAMPLE_RATE, loop, mix);
        sources_[name] = std::string(source);
        ++added;
    }
    return added;
}

ClipPtr ClipLibrary::Get(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // Unlike Find, a miss is logged as an error, so use Find where the name may be absent.
    Log::Error("Unknown audio clip '{}'", name);
    return nullptr;
}

ClipPtr ClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void ClipLibrary::Add(ClipPtr clip) {
    if (!clip) return;
    // Must come before the move below, which empties clip. Add replaces a clip of the same name,
    // and a file loaded later cannot override it.
    sources_[clip->name()] = "(code)";
    clips_[clip->name()] = std::move(clip);
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace ll
