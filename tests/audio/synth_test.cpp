/*
 * Renders small patches and music to float samples and measures the result instead of comparing it
 * with stored audio. Zero crossings stand in for pitch and brightness, the peak for level and
 * silence, and RMS for energy. The tests start from a steady full-level Tone, change the one
 * property under test, wrap it with Sound and pass it to RenderSound; the music tests build a
 * one-instrument pattern with OneTrack and pass it to RenderMusic. Rendering needs no audio
 * device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Patch.h"

using namespace ll;

namespace {

constexpr int SR = AUDIO_SAMPLE_RATE;

// A steady pitch, as start and end are the same. Slide tests change only freq.end and leave the
// third value at -1, which lets the slide run on through the sound, where the kick further down
// gives a slide time of 0.12 s.
Layer Tone(Wave wave, float hz, float seconds) {
    Layer l;
    l.wave = wave;
    l.freq = {hz, hz, -1, Curve::Exp};
    // The order is attack, decay, sustain level, sustain time, release. With the other times at 0
    // the layer lasts exactly `seconds`.
    l.env = {0, 0, 1, seconds, 0, Curve::Linear};  // full level throughout
    return l;
}

SoundPatch Sound(std::vector<Layer> layers) {
    SoundPatch p;
    p.layers = std::move(layers);
    return p;
}

// Counts sign changes in [from, to); `to` must not exceed the size. A steady tone gives two per
// cycle. Zero counts as positive, so silence yields none, and a range of fewer than two samples
// gives 0.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// Largest absolute sample in [from, to), with `to` cut to the size so the default covers the whole
// sound. An empty range returns 0, the same as silence, so tests that expect 0 depend on the range
// lying inside the sound.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

}  // namespace

TEST(SynthTest, LengthFollowsLayersOffsetsAndOverride) {
    Layer late = Tone(Wave::Sine, 440, 0.3f);
    late.start = 0.1f;
    Layer shortOne = Tone(Wave::Square, 440, 0.05f);
    Layer enveloped;
    enveloped.env = {0.01f, 0.02f, 0.5f, 0.1f, 0.07f, Curve::Exp};
    SoundPatch fixed = Sound({late});
    fixed.length = 0.2f;  // cuts the layer short
    struct Case {
        SoundPatch patch;
        float seconds;
    };
    // The sound lasts until its latest layer ends: 0.1 + 0.3 = 0.4 s, whatever the order or length
    // of the others. The enveloped layer adds up its four times, 0.01 + 0.02 + 0.1 + 0.07 = 0.2 s;
    // its sustain level of 0.5 is not a time.
    const Case cases[] = {
        {Sound({late}), 0.4f},
        {Sound({shortOne, late}), 0.4f},
        {Sound({enveloped}), 0.2f},
        {fixed, 0.2f},
    };
    for (const Case& c : cases) {
        const std::vector<float> pcm = RenderSound(c.patch);
        EXPECT_EQ(pcm.size(), static_cast<size_t>(std::lround(c.seconds * SR)));
    }
}

TEST(SynthTest, LoudMixesStayWithinFullScale) {
    std::vector<Layer> layers;
    for (Wave w : {Wave::Square, Wave::Saw, Wave::White, Wave::Pink, Wave::Brown, Wave::Triangle}) {
        Layer l = Tone(w, 110, 0.2f);
        // High gain on the layers and again on the patch, plus drive, pushes the sum of six waves
        // well past full scale, so the render has to bring it down.
        l.gain = 4;
        l.drive = 10;
        layers.push_back(l);
    }
    SoundPatch p = Sound(layers);
    p.gain = 4;
    const std::vector<float> pcm = RenderSound(p);
    EXPECT_LE(Peak(pcm), 1.0f);
    EXPECT_GT(Peak(pcm), 0.9f);  // scaled to fit, not crushed to nothing
    // Scaled rather than hard-clipped: only a sliver of samples sits at the peak.
    const float peak = Peak(pcm);
    const auto atPeak =
        std::count_if(pcm.begin(), pcm.end(), [&](float v) { return std::fabs(v) > peak * 0.999f; });
    EXPECT_LT(atPeak, static_cast<long>(pcm.size() / 100));
}

TEST(SynthTest, PitchSlideChangesZeroCrossingRateInItsDirection) {
    struct Case {
        Wave wave;
        float start, end;
        Curve curve;
    };
    const Case cases[] = {
        {Wave::Sine, 200, 800, Curve::Exp},      {Wave::Sine, 800, 200, Curve::Exp},
        {Wave::Square, 150, 600, Curve::Linear}, {Wave::Saw, 900, 300, Curve::Linear},
        {Wave::Triangle, 300, 1200, Curve::Exp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        Layer l = Tone(c.wave, c.start, 0.5f);
        l.freq.end = c.end;
        l.freq.curve = c.curve;
        const std::vector<float> pcm = RenderSound(Sound({l}));
        const size_t n = pcm.size();
        // Compares the first and last quarters. The linear 900 to 300 slide is the closest case:
        // it averages about 825 Hz in the first and 375 Hz in the last, a ratio of 2.2 against the
        // factor of 2 demanded below.
        const int first = ZeroCrossings(pcm, 0, n / 4), last = ZeroCrossings(pcm, 3 * n / 4, n);
        if (c.end > c.start)
            EXPECT_GT(last, first * 2);
        else
            EXPECT_LT(last * 2, first);
        // The first quarter's rate sits near the starting pitch (two crossings per cycle).
        const float firstHz = first / 2.0f / 0.125f;
        EXPECT_GT(firstHz, std::min(c.start, c.end) * 0.9f);
        EXPECT_LT(firstHz, std::max(c.start, c.end));
    }
}

TEST(SynthTest, SilentEnvelopeOrZeroGainIsSilentButKeepsItsLength) {
    Layer flat = Tone(Wave::Saw, 220, 0.3f);
    flat.env = {0, 0, 0, 0.3f, 0, Curve::Linear};  // sustain level 0 throughout
    Layer muted = Tone(Wave::White, 0, 0.3f);
    muted.gain = 0;
    // Exact zeros are expected, so neither the level scaling nor the offset removal may add
    // anything to a silent layer, and the layer still counts towards the length.
    for (const Layer& l : {flat, muted}) {
        const std::vector<float> pcm = RenderSound(Sound({l}));
        EXPECT_EQ(pcm.size(), static_cast<size_t>(0.3 * SR));
        EXPECT_EQ(Peak(pcm), 0.0f);
    }
}

TEST(SynthTest, EnvelopeShapesTheLevelOverTime) {
    Layer l = Tone(Wave::Square, 200, 0);
    l.env = {0.1f, 0.1f, 0.5f, 0.1f, 0.1f, Curve::Linear};
    const std::vector<float> pcm = RenderSound(Sound({l}));
    // Peak level between two times in seconds. At 200 Hz a cycle is 5 ms, so the 20 ms windows
    // hold several cycles and the peak follows the envelope rather than the wave.
    auto at = [&](float t0, float t1) { return Peak(pcm, size_t(t0 * SR), size_t(t1 * SR)); };
    EXPECT_LT(at(0, 0.02f), 0.3f);               // still rising
    EXPECT_GT(at(0.09f, 0.11f), 0.9f);           // full at the end of the attack
    EXPECT_NEAR(at(0.22f, 0.28f), 0.5f, 0.08f);  // sustain
    // The release runs from 0.3 s to 0.4 s, starting at level 0.5. By 0.38 s a linear fall has
    // reached 0.5 * 0.2 = 0.1.
    EXPECT_LT(at(0.38f, 0.4f), 0.15f);           // released
}

TEST(SynthTest, FiltersPassTheirBandAndCutTheRest) {
    struct Case {
        FilterType type;
        float toneHz;
        bool passes;
    };
    const Case cases[] = {
        {FilterType::LowPass, 200, true},   {FilterType::LowPass, 8000, false},
        {FilterType::HighPass, 8000, true}, {FilterType::HighPass, 200, false},
        {FilterType::BandPass, 1000, true}, {FilterType::BandPass, 9000, false},
        {FilterType::BandPass, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " at " << c.toneHz << " Hz");
        Layer dry = Tone(Wave::Sine, c.toneHz, 0.2f);
        Layer wet = dry;
        wet.filter.type = c.type;
        wet.filter.cutoff = {1000, 1000, -1, Curve::Exp};
        wet.filter.q = 2;
        // Dividing by the unfiltered tone's RMS cancels its own level and leaves the filter's
        // gain. 0.7 is about 3 dB down and 0.25 about 12 dB. The tones to be cut lie more than two
        // octaves from the 1000 Hz cutoff, so the limits do not depend on the exact slope.
        const double ratio = Rms(RenderSound(Sound({wet}))) / Rms(RenderSound(Sound({dry})));
        if (c.passes)
            EXPECT_GT(ratio, 0.7);
        else
            EXPECT_LT(ratio, 0.25);
    }
}

TEST(SynthTest, SlidingCutoffOpensTheSound) {
    Layer l = Tone(Wave::White, 0, 0.4f);
    l.filter.type = FilterType::LowPass;
    l.filter.cutoff = {200, 8000, -1, Curve::Exp};
    const std::vector<float> pcm = RenderSound(Sound({l}));
    const size_t n = pcm.size();
    const std::vector<float> early(pcm.begin(), pcm.begin() + n / 5), late(pcm.end() - n / 5, pcm.end());
    // A low cutoff leaves slowly moving noise with few sign changes. Opening it lets the fast ones
    // through, so the last fifth must cross zero over four times as often as the first.
    EXPECT_GT(ZeroCrossings(late, 0, late.size()), 4 * ZeroCrossings(early, 0, early.size()));
}

TEST(SynthTest, NoiseRepeatsForASeedAndDiffersAcrossSeeds) {
    Layer a = Tone(Wave::Pink, 0, 0.1f);
    Layer b = a;
    b.seed = 99;
    // Compared sample for sample: noise has to come from the layer's seed alone, not from state
    // carried over between renders.
    EXPECT_EQ(RenderSound(Sound({a})), RenderSound(Sound({a})));
    EXPECT_NE(RenderSound(Sound({a})), RenderSound(Sound({b})));
    for (Wave w : {Wave::White, Wave::Pink, Wave::Brown}) {
        Layer n = Tone(w, 0, 0.2f);
        const std::vector<float> pcm = RenderSound(Sound({n}));
        EXPECT_GT(Rms(pcm), 0.02) << int(w);
    }
}

TEST(SynthTest, LoopingSoundWrapsTailsToItsStart) {
    Layer tail = Tone(Wave::Sine, 300, 0.2f);
    tail.start = 0.9f;  // runs 0.1 s past the end
    SoundPatch p = Sound({tail});
    p.length = 1;
    // Without loop the length cuts the layer at 1 s and the start stays empty. With loop, the 0.1
    // s that runs over is mixed into the start, which the 0.05 s window checks. The size is the
    // same either way.
    const std::vector<float> cut = RenderSound(p);
    p.loop = true;
    const std::vector<float> wrapped = RenderSound(p);
    EXPECT_EQ(cut.size(), wrapped.size());
    EXPECT_EQ(Peak(cut, 0, SR / 20), 0.0f);
    EXPECT_GT(Peak(wrapped, 0, SR / 20), 0.9f);
}

// Offsets a patch's waves leave (a narrow pulse, brown noise's drift, a kick's
// first half-cycle) come out; silence stays silent, a loop's seam stays joined and
// a one-shot cut short by its length ends at zero.
TEST(SynthTest, RendersCarryNoDcOffset) {
    Layer pulse = Tone(Wave::Square, 220, 0.5f);
    // High for a tenth of the cycle: a wave of +1 and -1 would average 0.1 - 0.9 = -0.8, far from
    // centred.
    pulse.duty = 0.1f;
    Layer brown = Tone(Wave::Brown, 0, 0.8f);
    brown.seed = 7;
    Layer kick = Tone(Wave::Sine, 150, 0.3f);
    kick.freq = {150, 45, 0.12f, Curve::Exp};
    kick.env = {0.001f, 0.25f, 0, 0, 0, Curve::Exp};
    Layer late = Tone(Wave::Saw, 110, 0.3f);
    late.start = 0.4f;  // silence before it
    struct Case {
        const char* what;
        SoundPatch patch;
    } cases[] = {{"pulse", Sound({pulse})},
                 {"brown", Sound({brown})},
                 {"kick", Sound({kick})},
                 {"late saw", Sound({late})}};
    for (Case& c : cases) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (loop ? " loop" : ""));
            c.patch.loop = loop;
            const std::vector<float> pcm = RenderSound(c.patch);
            double sum = 0;
            for (float v : pcm) sum += v;
            // The mean of the samples is the offset. The RMS check beside it rules out reaching a
            // small mean by silencing the sound.
            EXPECT_LT(std::fabs(sum / pcm.size()), 0.002);
            EXPECT_GT(Rms(pcm), 0.05) << "still the sound it was";
            // A loop is exempt, since its last sample leads into its first and forcing it to zero
            // would put a step at the seam.
            if (!loop) {
                EXPECT_EQ(pcm.back(), 0.0f);
            }
        }
    }
    // Subtracting one constant from the whole sound would also give a zero mean, but it would lift
    // the 0.4 s of silence; the exact zero here rules that out.
    const std::vector<float> lateSaw = RenderSound(Sound({late}));
    EXPECT_EQ(Peak(lateSaw, 0, SR * 4 / 10), 0.0f) << "the silence before the saw";
}

TEST(SynthTest, NoteNames) {
    struct Case {
        const char* name;
        bool ok;
        float hz;
    };
    // Letters work in either case, with an optional # or b and a single octave digit. C4 is nine
    // semitones below A4: 440 * 2^(-9/12) = 261.63. A missing octave, a second digit, a letter
    // past G and an empty name are refused.
    const Case cases[] = {{"A4", true, 440},      {"a3", true, 220},      {"C4", true, 261.63f},
                          {"C#4", true, 277.18f}, {"Eb4", true, 311.13f}, {"B0", true, 30.87f},
                          {"H2", false, 0},       {"A", false, 0},        {"A#", false, 0},
                          {"Ax", false, 0},       {"A44", false, 0},      {"", false, 0}};
    for (const Case& c : cases) {
        float hz = -1;
        EXPECT_EQ(NoteFrequency(c.name, hz), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
        }
    }
}

namespace {

// One instrument: a short sine blip at A4 (or a held tone), one 16-step pattern.
MusicPatch OneTrack(const std::vector<NoteEvent>& notes, float sustain = 0) {
    MusicPatch m;
    m.tempo = 120;
    m.stepsPerBeat = 4;  // 0.125 s a step
    Instrument inst;
    Layer l = Tone(Wave::Sine, 440, 0);
    // The blip lasts 0.002 + 0.05 + 0.005 = 0.057 s, well inside a 0.125 s step, so neighbouring
    // steps stay silent. With a sustain level it gains 0.07 s and lasts 0.127 s, unless the note
    // is tied over more steps.
    l.env = {0.002f, 0.05f, sustain, sustain > 0 ? 0.07f : 0.0f, 0.005f, Curve::Linear};
    inst.patch = Sound({l});
    inst.root = 440;
    m.instruments.push_back(inst);
    MusicPattern p;
    p.steps = 16;
    p.tracks.push_back({0, notes});
    m.patterns.push_back(p);
    // The 16-step pattern is played twice, 32 steps in all; a note on step 4 returns on step 20.
    m.sequence = {0, 0};
    return m;
}

}  // namespace

TEST(SynthTest, MusicPlacesNotesOnTheirSteps) {
    // A note is its step, its pitch in Hz and its length in steps. The pitch of 0 must still
    // sound, as the peak on step 4 shows.
    const MusicPatch m = OneTrack({{4, 0, 1}});
    const std::vector<float> pcm = RenderMusic(m);
    const int step = m.StepSamples(SR);
    ASSERT_EQ(pcm.size(), static_cast<size_t>(32 * step));
    auto stepPeak = [&](int s) { return Peak(pcm, size_t(s) * step, size_t(s + 1) * step); };
    EXPECT_GT(stepPeak(4), 0.5f);
    EXPECT_GT(stepPeak(20), 0.5f);  // the second pass of the pattern
    for (int s : {0, 3, 5, 10, 19, 21, 31}) EXPECT_EQ(stepPeak(s), 0.0f) << "step " << s;
}

TEST(SynthTest, MusicNotesScaleThePitchAndTiesHoldThem) {
    const MusicPatch m = OneTrack({{0, 880, 1}, {8, 440, 1}});
    const std::vector<float> pcm = RenderMusic(m);
    const int step = m.StepSamples(SR);
    // A quarter step is about 0.031 s: 880 Hz crosses zero some 55 times and 440 Hz some 27. The
    // tolerance of 0.2 leaves room for one crossing more or less at the edges of the window.
    const int high = ZeroCrossings(pcm, 0, step / 4),
              root = ZeroCrossings(pcm, 8 * step, 8 * step + step / 4);
    EXPECT_NEAR(double(high) / root, 2.0, 0.2);

    const MusicPatch held = OneTrack({{0, 440, 4}}, 0.8f);
    const MusicPatch single = OneTrack({{0, 440, 1}}, 0.8f);
    const std::vector<float> h = RenderMusic(held), s = RenderMusic(single);
    // The fourth step, starting at 0.375 s, is reached only by the note tied over four steps; the
    // single one has ended by then.
    EXPECT_GT(Peak(h, 3 * step, 4 * step), 0.5f);
    EXPECT_EQ(Peak(s, 3 * step, 4 * step), 0.0f);
}

TEST(SynthTest, MusicTailsWrapIntoTheLoopStart) {
    MusicPatch m = OneTrack({{15, 440, 2}}, 0.8f);  // the last step, tied over the end
    // One pass only, so the music ends after step 15 and the note's second step has nowhere to go
    // but step 0.
    m.sequence = {0};
    const std::vector<float> pcm = RenderMusic(m);
    EXPECT_GT(Peak(pcm, 0, size_t(m.StepSamples(SR))), 0.5f);
}
