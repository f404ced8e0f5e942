/*
 * Holds a sound's samples, either handed over complete or rendered once on first request, and
 * keeps the master volume with its change counter.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ll {
namespace {
std::atomic<uint32_t> g_nextClipId{1};
float g_master = 1;
uint32_t g_masterVersion = 1;
}  // namespace

// frames_ is declared before samples_, so the size is read before the vector is moved away.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, bool authoredLoop,
                     ClipMix mix)
    : name_(std::move(name)),
      frames_(samples.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : AUDIO_SAMPLE_RATE),
      authoredLoop_(authoredLoop),
      mix_(mix),
      id_(g_nextClipId.fetch_add(1)),
      samples_(std::move(samples)) {
    // Uses up the flag, so a later samples() call skips its rendering block and returns the given
    // samples untouched.
    std::call_once(once_, [] {});
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, size_t frames, Renderer render, int sampleRate, bool authoredLoop,
                     ClipMix mix)
    : name_(std::move(name)),
      frames_(frames),
      sampleRate_(sampleRate > 0 ? sampleRate : AUDIO_SAMPLE_RATE),
      authoredLoop_(authoredLoop),
      mix_(mix),
      id_(g_nextClipId.fetch_add(1)),
      render_(std::move(render)) {}

const std::vector<int16_t>& AudioClip::samples() const {
    // Threads that ask at the same time wait here until the first one has finished rendering.
    std::call_once(once_, [this] {
        if (render_) samples_ = render_();
        samples_.resize(frames_, 0);
        render_ = nullptr;  // whatever it captured (the patch) is no longer needed
        // Pairs with the acquire load in rendered(): a thread that sees true also sees the
        // finished samples.
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

std::vector<int16_t> AudioClip::ToPcm(const std::vector<float>& mono) {
    std::vector<int16_t> pcm(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        const float s = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767 and 0.5 gives
        // 16384.
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, const std::vector<float>& mono,
                                                 int sampleRate, bool authoredLoop, ClipMix mix) {
    return std::make_shared<AudioClip>(std::move(name), ToPcm(mono), sampleRate, authoredLoop, mix);
}

void Audio::SetMasterVolume(float volume) {
    if (!(volume >= 0)) volume = 0;  // NaN too
    volume = std::min(volume, 1.0f);
    // Setting the same volume again leaves the version alone, so backends have nothing to
    // re-apply.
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
