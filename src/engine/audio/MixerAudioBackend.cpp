#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace ll {
namespace {
constexpr int INITIAL_CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;
}  // namespace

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
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int channels = 0;
    Mix_QuerySpec(&b->freq_, &b->format_, &channels);
    b->outChannels_ = channels;
    b->channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(INITIAL_CHANNELS)), 0);
    Log::Info("Audio: {} Hz, {} channels out, {} mixer channels ({})", b->freq_, b->outChannels_,
              b->channelVoice_.size(), SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    voices_.clear();
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Chunk* MixerAudioBackend::ChunkFor(const ClipPtr& clip, float pitch) {
    const int pitchKey = static_cast<int>(std::lround(pitch * 100));
    auto key = std::make_pair(clip->id(), pitchKey);
    if (auto it = chunks_.find(key); it != chunks_.end()) return &it->second;

    // Playing the clip as if recorded at rate × pitch makes the converter shift its pitch.
    const int srcRate = std::max(1000, static_cast<int>(std::lround(clip->sampleRate() * pitchKey / 100.0)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, srcRate, format_, static_cast<Uint8>(outChannels_), freq_) <
        0) {
        Log::Error("Audio: cannot convert clip '{}': {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    Chunk c;
    c.clip = clip;
    const size_t bytes = clip->samples().size() * sizeof(int16_t);
    c.pcm.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.pcm.data(), clip->samples().data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = c.pcm.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("Audio: cannot convert clip '{}': {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    c.pcm.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    if (!c.chunk) {
        Log::Error("Audio: cannot load clip '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    return &chunks_.emplace(key, std::move(c)).first->second;
}

int MixerAudioBackend::FreeChannel() {
    for (size_t i = 0; i < channelVoice_.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (channelVoice_.size() >= static_cast<size_t>(MAX_CHANNELS)) return -1;
    const int before = static_cast<int>(channelVoice_.size());
    const int now = Mix_AllocateChannels(std::min(MAX_CHANNELS, before * 2));
    channelVoice_.resize(static_cast<size_t>(now), 0);
    return now > before ? before : -1;
}

bool MixerAudioBackend::StartVoice(Voice& voice) {
    Chunk* chunk = ChunkFor(voice.clip, voice.params.pitch);
    if (!chunk) return false;
    const int ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("Audio: all {} channels busy; '{}' not played", channelVoice_.size(),
                     voice.clip->name());
        return false;
    }
    // The channel is idle, so whatever voice it held has finished.
    if (VoiceId old = channelVoice_[static_cast<size_t>(ch)]) {
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].id == old) {
                RemoveAt(i);
                break;
            }
    }
    Mix_Volume(ch, static_cast<int>(std::lround(VolumeOf(voice) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk->chunk, voice.params.loop ? -1 : 0) < 0) {
        Log::Error("Audio: cannot play '{}': {}", voice.clip->name(), Mix_GetError());
        return false;
    }
    voice.channel = ch;
    channelVoice_[static_cast<size_t>(ch)] = voice.id;
    return true;
}

void MixerAudioBackend::StopVoice(Voice& voice) {
    if (voice.channel < 0) return;
    Mix_HaltChannel(voice.channel);
    channelVoice_[static_cast<size_t>(voice.channel)] = 0;
}

void MixerAudioBackend::PauseVoice(Voice& voice, bool paused) {
    if (voice.channel < 0) return;
    if (paused)
        Mix_Pause(voice.channel);
    else
        Mix_Resume(voice.channel);
}

void MixerAudioBackend::ApplyVolume(Voice& voice, float volume) {
    if (voice.channel >= 0) Mix_Volume(voice.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::Update(float realDelta) {
    TrackedAudioBackend::Update(realDelta);
    // Mix_Playing counts paused channels, so only finished voices go.
    for (size_t i = voices_.size(); i-- > 0;) {
        const int ch = voices_[i].channel;
        if (ch >= 0 && !Mix_Playing(ch)) {
            channelVoice_[static_cast<size_t>(ch)] = 0;
            RemoveAt(i);
        }
    }
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        ReleaseUnusedChunks();
    }
}

void MixerAudioBackend::ReleaseUnusedChunks() {
    // A voice holds its clip, so a chunk whose clip is gone is not playing anywhere.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ll
