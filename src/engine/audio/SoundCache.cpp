/*
 * Keeps each clip on disk as a fixed header followed by raw 16-bit samples. Store fills the header
 * from the key and the samples, and Load checks it in turn for magic, key, sample count and
 * checksum before reporting the clip as loaded. Both must be given the same value from Key for a
 * file to be accepted.
 */
#include "engine/audio/SoundCache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/Patch.h"

namespace ll {
namespace {

constexpr char MAGIC[8] = {'L', 'L', 'S', 'O', 'U', 'N', 'D', '1'};

// Written straight from memory, so its layout and byte order are the file format. Changing a field
// makes existing files unreadable.
struct Header {
    char magic[8];
    uint64_t key;
    uint64_t frames;
    uint64_t checksum;
};

// Passing an earlier result as h continues that hash, which is how Key joins its parts.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Clip names are content keys; anything but plain characters becomes '_' in a file name.
std::string FileName(std::string_view name) {
    // "a.b" and "a/b" share the file a_b.pcm; the name inside the key tells them apart.
    std::string out;
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    return out + ".pcm";
}

}  // namespace

uint64_t SoundCache::Key(std::string_view name, std::string_view patchText, int sampleRate) {
    uint64_t h = Fnv(name.data(), name.size());
    // The separator keeps "ab" with "c" from hashing like "a" with "bc".
    h = Fnv("\n", 1, h);
    h = Fnv(patchText.data(), patchText.size(), h);
    const uint32_t version = SYNTH_VERSION;
    h = Fnv(&version, sizeof version, h);
    return Fnv(&sampleRate, sizeof sampleRate, h);
}

std::string SoundCache::PathOf(std::string_view name) const {
    return (std::filesystem::path(dir_) / FileName(name)).string();
}

SoundCache::Found SoundCache::Load(std::string_view name, uint64_t key, size_t frames,
                                   std::vector<int16_t>& pcm, std::string& problem) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) return Found::Missing;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, MAGIC, sizeof MAGIC) != 0) {
        problem = "not a sound cache file";
        return Found::Corrupt;
    }
    // Tested before the sample count, so an edited patch counts as stale and not as damage.
    if (h.key != key) return Found::Stale;
    if (h.frames != frames) {
        problem = "holds " + std::to_string(h.frames) + " samples, the patch makes " + std::to_string(frames);
        return Found::Corrupt;
    }
    pcm.resize(frames);
    const auto bytes = static_cast<std::streamsize>(frames * sizeof(int16_t));
    // The peek also refuses a file with bytes left over after the samples.
    if (!in.read(reinterpret_cast<char*>(pcm.data()), bytes) || in.peek() != std::char_traits<char>::eof()) {
        problem = "its length is wrong";
        return Found::Corrupt;
    }
    if (Fnv(pcm.data(), static_cast<size_t>(bytes)) != h.checksum) {
        problem = "its checksum does not match";
        return Found::Corrupt;
    }
    return Found::Loaded;
}

bool SoundCache::Store(std::string_view name, uint64_t key, const std::vector<int16_t>& pcm,
                       std::string& problem) const {
    namespace fs = std::filesystem;
    // This error is not examined; a missing directory shows up when the write fails.
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string path = PathOf(name);
    const std::string temp = path + ".tmp";
    Header h{};
    std::memcpy(h.magic, MAGIC, sizeof MAGIC);
    h.key = key;
    h.frames = pcm.size();
    h.checksum = Fnv(pcm.data(), pcm.size() * sizeof(int16_t));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(pcm.data()),
                  static_cast<std::streamsize>(pcm.size() * sizeof(int16_t)));
        // Stream errors persist, so this one test covers opening and both writes. The enclosing
        // block closes the file before the rename.
        if (!out.flush()) {
            problem = "cannot write " + temp;
            fs::remove(temp, ec);
            return false;
        }
    }
    // A rename replaces the old file whole, so a reader never sees half of one.
    fs::rename(temp, path, ec);
    if (ec) {
        problem = "cannot write " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace ll
