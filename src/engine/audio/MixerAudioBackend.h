#pragma once
#include <memory>
#include <string>

#include "engine/audio/MixingAudioBackend.h"

namespace ll {

// The default audio device, opened through SDL2_mixer, which hands its whole
// stream to the game's Mixer: the mix is ours (stereo panning, the music's
// ducking, headroom and the limiter), SDL2_mixer only runs the device.
class MixerAudioBackend : public MixingAudioBackend {
  public:
    // Opens the device; nullptr and the reason in error when it cannot.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view name() const override { return "sdl2_mixer"; }

    int deviceRate() const { return mixer_->outputRate(); }
    int outputChannels() const { return outChannels_; }

  private:
    MixerAudioBackend(int rate, int channels) : MixingAudioBackend(rate), outChannels_(channels) {}
    static void Fill(void* self, uint8_t* stream, int len);

    int outChannels_ = 2;
};

}  // namespace ll
