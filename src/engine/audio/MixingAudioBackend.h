#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace ll {

// Voices played through the game's own Mixer. A voice ends when the mixer has
// played it out. A clip not synthesised yet is synthesised on a worker of the
// backend's own (unless another thread is already at it) and its voice starts
// late rather than the frame waiting for it.
class MixingAudioBackend : public TrackedAudioBackend {
  public:
    ~MixingAudioBackend() override;
    void Update(float realDelta) override;
    Mixer& mixer() { return *mixer_; }
    // Waits until every clip handed to the worker is synthesised (tests, benches).
    void WaitForClips();

  protected:
    explicit MixingAudioBackend(int outputRate, MixerSettings settings = {})
        : mixer_(std::make_unique<Mixer>(outputRate, settings)) {}
    bool StartVoice(Voice& voice) override;
    void StopVoice(Voice& voice) override;
    void PauseVoice(Voice& voice, bool paused) override;
    void ApplyVolume(Voice& voice, float volume) override;
    bool EndsByClock() const override { return false; }

    std::unique_ptr<Mixer> mixer_;

  private:
    void RenderLater(ClipPtr clip);

    std::vector<uint32_t> finished_;
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<ClipPtr> queue_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread worker_;
};

// No device: each Update mixes that much real time into a buffer, through the
// same mixer the device backend uses. For measuring the mix headless.
class RenderAudioBackend : public MixingAudioBackend {
  public:
    explicit RenderAudioBackend(MixerSettings settings = {}, int outputRate = AUDIO_SAMPLE_RATE)
        : MixingAudioBackend(outputRate, settings) {}
    std::string_view name() const override { return "render"; }
    void Update(float realDelta) override;

    // Interleaved stereo frames mixed so far.
    const std::vector<float>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }

  private:
    std::vector<float> captured_;
    double owed_ = 0;  // frames of time not mixed yet
};

}  // namespace ll
