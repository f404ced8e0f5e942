#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/PatchJson.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"

namespace ll {

ClipLibrary& ClipLibrary::Shared() {
    static ClipLibrary library;
    return library;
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
    if (ec) {
        ContentSink sink = SinkFor(faults);
        ContentReader(dir, sink).Fault("", "cannot read the sounds folder: " + ec.message());
        return 0;
    }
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
            if (prev->second != src && fs::path(prev->second).parent_path() == fs::path(src).parent_path())
                r.Fault(name, "already defined in " + prev->second);
            else
                Log::Warning("Sounds: {}: sound '{}' already defined in {}; this one ignored", source, name,
                             prev->second);
            continue;
        }
        AnyPatch patch;
        if (!ParsePatch(name, it.value(), r, patch)) continue;
        std::vector<float> pcm;
        bool loop = true;
        if (auto* s = std::get_if<SoundPatch>(&patch)) {
            pcm = RenderSound(*s);
            loop = s->loop;
        } else {
            pcm = RenderMusic(std::get<MusicPatch>(patch));
        }
        clips_[name] = AudioClip::FromFloats(name, pcm, AUDIO_SAMPLE_RATE, loop);
        sources_[name] = std::string(source);
        ++added;
    }
    return added;
}

ClipPtr ClipLibrary::Get(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Log::Error("Unknown audio clip '{}'", name);
    return nullptr;
}

ClipPtr ClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void ClipLibrary::Add(ClipPtr clip) {
    if (!clip) return;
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
