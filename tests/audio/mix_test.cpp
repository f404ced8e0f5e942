// The game's mixer, pulled into a buffer: panning, ramps, the limiter, the music's
// ducking, clips that are not synthesised yet; and a short scripted fight of the
// shipped sounds held to the figures a clean mix keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MixStats.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixingAudioBackend.h"
#include "engine/core/SourcePaths.h"

using namespace ll;

namespace {

constexpr int MIX_RATE = AUDIO_SAMPLE_RATE;

// A steady tone at `level` of full scale.
ClipPtr Sine(float seconds, float level, float hz = 440, ClipMix mix = {}) {
    std::vector<float> pcm(static_cast<size_t>(seconds * MIX_RATE));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = level * std::sin(2 * 3.14159265f * hz * i / MIX_RATE);
    return AudioClip::FromFloats("sine", pcm, MIX_RATE, false, mix);
}

// Full scale from the first sample to the last: the worst a voice edge can meet.
ClipPtr Flat(float seconds, float level = 1) {
    return AudioClip::FromFloats("flat", std::vector<float>(static_cast<size_t>(seconds * MIX_RATE), level));
}

std::vector<float> Render(Mixer& m, float seconds) {
    std::vector<float> out(2 * static_cast<size_t>(seconds * MIX_RATE));
    m.Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

double Rms(const std::vector<float>& s, int channel, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < std::min(to, s.size() / 2); ++i, ++n)
        sum += double(s[2 * i + channel]) * s[2 * i + channel];
    return n ? std::sqrt(sum / n) : 0;
}

float LargestStep(const std::vector<float>& s) {
    float step = 0;
    for (size_t i = 2; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 2]));
    return step;
}

}  // namespace

TEST(MixerTest, PanPlacesAVoiceBetweenTheSpeakers) {
    struct Case {
        float pan;
        double leftOverRight;  // expected ratio of the channels' levels
    } cases[] = {{0, 1.0}, {-0.7f, 1 / 0.3}, {0.7f, 0.3}, {-1, 1e9}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        Mixer m(MIX_RATE);
        m.Start({1, Sine(0.5f, 0.2f), 1, c.pan, 1, false});
        const std::vector<float> out = Render(m, 0.4f);
        const double l = Rms(out, 0, MIX_RATE / 10), r = Rms(out, 1, MIX_RATE / 10);
        if (c.leftOverRight > 1e6)
            EXPECT_LT(r, 1e-6);
        else if (c.leftOverRight == 0)
            EXPECT_LT(l, 1e-6);
        else
            EXPECT_NEAR(l / r, c.leftOverRight, 0.02 * c.leftOverRight);
        // The near side keeps its full level: panning never makes a sound quieter where it is.
        EXPECT_NEAR(std::max(l, r), 0.2 * m.settings().headroom / std::sqrt(2.0), 0.005);
    }
}

// A voice that starts, stops or pauses on a full-scale sample, and a volume change, ramp.
TEST(MixerTest, StartsStopsPausesAndVolumeChangesNeverJump) {
    Mixer m(MIX_RATE);
    const float ceiling = m.settings().ceiling;
    m.Start({1, Flat(2), 1, 0, 1, false});
    std::vector<float> out = Render(m, 0.1f);
    m.SetGain(1, 0.2f);
    std::vector<float> more = Render(m, 0.1f);
    out.insert(out.end(), more.begin(), more.end());
    m.SetPaused(1, true);
    more = Render(m, 0.1f);
    out.insert(out.end(), more.begin(), more.end());
    m.SetPaused(1, false);
    more = Render(m, 0.1f);
    out.insert(out.end(), more.begin(), more.end());
    m.Stop(1);
    EXPECT_FALSE(m.Has(1)) << "a stopped voice is gone at once for its owner";
    more = Render(m, 0.1f);
    out.insert(out.end(), more.begin(), more.end());
    // A full-scale edge met in one sample would step by the whole headroom level.
    EXPECT_LT(LargestStep(out), 0.05f * ceiling);
    EXPECT_LT(std::fabs(out.back()), 1e-3f) << "stopped: silent";

    // The plain sum cuts in and out at once: the fault the ramps are there for.
    MixerSettings plain;
    plain.process = false;
    Mixer cut(MIX_RATE, plain);
    cut.Start({1, Flat(2), 1, 0, 1, false});
    std::vector<float> raw = Render(cut, 0.05f);
    cut.Stop(1);
    more = Render(cut, 0.05f);
    raw.insert(raw.end(), more.begin(), more.end());
    EXPECT_GT(LargestStep(raw), 0.9f);
}

