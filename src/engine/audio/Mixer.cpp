/*
 * Mixes the active voices into one stereo stream, at most 512 frames at a time. Each voice is
 * resampled and added to an effects or a music buffer, while ducking voices also add their level
 * to a third. The master stage then dips the music by that level, sums the two, removes DC and
 * limits the result. Stop, SetPaused and SetGain only set a flag or a target under the lock, and
 * the next block ramps towards it. Filter, ducking and limiter state carries over between blocks,
 * so block borders leave no seam.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace ll {
namespace {
constexpr int BLOCK = 512;             // frames mixed at a time
constexpr float LOOK_AHEAD = 0.002f;   // seconds the limiter sees a peak coming
constexpr float DC_CUTOFF_HZ = 10.0f;  // the master bus's DC blocker
constexpr float PI_F = 3.14159265f;

// Per-sample coefficient of a one-pole glide that covers most of the way in `seconds`.
float GlideCoef(float seconds, int rate) {
    // After `seconds` about 63% of the distance is covered (1 - 1/e). For 0.01 s at 48000 Hz the
    // coefficient is about 1/480; zero or negative seconds give 1, an immediate jump.
    return seconds > 0 ? 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(rate))) : 1.0f;
}
}  // namespace

Mixer::Mixer(int outputRate, Settings settings)
    : rate_(outputRate > 0 ? outputRate : AUDIO_SAMPLE_RATE), settings_(settings) {
    voices_.reserve(64);
    finished_.reserve(64);
    fx_.resize(2 * BLOCK);
    music_.resize(2 * BLOCK);
    side_.resize(BLOCK);
    block_.resize(2 * BLOCK);
    // At 44100 Hz this is 88 frames. It is at least 1, because RenderBlock takes the ring position
    // modulo this length.
    const size_t ahead = std::max<size_t>(1, static_cast<size_t>(LOOK_AHEAD * static_cast<float>(rate_)));
    delay_.assign(2 * ahead, 0.0f);
    need_.assign(ahead, 1.0f);
}

Mixer::Active* Mixer::Find(uint32_t id) {
    // A voice that is fading out is passed over, so a new voice can take the same id while the old
    // one is still heard.
    for (Active& a : voices_)
        if (a.v.id == id && !a.stopping) return &a;
    return nullptr;
}

const Mixer::Active* Mixer::Find(uint32_t id) const {
    for (const Active& a : voices_)
        if (a.v.id == id && !a.stopping) return &a;
    return nullptr;
}

void Mixer::Start(const Voice& voice) {
    // RenderBlock uses the clip without checking it for null, so a voice without one must not get
    // into the list.
    if (!voice.clip || voice.clip->frames() == 0) return;
    std::lock_guard lock(mutex_);
    Active a;
    a.v = voice;
    a.v.gain = std::clamp(voice.gain, 0.0f, 1.0f);
    a.v.pan = std::isfinite(voice.pan) ? std::clamp(voice.pan, -1.0f, 1.0f) : 0.0f;
    // The pitch scales the reading step, which has to move forward for the voice to reach its end.
    a.v.pitch = std::isfinite(voice.pitch) && voice.pitch > 0 ? voice.pitch : 1.0f;
    // The gain starts at its target, so only the edge ramp shapes the fade-in.
    a.gainNow = a.v.gain;
    a.edge = settings_.process ? 0.0f : 1.0f;
    voices_.push_back(std::move(a));
}

void Mixer::Stop(uint32_t id) {
    std::lock_guard lock(mutex_);
    if (Active* a = Find(id)) a->stopping = true;
}

void Mixer::SetPaused(uint32_t id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Active* a = Find(id)) a->paused = paused;
}

void Mixer::SetGain(uint32_t id, float gain) {
    std::lock_guard lock(mutex_);
    if (Active* a = Find(id)) a->v.gain = std::clamp(gain, 0.0f, 1.0f);
}

bool Mixer::Has(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Active* a = Find(id);
    return a && !a->finished;
}

void Mixer::TakeFinished(std::vector<uint32_t>& out) {
    std::lock_guard lock(mutex_);
    out.insert(out.end(), finished_.begin(), finished_.end());
    finished_.clear();
}

void Mixer::Render(float* stereo, int frames) {
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        const int n = std::min(frames, BLOCK);
        RenderBlock(stereo, n);
        stereo += 2 * n;
        frames -= n;
    }
}

void Mixer::RenderS16(int16_t* out, int frames, int channels) {
    channels = std::max(1, channels);
    while (frames > 0) {
        const int n = std::min(frames, BLOCK);
        // The lock is taken anew for each piece, so other calls can get in between the pieces of a
        // long request.
        Render(block_.data(), n);
        for (int i = 0; i < n; ++i) {
            const float l = block_[2 * i], r = block_[2 * i + 1];
            auto pcm = [](float x) {
                // Clamping first keeps the rounded value within 16 bits: 1.0 becomes 32767 and
                // -1.0 becomes -32767.
                return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
            };
            if (channels == 1) {
                out[i] = pcm(0.5f * (l + r));
            } else {
                int16_t* f = out + static_cast<ptrdiff_t>(i) * channels;
                f[0] = pcm(l);
                f[1] = pcm(r);
                for (int c = 2; c < channels; ++c) f[c] = 0;
            }
        }
        out += static_cast<ptrdiff_t>(n) * channels;
        frames -= n;
    }
}

void Mixer::RenderBlock(float* out, int frames) {
    const Settings& s = settings_;
    std::fill(fx_.begin(), fx_.begin() + 2 * frames, 0.0f);
    std::fill(music_.begin(), music_.begin() + 2 * frames, 0.0f);
    std::fill(side_.begin(), side_.begin() + frames, 0.0f);
    // The ramps are linear steps per frame: 0.001 s at 48000 Hz gives 1/48. Without processing the
    // step is 1, so an edge opens or closes at once.
    const float up = s.process ? 1.0f / std::max(1.0f, s.startRamp * static_cast<float>(rate_)) : 1.0f;
    const float down = s.process ? 1.0f / std::max(1.0f, s.stopRamp * static_cast<float>(rate_)) : 1.0f;
    const float glide = s.process ? GlideCoef(s.gainGlide, rate_) : 1.0f;

    for (Active& a : voices_) {
        if (a.finished) continue;
        if (!a.v.clip->rendered()) {
            // Still being synthesised: it starts once its samples are there, unless stopped first.
            if (a.stopping) a.finished = true;
            continue;
        }
        if (a.paused && a.edge <= 0) {  // held where it paused
            // A paused voice is already silent and has nothing left to fade, so a stop ends it
            // here.
            if (a.stopping) a.finished = true;
            continue;
        }
        const std::vector<int16_t>& pcm = a.v.clip->samples();
        const double size = static_cast<double>(pcm.size());
        // Clip samples to advance per output frame: a 44100 Hz clip at pitch 1 moves 0.91875 a
        // frame on a 48000 Hz output, and twice that at pitch 2.
        const double step = static_cast<double>(a.v.clip->sampleRate()) * a.v.pitch / rate_;
        // Panning only turns down the far side: a pan of 0.5 gives left 0.5 and right 1, and the
        // centre leaves both at 1.
        const float left = s.process ? std::min(1.0f, 1.0f - a.v.pan) : 1.0f;
        const float right = s.process ? std::min(1.0f, 1.0f + a.v.pan) : 1.0f;
        const bool music = a.v.clip->mix().bus == AudioBus::Music;
        const bool ducks = a.v.clip->mix().ducksMusic;
        float* dst = music ? music_.data() : fx_.data();
        for (int i = 0; i < frames; ++i) {
            if (a.stopping || a.paused) {
                // Pausing and stopping share this ramp. A voice resumed halfway through climbs
                // again from the edge it had reached.
                a.edge = s.process ? a.edge - down : 0.0f;
                if (a.edge <= 0) {
                    a.edge = 0;
                    if (a.stopping) a.finished = true;
                    // The position stays where the fade ended, so a paused voice resumes from
                    // there.
                    break;
                }
            } else if (a.edge < 1) {
                a.edge = std::min(1.0f, a.edge + up);
            }
            a.gainNow += (a.v.gain - a.gainNow) * glide;
            const size_t at = static_cast<size_t>(a.pos);
            const float frac = static_cast<float>(a.pos - static_cast<double>(at));
            const float x0 = pcm[at];
            // The last sample blends into the first when looping, which keeps the seam smooth, and
            // into silence otherwise.
            const float x1 = at + 1 < pcm.size() ? pcm[at + 1] : (a.v.loop ? pcm[0] : 0.0f);
            const float y = (x0 + (x1 - x0) * frac) * (1.0f / 32768.0f) * a.gainNow * a.edge;
            dst[2 * i] += y * left;
            dst[2 * i + 1] += y * right;
            // The level is taken before panning, so a sound ducks the music equally wherever it is
            // placed.
            if (ducks) side_[i] += std::fabs(y);
            a.pos += step;
            if (a.pos >= size) {
                if (a.v.loop) {
                    // The remainder keeps the fractional position, and stays in range even when
                    // one step is longer than the whole clip.
                    a.pos = std::fmod(a.pos, size);
                } else {
                    a.finished = true;
                    finished_.push_back(a.v.id);
                    break;
                }
            }
        }
    }
    std::erase_if(voices_, [](const Active& a) { return a.finished; });

    if (!s.process) {
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(fx_[i] + music_[i], -1.0f, 1.0f);
        return;
    }
    const float duckAttack = GlideCoef(s.duckAttack, rate_);
    const float duckRelease = GlideCoef(s.duckRelease, rate_);
    const float dcR = 1.0f - 2 * PI_F * DC_CUTOFF_HZ / static_cast<float>(rate_);
    const float release = GlideCoef(s.limiterRelease, rate_);
    const size_t ahead = need_.size();
    // With this coefficient about 0.7% (e^-5) of the distance to a lower gain is left after the
    // look-ahead time.
    const float attack = 1.0f - std::exp(-5.0f / static_cast<float>(ahead));
    for (int i = 0; i < frames; ++i) {
        const float sc = side_[i];
        duckEnv_ += (sc - duckEnv_) * (sc > duckEnv_ ? duckAttack : duckRelease);
        // With the default settings an envelope of 0.15 gives a music gain of 0.725, and 0.3 or
        // more gives 0.45. The small floor prevents a division by zero.
        duckGain_ = 1.0f - s.duckDepth * std::min(1.0f, duckEnv_ / std::max(1e-4f, s.duckFullAt));
        float frame[2];
        for (int c = 0; c < 2; ++c) {
            const float x = (fx_[2 * i + c] + music_[2 * i + c] * duckGain_) * s.headroom;
            // Each output is the change in input plus most of the previous output, so a constant
            // offset decays to zero while faster movement passes.
            const double y = x - dcX_[c] + dcR * dcY_[c];
            dcX_[c] = x;
            dcY_[c] = y;
            frame[c] = static_cast<float>(y);
        }
        // The frame leaving the delay line meets the gain that every frame behind it asked for.
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        // The slot still holds the need of the frame about to be played, so it must be read before
        // the new frame overwrites it.
        const float leaving = need_[delayAt_];
        // A peak of 1.7 under a ceiling of 0.85 asks for a gain of 0.5.
        need_[delayAt_] = peak > s.ceiling ? s.ceiling / peak : 1.0f;
        const float outL = delay_[2 * delayAt_], outR = delay_[2 * delayAt_ + 1];
        delay_[2 * delayAt_] = frame[0];
        delay_[2 * delayAt_ + 1] = frame[1];
        delayAt_ = (delayAt_ + 1) % ahead;
        // The lowest need in the window wins, so the gain starts to fall while the loud frame is
        // still in the delay line.
        const float target = std::min(leaving, *std::min_element(need_.begin(), need_.end()));
        limGain_ += (target - limGain_) * (target < limGain_ ? attack : release);
        // The gain only approaches its target, so the clamp takes off what still sticks out above
        // the ceiling.
        out[2 * i] = std::clamp(outL * limGain_, -s.ceiling, s.ceiling);
        out[2 * i + 1] = std::clamp(outR * limGain_, -s.ceiling, s.ceiling);
    }
}

}  // namespace ll
