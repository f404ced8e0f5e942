#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace ll {
namespace {
uint32_t g_nextClipId = 1;
float g_master = 1;
uint32_t g_masterVersion = 1;
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, bool authoredLoop)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : AUDIO_SAMPLE_RATE),
      authoredLoop_(authoredLoop),
      id_(g_nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, const std::vector<float>& mono,
                                                 int sampleRate, bool authoredLoop) {
    std::vector<int16_t> pcm(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        const float s = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), sampleRate, authoredLoop);
}

void Audio::SetMasterVolume(float volume) {
    if (!(volume >= 0)) volume = 0;  // NaN too
    volume = std::min(volume, 1.0f);
    if (volume == g_master) return;
    g_master = volume;
    ++g_masterVersion;
}

float Audio::MasterVolume() {
    return g_master;
}

uint32_t Audio::MasterVersion() {
    return g_masterVersion;
}

}  // namespace ll