TEST(MixerTest, ManyLoudVoicesStayUnderTheCeilingAndQuietOnesPassUntouched) {
    Mixer m(MIX_RATE);
    for (uint32_t i = 1; i <= 12; ++i)
        m.Start({i, Sine(0.5f, 0.9f, 100.0f + 37.0f * i), 1, i % 2 ? -0.5f : 0.5f, 1, false});
    MixStats loud = MixStats::Of(Render(m, 0.6f));
    EXPECT_LE(loud.peak, m.settings().ceiling + 1e-6f);
    EXPECT_LE(MixStats::Db(loud.peak), -1.0);
    EXPECT_EQ(loud.clipped, 0u);

    // Well under the ceiling the limiter does nothing: the level is the headroom's.
    Mixer q(MIX_RATE);
    q.Start({1, Sine(0.5f, 0.25f), 1, 0, 1, false});
    const std::vector<float> quiet = Render(q, 0.4f);
    EXPECT_NEAR(Rms(quiet, 0, MIX_RATE / 10), 0.25 * q.settings().headroom / std::sqrt(2.0), 0.002);
}

TEST(MixerTest, MusicDucksUnderAnEffectThatAsksAndComesBack) {
    struct Case {
        bool ducks;
        double dipAtLeast, dipAtMost;  // music level with the effect over the level without
    } cases[] = {{true, 0.4, 0.7}, {false, 0.99, 1.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ducks);
        Mixer m(MIX_RATE);
        m.Start({1, Sine(3, 0.3f, 220, {AudioBus::Music, false}), 1, 0, 1, false});
        const std::vector<float> before = Render(m, 0.5f);
        // The effect on the left only, so the right channel is the music alone.
        m.Start({2, Sine(0.5f, 0.8f, 3000, {AudioBus::Effects, c.ducks}), 1, -1, 1, false});
        const std::vector<float> during = Render(m, 0.4f);
        const std::vector<float> after = Render(m, 2.0f);
        const double base = Rms(before, 1, MIX_RATE / 5);
        const double dipped = Rms(during, 1, MIX_RATE / 10);
        EXPECT_GE(dipped / base, c.dipAtLeast);
        EXPECT_LE(dipped / base, c.dipAtMost);
        EXPECT_NEAR(Rms(after, 1, MIX_RATE * 3 / 2), base, 0.02 * base)
            << "the music comes back once the effect is over";
    }
}

TEST(MixerTest, PitchPlaysFasterAndVoicesReportTheirEnd) {
    Mixer m(MIX_RATE);
    m.Start({7, Sine(0.2f, 0.2f), 1, 0, 2, false});
    Render(m, 0.09f);
    EXPECT_TRUE(m.Has(7));
    Render(m, 0.02f);
    EXPECT_FALSE(m.Has(7)) << "twice the pitch, half the time";
    std::vector<uint32_t> done;
    m.TakeFinished(done);
    EXPECT_EQ(done, std::vector<uint32_t>{7});
    done.clear();
    m.TakeFinished(done);
    EXPECT_TRUE(done.empty()) << "reported once";
}

// A clip still being synthesised is not read on the audio thread: the voice waits
// silently and starts from its beginning once the samples are there.
TEST(MixerTest, AVoiceOfAClipNotSynthesisedYetWaitsForIt) {
    auto clip = std::make_shared<AudioClip>("later", static_cast<size_t>(MIX_RATE / 10),
                                            [] { return std::vector<int16_t>(MIX_RATE / 10, 16000); });
    Mixer m(MIX_RATE);
    m.Start({1, clip, 1, 0, 1, false});
    const MixStats waiting = MixStats::Of(Render(m, 0.2f));
    EXPECT_EQ(waiting.peak, 0.0f);
    EXPECT_FALSE(clip->rendered()) << "the mixer never synthesises";
    EXPECT_TRUE(m.Has(1));
    clip->samples();
    const MixStats playing = MixStats::Of(Render(m, 0.05f));
    EXPECT_GT(playing.peak, 0.2f);
    EXPECT_TRUE(m.Has(1)) << "it plays its whole length from when it could start";
}

