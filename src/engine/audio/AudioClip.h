#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Patch.h"

namespace ll {

// How a clip takes part in the mix, authored with its patch.
struct ClipMix {
    AudioBus bus = AudioBus::Effects;
    bool ducksMusic = false;  // the music bus dips while this plays (gunshots, explosions)
};

// A rendered sound: mono 16-bit samples. Shared and immutable once made; a
// playing voice keeps its clip alive. A clip can be made before its samples:
// its length is known at once and the samples are rendered the first time
// anything asks for them (on whichever thread asks first), so a run that never
// plays sound never synthesises it.
class AudioClip {
  public:
    using Renderer = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate = AUDIO_SAMPLE_RATE,
              bool authoredLoop = false, ClipMix mix = {});
    // Samples made by render on first use; it must make `frames` samples (more are cut, fewer padded).
    AudioClip(std::string name, size_t frames, Renderer render, int sampleRate = AUDIO_SAMPLE_RATE,
              bool authoredLoop = false, ClipMix mix = {});
    // Converts [-1, 1] floats, clamping anything outside.
    static std::shared_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& mono,
                                                 int sampleRate = AUDIO_SAMPLE_RATE,
                                                 bool authoredLoop = false, ClipMix mix = {});
    static std::vector<int16_t> ToPcm(const std::vector<float>& mono);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // Renders them first when they are not made yet.
    const std::vector<int16_t>& samples() const;
    // The samples are there: reading them will not render.
    bool rendered() const { return ready_.load(std::memory_order_acquire); }
    size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    // Made to loop (music, fire): its end joins its start. Sources still choose with their own loop flag.
    bool authoredLoop() const { return authoredLoop_; }
    const ClipMix& mix() const { return mix_; }
    // Unique for the process, so backends can cache converted copies.
    uint32_t id() const { return id_; }

  private:
    std::string name_;
    size_t frames_;
    int sampleRate_;
    bool authoredLoop_;
    ClipMix mix_;
    uint32_t id_;
    mutable Renderer render_;
    mutable std::vector<int16_t> samples_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> ready_{false};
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
