/*
 * Turns patches into samples by adding layers into one buffer. RenderSound sizes the buffer with
 * SoundFrames, runs RenderLayer for each layer and ends with Finish. RenderMusic renders each
 * distinct note through RenderSound, adds copies at their step positions and runs Finish again
 * over the whole mix. Slides and envelopes depend only on time, while phase, noise and filter
 * state live inside one RenderLayer call, so layers do not disturb each other.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

#include "engine/audio/Patch.h"

namespace ll {
namespace {

constexpr double SYNTH_PI = 3.14159265358979323846;

// 1 → 0 over u in [0, 1] with most of the fall early, like a struck thing dying away.
float ExpFall(float u) {
    // Subtracting exp(-k) and rescaling makes the ends exact: 1 at u = 0 and 0 at u = 1. Halfway
    // it is already down to about 0.076.
    const float k = 5.0f;
    return (std::exp(-k * u) - std::exp(-k)) / (1.0f - std::exp(-k));
}

// Smooths the jump of a saw or square so high notes do not alias into hiss.
double PolyBlep(double t, double dt) {
    // t is the phase and dt the phase step of one sample. The correction is non-zero only within
    // one step of the wrap, running from -1 just after it to +1 just before. With dt at 0 neither
    // branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A xorshift generator giving values from about -1 to 1. Its state must not be zero, as it would
// stay there.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A second-order filter that remembers its last two inputs and outputs. Set changes the
// coefficients and leaves that memory alone, so a cutoff can slide during a sound without
// restarting the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(FilterType type, double freq, double q, int sampleRate) {
        // The upper limit stays below half the sample rate, where the sine below reaches zero and
        // the filter stops being stable. At 44100 Hz a cutoff of 20000 becomes 19845.
        freq = std::clamp(freq, 10.0, 0.45 * sampleRate);
        q = std::max(q, 0.05);
        const double w0 = 2 * SYNTH_PI * freq / sampleRate;
        const double cs = std::cos(w0), alpha = std::sin(w0) / (2 * q);
        const double a0 = 1 + alpha;
        switch (type) {
            case FilterType::LowPass:
                b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
                break;
            case FilterType::HighPass:
                b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
                break;
            case FilterType::BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
            case FilterType::None:
                b0 = a0, b1 = b2 = 0;
                break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * cs / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be moved along before the newer ones overwrite them.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return static_cast<float>(y);
    }
};

// Adds one layer into out, starting at sample `base` (wrapping around when wrap is set).
void RenderLayer(const Layer& layer, std::vector<float>& out, long base, int sampleRate, bool wrap) {
    const float length = layer.env.Length();
    const long count = static_cast<long>(std::lround(length * sampleRate));
    if (count <= 0 || out.empty() || layer.gain == 0) return;
    const long size = static_cast<long>(out.size());

    Noise noise(layer.seed);
    // Drawn ahead so that sample and hold has a value before the phase first wraps.
    float held = noise.Next();
    float pink0 = 0, pink1 = 0, pink2 = 0, brown = 0;
    double phase = 0;
    Biquad filter;
    const bool filtered = layer.filter.type != FilterType::None;
    const bool cutoffSlides = layer.filter.cutoff.start != layer.filter.cutoff.end;
    if (filtered) filter.Set(layer.filter.type, layer.filter.cutoff.start, layer.filter.q, sampleRate);
    // Dividing by this brings a full-scale input back to 1 after the tanh, so drive changes the
    // shape more than the peak.
    const float driveNorm = layer.drive > 0 ? std::tanh(1.0f + layer.drive) : 1.0f;
    const float crushSteps = layer.bits > 0 ? static_cast<float>(1 << (layer.bits - 1)) : 0.0f;

    for (long i = 0; i < count; ++i) {
        long at = base + i;
        // C++ keeps the sign of a remainder, so the size is added and the remainder taken again:
        // -30 in a buffer of 100 lands at 70.
        if (wrap)
            at = ((at % size) + size) % size;
        else if (at >= size)
            break;
        if (at < 0) continue;
        const float t = static_cast<float>(i) / sampleRate;

        double freq = layer.freq.At(t, length);
        // Twelve semitones make an octave, so a depth of 12 swings between half and double the
        // frequency.
        if (layer.vibrato.depth != 0 && layer.vibrato.rate > 0)
            freq *= std::exp2(layer.vibrato.depth * std::sin(2 * SYNTH_PI * layer.vibrato.rate * t) / 12.0);
        // Half a cycle per sample is the highest frequency the rate can carry.
        const double dt = std::clamp(freq / sampleRate, 0.0, 0.5);

        float v = 0;
        switch (layer.wave) {
            case Wave::Sine:
                v = static_cast<float>(std::sin(2 * SYNTH_PI * phase));
                break;
            case Wave::Square: {
                // The wave rises at phase 0 and falls at duty, and each jump needs its own
                // smoothing. The second call shifts the phase so that the fall sits at 0: with
                // duty 0.25, phase 0.25 becomes 0.
                double s = phase < layer.duty ? 1.0 : -1.0;
                s += PolyBlep(phase, dt);
                s -= PolyBlep(std::fmod(phase + 1.0 - layer.duty, 1.0), dt);
                v = static_cast<float>(s);
                break;
            }
            case Wave::Saw:
                v = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
                break;
            case Wave::Triangle:
                v = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
                break;
            case Wave::White:
            case Wave::Pink:
            case Wave::Brown: {
                float w;
                if (layer.noiseHasFreq) {
                    // The same test as the wrap below, so one new value is drawn per cycle.
                    if (phase + dt >= 1.0) held = noise.Next();
                    w = held;
                } else {
                    w = noise.Next();
                }
                if (layer.wave == Wave::White) {
                    v = w;
                } else if (layer.wave == Wave::Pink) {
                    // Three leaky integrators approximate a -3 dB/octave slope.
                    pink0 = 0.99765f * pink0 + w * 0.0990460f;
                    pink1 = 0.96300f * pink1 + w * 0.2965164f;
                    pink2 = 0.57000f * pink2 + w * 1.0526913f;
                    v = (pink0 + pink1 + pink2 + w * 0.1848f) * 0.25f;
                } else {
                    // The division leaks a little of the sum away each sample, which keeps it from
                    // drifting without bound.
                    brown = (brown + 0.02f * w) / 1.02f;
                    v = brown * 3.5f;
                }
                break;
            }
        }
        // Phase is accumulated rather than computed from time, so a sliding frequency bends the
        // wave without a jump.
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);

        if (layer.drive > 0) v = std::tanh(v * (1.0f + layer.drive)) / driveNorm;
        if (filtered) {
            // Recomputing the coefficients costs trigonometry, so a sliding cutoff is updated
            // every 16 samples, about 0.36 ms at 44100 Hz.
            if (cutoffSlides && (i & 15) == 0)
                filter.Set(layer.filter.type, layer.filter.cutoff.At(t, length), layer.filter.q, sampleRate);
            v = filter.Run(v);
        }
        // The envelope comes after drive and filter, so the distortion does not fade with the
        // level. The crush comes after the envelope, so a quiet tail falls to silence in steps: at
        // 4 bits, anything under 1/16 rounds to 0.
        v *= layer.env.At(t);
        if (crushSteps > 0) v = std::round(v * crushSteps) / crushSteps;
        out[at] += v * layer.gain;
    }
}

// What the voice edges fade over: short enough to keep an attack's snap.
constexpr float EDGE_SECONDS = 0.002f;

// Takes out the offset a patch's asymmetric waves and noise leave (a mix bus
// would otherwise carry it as DC and it clicks where a voice starts or stops),
// scales a mix down when it would clip, and keeps it finite whatever the patch said.
void Finish(std::vector<float>& out, float gain, bool loop, int sampleRate) {
    // Bad samples go first, because a single NaN would spread through the filter below to all that
    // follow.
    for (float& s : out) {
        s *= gain;
        if (!std::isfinite(s)) s = 0;
    }
    if (out.empty()) return;
    if (!loop) {
        // A one-pole DC blocker at about 20 Hz takes out the slow drift (a loop keeps its
        // seam instead: a filter's state would not join its end to its start).
        const double r = 1.0 - 2 * SYNTH_PI * 20.0 / sampleRate;
        double x1 = 0, y1 = 0;
        for (float& s : out) {
            const double y = s - x1 + r * y1;
            x1 = s, y1 = y;
            s = static_cast<float>(y);
        }
    }
    // Whatever offset is left over the clip comes off in proportion to the level, so
    // silence stays silence and a loop's joined ends stay joined.
    double sum = 0, weight = 0;
    for (float s : out) sum += s, weight += std::fabs(s);
    // Samples 1, 1, -1 give k = 1/3 and become 0.667, 0.667, -1.333, which add up to zero. An
    // all-silent clip has no weight to divide by and is left alone.
    if (weight > 0) {
        const double k = sum / weight;
        for (float& s : out) s -= static_cast<float>(k * std::fabs(s));
    }
    if (!loop) {
        // The last moment fades to zero, so a clip cut short by its length ends quietly.
        const size_t edge = std::min(out.size(), static_cast<size_t>(EDGE_SECONDS * sampleRate));
        // i counts back from the end, so the last sample is multiplied by 0.
        for (size_t i = 0; i < edge; ++i)
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(edge);
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // Done last, since the steps above change the peak. Quieter mixes are not raised.
    if (peak > 1.0f) {
        const float k = 0.999f / peak;
        for (float& s : out) s *= k;
    }
}

}  // namespace

// The exponential curve changes by equal ratios: 400 to 100 passes 200 halfway, where the linear
// one passes 250. It needs both ends above zero and otherwise falls back to linear. A span of zero
// returns the end at once.
float Slide::At(float t, float layerLength) const {
    const float span = time < 0 ? layerLength : time;
    if (span <= 0) return end;
    const float u = std::clamp(t / span, 0.0f, 1.0f);
    if (curve == Curve::Exp && start > 0 && end > 0) return start * std::pow(end / start, u);
    return start + (end - start) * u;
}

// Each stage subtracts its own length from t before the next is tried. A stage of length 0 fails
// its test and is skipped, so no division by zero occurs.
float Envelope::At(float t) const {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < decay) {
        const float u = t / decay;
        return curve == Curve::Exp ? sustain + (1 - sustain) * ExpFall(u) : 1 + (sustain - 1) * u;
    }
    t -= decay;
    if (t < hold) return sustain;
    t -= hold;
    if (t < release) {
        const float u = t / release;
        return curve == Curve::Exp ? sustain * ExpFall(u) : sustain * (1 - u);
    }
    return 0;
}

// A length of 0 counts as given; only a negative one measures the layers.
float SoundPatch::Length() const {
    if (length >= 0) return length;
    float end = 0;
    for (const Layer& l : layers) end = std::max(end, l.End());
    return end;
}

// Rounded to whole samples so that all steps are equally long: 120 beats a minute at 4 steps a
// beat is 5512.5 samples at 44100 Hz, and becomes 5513.
int MusicPatch::StepSamples(int sampleRate) const {
    return static_cast<int>(std::lround(sampleRate * 60.0 / (tempo * stepsPerBeat)));
}

int MusicPatch::TotalSteps() const {
    int total = 0;
    for (int p : sequence) total += patterns[p].steps;
    return total;
}

size_t SoundFrames(const SoundPatch& patch, int sampleRate) {
    return static_cast<size_t>(std::max(0L, std::lround(patch.Length() * sampleRate)));
}

size_t MusicFrames(const MusicPatch& music, int sampleRate) {
    return static_cast<size_t>(music.StepSamples(sampleRate)) * static_cast<size_t>(music.TotalSteps());
}

std::vector<float> RenderSound(const SoundPatch& patch, int sampleRate) {
    std::vector<float> out(SoundFrames(patch, sampleRate), 0.0f);
    for (const Layer& layer : patch.layers)
        RenderLayer(layer, out, std::lround(layer.start * sampleRate), sampleRate, patch.loop);
    Finish(out, patch.gain, patch.loop, sampleRate);
    return out;
}

std::vector<float> RenderMusic(const MusicPatch& music, int sampleRate) {
    const int stepSamples = music.StepSamples(sampleRate);
    std::vector<float> out(MusicFrames(music, sampleRate), 0.0f);
    if (out.empty()) return out;
    const double stepSeconds = static_cast<double>(stepSamples) / sampleRate;

    // The same note of the same instrument is rendered once and copied.
    std::map<std::tuple<int, float, int>, std::vector<float>> notes;
    long patternStart = 0;
    for (int p : music.sequence) {
        const MusicPattern& pattern = music.patterns[p];
        for (const MusicTrack& track : pattern.tracks) {
            const Instrument& inst = music.instruments[track.instrument];
            for (const NoteEvent& e : track.notes) {
                // The tied length is part of the key because it changes how long the note is held.
                auto key = std::make_tuple(track.instrument, e.freq, e.length);
                auto it = notes.find(key);
                if (it == notes.end()) {
                    SoundPatch note = inst.patch;
                    // A note must ring past its end here; looping would fold its tail back onto
                    // its own start.
                    note.loop = false;
                    const float scale = e.freq > 0 && inst.root > 0 ? e.freq / inst.root : 1.0f;
                    // A note of 3 steps at 0.125 s each holds 0.25 s longer, while a single step
                    // adds nothing.
                    const float extra = static_cast<float>((e.length - 1) * stepSeconds);
                    for (Layer& l : note.layers) {
                        l.freq.start *= scale;
                        l.freq.end *= scale;
                        l.env.hold += extra;
                    }
                    // A fixed length grows too, or it would cut off the added hold.
                    if (note.length >= 0) note.length += extra;
                    it = notes.emplace(key, RenderSound(note, sampleRate)).first;
                }
                const long size = static_cast<long>(out.size());
                const long at = patternStart + static_cast<long>(e.step) * stepSamples;
                const std::vector<float>& src = it->second;
                // The remainder carries a tail that passes the end round to the start.
                for (size_t i = 0; i < src.size(); ++i) out[(at + static_cast<long>(i)) % size] += src[i];
            }
        }
        patternStart += static_cast<long>(pattern.steps) * stepSamples;
    }
    // Passing true skips the DC blocker and the end fade, both of which would break the seam.
    Finish(out, music.gain, true, sampleRate);
    return out;
}

// Takes a letter in either case, an optional # or lower-case b, and exactly one octave digit, so
// "A10" is refused. hz is written only on success.
bool NoteFrequency(std::string_view name, float& hz) {
    if (name.size() < 2) return false;
    static constexpr int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = SEMITONES[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone, ++i;
    } else if (name[i] == 'b') {
        --semitone, ++i;
    }
    if (i >= name.size()) return false;
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    const int octave = name[i] - '0';
    // A4 gives 5 * 12 + 9 = 69, hence 440 Hz. A flat may go below its octave: Cb4 has semitone -1
    // and gives 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    hz = static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
    return true;
}

}  // namespace ll
