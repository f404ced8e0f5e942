#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Patch.h"

namespace ll {

// A rendered sound: mono 16-bit samples. Shared and immutable once made; a
// playing voice keeps its clip alive.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate = AUDIO_SAMPLE_RATE,
              bool authoredLoop = false);
    // Converts [-1, 1] floats, clamping anything outside.
    static std::shared_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& mono,
                                                 int sampleRate = AUDIO_SAMPLE_RATE,
                                                 bool authoredLoop = false);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    // Made to loop (music, fire): its end joins its start. Sources still choose with their own loop flag.
    bool authoredLoop() const { return authoredLoop_; }
    // Unique for the process, so backends can cache converted copies.
    uint32_t id() const { return id_; }

  private:
    std::string name_;
    std::vector<int16_t> samples_;
    int sampleRate_;
    bool authoredLoop_;
    uint32_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// The global listener volume, multiplied into every voice.
struct Audio {
    static void SetMasterVolume(float volume);  // clamped to [0, 1]
    static float MasterVolume();
    // Bumped on every change, so backends re-apply volumes once.
    static uint32_t MasterVersion();
};

}  // namespace ll
