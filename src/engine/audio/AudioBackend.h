#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ll {

// One playing instance of a clip. 0 is never a voice.
using VoiceId = uint32_t;

struct VoiceParams {
    float gain = 1;  // source volume × one-shot scale, 0 when muted; the master volume comes on top
    float pitch = 1;
    bool loop = false;
    float pan = 0;  // -1 left .. 1 right
};

struct VoiceInfo {
    VoiceId id = 0;
    std::string clip;
    float volume = 0;    // what the mixer applies: gain × master volume
    float position = 0;  // seconds into the clip
    bool loop = false;
    bool paused = false;
    float pan = 0;
};

// Where voices play. Everything runs on the main thread; Update is called once a
// frame with the real (unscaled) time elapsed, so audio keeps going at time scale 0.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // 0 when the clip cannot be played.
    virtual VoiceId Play(ClipPtr clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;

    // Started and neither stopped nor ended; a paused voice is still alive.
    virtual bool IsAlive(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    virtual float Position(VoiceId voice) const = 0;
    virtual std::vector<VoiceInfo> Voices() const = 0;

    virtual void Update(float realDelta) = 0;
};

// Keeps the play heads of its voices; the mixer backend builds on it and the null
// backend is nothing more.
class TrackedAudioBackend : public AudioBackend {
  public:
    VoiceId Play(ClipPtr clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetGain(VoiceId voice, float gain) override;
    bool IsAlive(VoiceId voice) const override { return Find(voice) != nullptr; }
    bool IsPaused(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    std::vector<VoiceInfo> Voices() const override;
    void Update(float realDelta) override;

  protected:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        VoiceParams params;
        double head = 0;  // seconds of the clip played (pitch counted)
        bool paused = false;
    };
    // Hooks for a backend with a device. StartVoice returns false when it cannot play.
    virtual bool StartVoice(Voice& /*voice*/) { return true; }
    virtual void StopVoice(Voice& /*voice*/) {}
    virtual void PauseVoice(Voice& /*voice*/, bool /*paused*/) {}
    virtual void ApplyVolume(Voice& /*voice*/, float /*volume*/) {}
    // False when the device says when a voice ends rather than the clock.
    virtual bool EndsByClock() const { return true; }

    const Voice* Find(VoiceId id) const;
    Voice* Find(VoiceId id);
    static float VolumeOf(const Voice& v);
    void RemoveAt(size_t index) {
        voices_[index] = std::move(voices_.back());
        voices_.pop_back();
    }

    std::vector<Voice> voices_;
    uint32_t appliedMaster_ = 0;

  private:
    VoiceId nextId_ = 1;
};

// No device: voices only advance in time. Headless runs and tests.
class NullAudioBackend : public TrackedAudioBackend {
  public:
    std::string_view name() const override { return "null"; }
};

}  // namespace ll
