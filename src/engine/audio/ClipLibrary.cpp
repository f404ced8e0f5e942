#include "engine/audio/ClipLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/PatchJson.h"
#include "engine/core/Log.h"

namespace ll {

ClipLibrary& ClipLibrary::Shared() {
    static ClipLibrary library;
    return library;
}

namespace {
// True when the caller collects faults; it prints them, so nothing is logged.
bool Fault(std::vector<std::string>* faults, std::string line) {
    if (faults) faults->push_back(std::move(line));
    return faults != nullptr;
}
}  // namespace

size_t ClipLibrary::LoadDirectory(const std::string& dir, std::vector<std::string>* faults) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        if (!Fault(faults, dir + ": cannot read the sounds folder: " + ec.message()))
            Log::Error("Sounds: cannot read folder {}: {}", dir, ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    size_t added = 0;
    for (const fs::path& f : files) added += LoadFile(f.string(), faults);
    return added;
}

size_t ClipLibrary::LoadFile(const std::string& path, std::vector<std::string>* faults) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!Fault(faults, path + ": cannot be read")) Log::Error("Sounds: cannot open {}", path);
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(path, text.str(), faults);
}

size_t ClipLibrary::LoadText(std::string_view source, std::string_view text,
                             std::vector<std::string>* faults) {
    const std::string src(source);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (!Fault(faults, src + ": malformed JSON: " + e.what()))
            Log::Error("Sounds: {}: {}; file skipped", source, e.what());
        return 0;
    }
    if (!doc.is_object()) {
        if (!Fault(faults, src + ": expected an object of named sounds"))
            Log::Error("Sounds: {}: expected an object of named sounds; file skipped", source);
        return 0;
    }
    size_t added = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& name = it.key();
        if (name.empty() || name[0] == '_') continue;  // comments
        if (auto prev = sources_.find(name); prev != sources_.end()) {
            Log::Warning("Sounds: {}: sound '{}' already defined in {}; this one ignored", source, name,
                         prev->second);
            // Loading the same folder again is a reload; a second file of one
            // folder naming the sound is an authoring slip.
            namespace fs = std::filesystem;
            if (prev->second != src && fs::path(prev->second).parent_path() == fs::path(src).parent_path())
                Fault(faults, src + ": " + name + ": already defined in " + prev->second);
            continue;
        }
        AnyPatch patch;
        PatchIssue error;
        std::vector<PatchIssue> warnings;
        const bool ok = ParsePatch(name, it.value(), patch, error, warnings);
        for (const PatchIssue& w : warnings)
            Log::Warning("Sounds: {}: sound '{}': field '{}': {}", source, name, w.field, w.message);
        if (!ok) {
            const std::string field = error.field.empty() ? "(whole entry)" : error.field;
            if (!Fault(faults, src + ": " + name + ": " + field + ": " + error.message))
                Log::Error("Sounds: {}: sound '{}': field '{}': {}; sound skipped", source, name, field,
                           error.message);
            continue;
        }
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
