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

}  // namespace

TEST(MixerBackendTest, OpensOnTheDummyDriverAndPlaysVoicesToTheirEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    EXPECT_GE(mixer->channelCount(), 32);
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

TEST(MixerBackendTest, ManyVoicesAtOnceGrowTheChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    ClipPtr clip = Tone(2);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(mixer->Play(clip, {0.1f, 1, false}));
    for (VoiceId v : voices) EXPECT_NE(v, 0u);
    EXPECT_GE(mixer->channelCount(), 40);
    EXPECT_EQ(mixer->Voices().size(), 40u);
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
