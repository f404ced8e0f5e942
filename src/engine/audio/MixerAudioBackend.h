#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace ll {

// SDL2_mixer on the default audio device. Channel-finished callbacks run on the
// audio thread, so voices are ended by polling Mix_Playing in Update instead.
class MixerAudioBackend : public TrackedAudioBackend {
  public:
    // Opens the device; nullptr and the reason in error when it cannot.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view name() const override { return "sdl2_mixer"; }
    void Update(float realDelta) override;

    int deviceRate() const { return freq_; }
    int channelCount() const { return static_cast<int>(channelVoice_.size()); }

  private:
    MixerAudioBackend() = default;
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<uint8_t> pcm;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    bool StartVoice(Voice& voice) override;
    void StopVoice(Voice& voice) override;
    void PauseVoice(Voice& voice, bool paused) override;
    void ApplyVolume(Voice& voice, float volume) override;
    bool EndsByClock() const override { return false; }

    Chunk* ChunkFor(const ClipPtr& clip, float pitch);
    int FreeChannel();
    void ReleaseUnusedChunks();

    int freq_ = 0;
    int outChannels_ = 0;
    uint16_t format_ = 0;
    std::vector<VoiceId> channelVoice_;                 // which voice each mixer channel plays
    std::map<std::pair<uint32_t, int>, Chunk> chunks_;  // by clip id and pitch in hundredths
    int framesSinceSweep_ = 0;
};

}  // namespace ll
