#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ll {

// Rendered clips kept on disk, one file a clip, so a patch is synthesised once and
// later starts only read it. A file is used only when its key (a hash of the patch
// and of the synth's version) matches and its checksum holds.
class SoundCache {
  public:
    explicit SoundCache(std::string dir) : dir_(std::move(dir)) {}

    // The key of a patch: its name, its text (as parsed, so formatting does not
    // count), the synth's version and the rate.
    static uint64_t Key(std::string_view name, std::string_view patchText, int sampleRate);

    std::string PathOf(std::string_view name) const;

    enum class Found { Loaded, Missing, Stale, Corrupt };
    // Loaded: pcm holds the clip. Corrupt: what is wrong is in problem.
    Found Load(std::string_view name, uint64_t key, size_t frames, std::vector<int16_t>& pcm,
               std::string& problem) const;
    // Writes the file whole or not at all; false and the reason when it cannot.
    bool Store(std::string_view name, uint64_t key, const std::vector<int16_t>& pcm,
               std::string& problem) const;

  private:
    std::string dir_;
};

}  // namespace ll