// The shipped sounds in a fight's worth of overlap: music, a burst of every gun
// from across the screen, explosions, hits, groans and bites, sources stopped and
// paused part-way. The figures a clean mix keeps.
TEST(MixTest, AScriptedFightOfTheShippedSoundsStaysClean) {
    ClipLibrary lib;
    lib.LoadDirectory(std::string(SourceContentDir()) + "/sounds");
    lib.RenderInBackground();
    lib.FinishRendering();
    RenderAudioBackend b;
    auto play = [&](const char* name, float gain, float pan, bool loop = false) {
        ClipPtr clip = lib.Find(name);
        EXPECT_NE(clip, nullptr) << name;
        VoiceParams p;
        p.gain = gain;
        p.pan = pan;
        p.loop = loop;
        return b.Play(clip, p);
    };
    play("music_level", 1, 0, true);
    const char* guns[] = {"gun_pistol",      "gun_rifle",          "gun_shotgun",     "gun_machine",
                          "gun_akm_shot",    "gun_desert_shot",    "gun_p90_shot",    "gun_glock_shot",
                          "gun_sniper_shot", "gun_remington_shot", "gun_minigun_shot"};
    const char* hits[] = {"melee_hit", "crit",       "zombie_groan", "zombie_tank_groan", "zombie_bite",
                          "dog_bark",  "shell_tick", "boss_hit_1",   "boss_footstep"};
    std::vector<VoiceId> cut;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        const float x = std::sin(frame * 0.37f) * 0.7f;
        if (frame % 4 == 0) play(guns[(frame / 4) % std::size(guns)], 1, -0.45f);
        if (frame % 5 == 0) play(hits[(frame / 5) % std::size(hits)], 1, x);
        if (frame % 50 == 10) play("explosion", 1, -x);
        if (frame % 30 == 3) cut.push_back(play("zombie_groan", 1, x));
        if (frame % 30 == 12 && !cut.empty()) b.Stop(cut.back());  // cut short mid-groan
        if (frame == 100) b.SetPaused(cut.front(), true);
        if (frame % 40 == 0) play("fire_loop", 0.8f, x);
        b.Update(1.0f / 60);
    }
    const MixStats m = MixStats::Of(b.captured());
    SCOPED_TRACE(m.Line());
    EXPECT_GT(m.frames, static_cast<size_t>(3.9 * MIX_RATE));
    EXPECT_LE(MixStats::Db(m.peak), -1.0);
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LT(std::fabs(m.dc[0]), 0.002);
    EXPECT_LT(std::fabs(m.dc[1]), 0.002);
    EXPECT_EQ(m.jumps, 0u) << "clicks";
    EXPECT_LT(m.correlation, 0.98) << "stereo";
    EXPECT_GT(MixStats::Db(m.side), -30.0) << "stereo";
    EXPECT_GT(MixStats::Db(m.rms), -30.0) << "and still a full mix, not a quiet one";
}

// A clip nobody has synthesised (no library worker, a sound loaded after the device
// opened) is synthesised by the backend off the frame, then plays out and ends.
TEST(MixTest, TheBackendSynthesisesAClipNoOneElseWill) {
    auto clip = std::make_shared<AudioClip>("late", static_cast<size_t>(MIX_RATE / 10),
                                            [] { return std::vector<int16_t>(MIX_RATE / 10, 12000); });
    RenderAudioBackend b;
    const VoiceId v = b.Play(clip, {});
    ASSERT_NE(v, 0u);
    b.WaitForClips();
    EXPECT_TRUE(clip->rendered());
    for (int i = 0; i < 12; ++i) b.Update(1.0f / 60);
    EXPECT_GT(MixStats::Of(b.captured()).peak, 0.1f);
    EXPECT_FALSE(b.IsAlive(v)) << "it ended once played";
}
