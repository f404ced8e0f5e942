// The SDL2_mixer backend against SDL's dummy audio driver: no sound card needed,
// but the mixer thread runs for real. Skipped when SDL cannot open audio at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"

using namespace ll;

namespace {

ClipPtr Tone(float seconds) {
    std::vector<float> pcm(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.2f * std::sin(i * 0.05f);
    return AudioClip::FromFloats("tone", pcm);
}

// Frames of real time until the voice ends or the time runs out.
bool EndsWithin(AudioBackend& b, VoiceId v, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.Update(0.01f);
        if (!b.IsAlive(v)) return true;
    }
    return false;
}

// Real time passing with a frame's update every 10 ms.
void Pump(AudioBackend& b, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.Update(0.01f);
    }
}

}  // namespace

TEST(MixerBackendTest, OpensOnTheDummyDriverAndPlaysVoicesToTheirEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    EXPECT_GE(mixer->outputChannels(), 1);
    EXPECT_GT(mixer->deviceRate(), 0);

    const VoiceId shot = mixer->Play(Tone(0.1f), {0.5f, 1, false});
    ASSERT_NE(shot, 0u);
    EXPECT_TRUE(mixer->IsAlive(shot));
    EXPECT_TRUE(EndsWithin(*mixer, shot, 5.0));

    // Paused voices stay alive; loops play until stopped; a higher pitch plays from its own copy.
    const VoiceId loop = mixer->Play(Tone(0.05f), {1, 1.5f, true});
    ASSERT_NE(loop, 0u);
    mixer->SetPaused(loop, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mixer->Update(0.1f);
    EXPECT_TRUE(mixer->IsAlive(loop));
    mixer->SetPaused(loop, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mixer->Update(0.1f);
    EXPECT_TRUE(mixer->IsAlive(loop));
    mixer->Stop(loop);
    EXPECT_FALSE(mixer->IsAlive(loop));
}

TEST(MixerBackendTest, ManyVoicesPlayAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    ClipPtr clip = Tone(2);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(mixer->Play(clip, {0.1f, 1, false}));
    for (VoiceId v : voices) EXPECT_NE(v, 0u);
    Pump(*mixer, 0.1);
    EXPECT_EQ(mixer->Voices().size(), 40u);
    for (VoiceId v : voices) EXPECT_TRUE(mixer->IsAlive(v));
}

TEST(MixerBackendTest, AnUnavailableDeviceFallsBackToTheNullBackend) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Log::StartCapture();
    AudioSystem system(AudioBackendKind::Mixer);
    Log::StopCapture();
    EXPECT_EQ(system.backend().name(), "null");
    EXPECT_TRUE(Log::CapturedContains("Audio device unavailable"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A one-shot paused part-way stays where it was for as long as the pause lasts,
// even past the clip's own length, and on resume plays out only its remainder:
// its play head never runs past the end and the voice then ends.
TEST(MixerBackendTest, APausedOneShotKeepsItsPlaceAndResumesToItsEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    ClipPtr clip = Tone(0.4f);
    const VoiceId shot = mixer->Play(clip, {0.5f, 1, false});
    ASSERT_NE(shot, 0u);
    Pump(*mixer, 0.1);
    mixer->SetPaused(shot, true);
    const float at = mixer->Position(shot);
    ASSERT_GT(at, 0.0f);
    ASSERT_LT(at, clip->length());

    Pump(*mixer, 0.6);  // longer than the whole clip
    ASSERT_TRUE(mixer->IsAlive(shot)) << "a pause is not an end";
    EXPECT_TRUE(mixer->IsPaused(shot));
    EXPECT_EQ(mixer->Position(shot), at) << "paused time does not count";
    ASSERT_EQ(mixer->Voices().size(), 1u);
    EXPECT_TRUE(mixer->Voices()[0].paused);

    mixer->SetPaused(shot, false);
    mixer->Update(0.01f);
    ASSERT_TRUE(mixer->IsAlive(shot)) << "the rest of the clip is still to play";
    EXPECT_FALSE(mixer->IsPaused(shot));
    EXPECT_GE(mixer->Position(shot), at);
    float last = at;
    bool backwards = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer->IsAlive(shot) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mixer->Update(0.01f);
        const float now = mixer->Position(shot);
        if (mixer->IsAlive(shot) && now < last) backwards = true;
        if (mixer->IsAlive(shot)) last = now;
    }
    EXPECT_FALSE(mixer->IsAlive(shot)) << "it ends after its remainder, it does not play again";
    EXPECT_FALSE(backwards) << "the play head went back on resume";
    EXPECT_LE(last, clip->length());
    EXPECT_TRUE(mixer->Voices().empty());
}
