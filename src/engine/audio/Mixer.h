#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ll {

// How the mix is shaped; the defaults are the game's.
struct MixerSettings {
    float headroom = 0.5f;         // master gain before the limiter (-6 dB)
    float ceiling = 0.85f;         // the limiter's peak, about -1.4 dBFS
    float limiterRelease = 0.12f;  // seconds back to unity once a peak has passed
    float duckDepth = 0.55f;       // the most the music dips under a ducking effect
    float duckFullAt = 0.3f;       // a ducking effect this loud dips the music all the way
    float duckAttack = 0.008f;     // seconds
    float duckRelease = 0.25f;     // seconds
    float startRamp = 0.001f;      // seconds a voice fades in over
    float stopRamp = 0.006f;       // and out over when stopped or paused
    float gainGlide = 0.01f;       // seconds a volume change glides over
    bool process = true;           // false: a bare sum clamped to full scale, as a plain mixer does
};

// The game's own mix: every voice panned into stereo and resampled for its pitch,
// music on a bus that ducks under the loud effects, then the master bus with its
// headroom, a DC blocker and a look-ahead limiter that keeps the output under its
// ceiling. Voices start and stop on short ramps and volume changes glide, so
// nothing jumps. The device backend pulls from it on the audio thread; benches and
// tests pull the same code into a buffer. Every call takes the mixer's lock.
class Mixer {
  public:
    using Settings = MixerSettings;
    struct Voice {
        uint32_t id = 0;
        ClipPtr clip;
        float gain = 1;  // 0..1, master volume included
        float pan = 0;   // -1 left .. 1 right
        float pitch = 1;
        bool loop = false;
    };

    explicit Mixer(int outputRate, Settings settings = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int outputRate() const { return rate_; }
    const Settings& settings() const { return settings_; }

    // A clip whose samples are not rendered yet waits silently until they are.
    void Start(const Voice& voice);
    // Fades out and goes; the id is free at once.
    void Stop(uint32_t id);
    void SetPaused(uint32_t id, bool paused);
    void SetGain(uint32_t id, float gain);
    // Playing, paused or waiting for its samples; a voice that was stopped is not.
    bool Has(uint32_t id) const;
    // The voices that reached their end since the last call (stopped ones are not listed).
    void TakeFinished(std::vector<uint32_t>& out);

    // Interleaved stereo, in [-1, 1].
    void Render(float* stereo, int frames);
    // Device format: 16-bit, 1 or 2 channels (more get the stereo pair and silence).
    void RenderS16(int16_t* out, int frames, int channels);

  private:
    struct Active {
        Voice v;
        double pos = 0;
        float edge = 0;     // the start/stop ramp, 0..1
        float gainNow = 0;  // glides to v.gain
        bool paused = false;
        bool stopping = false;
        bool finished = false;
    };
    void RenderBlock(float* out, int frames);
    Active* Find(uint32_t id);
    const Active* Find(uint32_t id) const;

    int rate_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<Active> voices_;
    std::vector<uint32_t> finished_;
    std::vector<float> fx_, music_, side_, block_;  // scratch, sized once
    float duckEnv_ = 0, duckGain_ = 1;
    double dcX_[2] = {0, 0}, dcY_[2] = {0, 0};
    // Look-ahead limiter: a short delay line and the gains the frames in it need.
    std::vector<float> delay_;
    std::vector<float> need_;
    size_t delayAt_ = 0;
    float limGain_ = 1;
};

}  // namespace ll
