/*
 * Opens the audio device through SDL2_mixer and feeds it from the game's Mixer. Open builds the
 * backend for the format the device reports and installs Fill as the music hook, which then pulls
 * frames whenever the device wants more. Each failure in Open undoes the steps before it.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace ll {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(AUDIO_SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on other values than those requested, so the mixer is built from what
    // it reports.
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS) {
        error = "the device does not take 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend(freq, channels));
    // The music hook gets the device's whole stream; no mixer channel is ever played.
    Mix_HookMusic(&MixerAudioBackend::Fill, b.get());
    Log::Info("Audio: {} Hz, {} channels out ({})", freq, channels,
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // The hook goes first, so that Fill is no longer called with this object when the base class
    // destroys the mixer.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::Fill(void* self, uint8_t* stream, int len) {
    auto* b = static_cast<MixerAudioBackend*>(self);
    // The length is in bytes: 4096 bytes on two channels are 1024 frames.
    const int frames = len / static_cast<int>(sizeof(int16_t)) / b->outChannels_;
    b->mixer_->RenderS16(reinterpret_cast<int16_t*>(stream), frames, b->outChannels_);
}

}  // namespace ll
