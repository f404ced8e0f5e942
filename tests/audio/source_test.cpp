/*
 * Checks how a source turns its clip, one-shots, volume, pause state and pan into voices, read
 * back from a null backend's voice list. Time is advanced by calling Scene::Frame with 0.1 s
 * steps, so positions and end frames can be worked out by hand and no test waits on a real clock.
 * A typical test sets up the source, runs some frames, then looks at isPlaying(), time() or the
 * listed voices. The master volume and Time are static state shared between tests, which is why
 * they are reset around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

using namespace ll;

namespace {

// A clip of exactly `seconds` of a quiet tone; content does not matter here.
ClipPtr Tone(const std::string& name, float seconds) {
    // One int16_t per sample, so the clip's length is the sample count over AUDIO_SAMPLE_RATE; the
    // cast drops a fraction of a sample.
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE), 1000);
    return std::make_shared<AudioClip>(name, std::move(pcm));
}

// Gives a test a scene with one node and one source. The system is added by hand with the Null
// backend before the source exists, so what the source plays can be found through `system`. The
// three raw pointers are borrowed from the scene and are never deleted here.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Audio::SetMasterVolume(1);
        system = scene.AddSystem<AudioSystem>(AudioBackendKind::Null);
        node = scene.CreateNode("speaker");
        source = node->AddComponent<AudioSource>();
    }
    // gtest runs this even after a failed ASSERT, so a lowered master volume does not leak into
    // the next test.
    void TearDown() override { Audio::SetMasterVolume(1); }

    // Finds the first voice with that clip name, so a test that needs one particular voice must
    // give its clip a unique name. The result is a snapshot: call again after a frame or a volume
    // change to see the new state. It is empty once the voice is gone, and dereferencing it then
    // is undefined.
    std::optional<VoiceInfo> VoiceOf(const std::string& clip) {
        for (const VoiceInfo& v : system->backend().Voices())
            if (v.clip == clip) return v;
        return std::nullopt;
    }
    // Frames of 0.1 s real time.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.1f);
    }

    Scene scene;
    AudioSystem* system = nullptr;
    Node* node = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, OneShotVolumeIsSourceTimesScaleTimesMaster) {
    struct Case {
        float sourceVolume, scale, master;
        bool muted;
        float shot, music;
    };
    // Columns are source volume, scale, master, muted, then the expected shot and music volumes.
    // The scale touches the shot alone: 0.5 * 0.8 * 1 gives 0.4 for the shot, while the music
    // stays at 0.5 * 1. A scale of 2 on a source at 0.5 reaches exactly 1.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false, 1.0f, 1.0f}, {0.5f, 0.8f, 1.0f, false, 0.4f, 0.5f},
        {1.0f, 0.8f, 0.5f, false, 0.4f, 0.5f}, {0.5f, 0.5f, 0.5f, false, 0.125f, 0.25f},
        {0.8f, 0.0f, 1.0f, false, 0.0f, 0.8f}, {1.0f, 1.0f, 0.0f, false, 0.0f, 0.0f},
        {0.7f, 1.0f, 1.0f, true, 0.0f, 0.0f},  {0.5f, 2.0f, 1.0f, false, 1.0f, 0.5f},
        {1.0f, 3.0f, 1.0f, false, 1.0f, 1.0f},  // never louder than full scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.sourceVolume << " scale " << c.scale << " master "
                                        << c.master << (c.muted ? " muted" : ""));
        // No frames run in this loop, so the last case's voices would still be listed and VoiceOf
        // would find the old shot first.
        source->Stop();
        Audio::SetMasterVolume(c.master);
        source->SetVolume(c.sourceVolume);
        source->SetMute(c.muted);
        source->clip = Tone("music", 1);
        source->loop = true;
        source->Play();
        source->PlayOneShot(Tone("shot", 0.5f), c.scale);
        const auto shot = VoiceOf("shot");
        const auto music = VoiceOf("music");
        ASSERT_TRUE(shot && music);
        EXPECT_NEAR(shot->volume, c.shot, 1e-5);
        EXPECT_NEAR(music->volume, c.music, 1e-5);
        EXPECT_TRUE(source->isPlaying());  // muted or silent, it still plays
    }
}

TEST_F(AudioSourceTest, VolumeChangesReachWhatIsAlreadyPlaying) {
    source->PlayOneShot(Tone("shot", 1), 0.5f);
    source->SetVolume(0.6f);
    // 0.5 * 0.6, visible without a frame in between: the source's own volume and mute are checked
    // at once, whereas the master volume below is checked after a frame has run.
    EXPECT_NEAR(VoiceOf("shot")->volume, 0.3f, 1e-5);
    Audio::SetMasterVolume(0.5f);
    Run(1);
    EXPECT_NEAR(VoiceOf("shot")->volume, 0.15f, 1e-5);
    source->SetMute(true);
    Run(2);
    EXPECT_EQ(VoiceOf("shot")->volume, 0.0f);
    EXPECT_NEAR(VoiceOf("shot")->position, 0.3f, 1e-4);  // muted time still passes
    source->SetMute(false);
    EXPECT_NEAR(VoiceOf("shot")->volume, 0.15f, 1e-5);
}

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthInRealTimeEvenWhenGameTimeStops) {
    Time::timeScale = 0;
    source->PlayOneShot(Tone("shot", 0.45f));
    std::vector<bool> playing;
    // Frames end at 0.1, 0.2 and so on. The 0.45 s shot is still alive at 0.4 and gone at 0.5; a
    // length halfway between two frames keeps float rounding from moving the end to another frame.
    for (int i = 0; i < 6; ++i) {
        Run(1);
        playing.push_back(source->isPlaying());
    }
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(AudioSourceTest, ClipPlaysOnceAndReportsItsTime) {
    source->clip = Tone("clip", 0.35f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    // Four frames make 0.4 s, past the clip's 0.35 s. Once it has ended, time() reads 0 rather
    // than the clip's length.
    Run(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    source->Play();  // a finished clip plays again from its start
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    source->clip = Tone("loop", 0.25f);
    source->loop = true;
    source->Play();
    Run(13);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05f, 1e-3);  // 1.3 s into a 0.25 s loop
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // A looping source must not start itself again on the next frame after Stop.
    Run(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(system->backend().Voices().empty());
}

TEST_F(AudioSourceTest, StopSilencesOneShotsToo) {
    source->clip = Tone("clip", 2);
    source->Play();
    source->PlayOneShot(Tone("shot", 2));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(system->backend().Voices().empty());
}

TEST_F(AudioSourceTest, PausedIsNotPlayingAndResumesWhereItWas) {
    source->clip = Tone("clip", 0.5f);
    source->Play();
    // Clip and shot have the same length, so isPlaying() turning false at the end shows that both
    // have finished.
    source->PlayOneShot(Tone("shot", 0.5f));
    Run(2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Run(10);  // far past the clip's end: paused time does not count
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    ASSERT_TRUE(VoiceOf("shot"));
    EXPECT_TRUE(VoiceOf("shot")->paused);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 0.2 s before the pause plus 0.2 s now is 0.4 s of the 0.5 s; one more frame reaches the end.
    Run(2);
    EXPECT_TRUE(source->isPlaying());
    Run(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotOnAPausedSourceIsHeardWhileTheRestStaysPaused) {
    source->clip = Tone("clip", 1);
    source->Play();
    source->Pause();
    source->PlayOneShot(Tone("shot", 0.15f));
    // The source counts as playing because of the new shot alone, which lasts two frames; its
    // paused clip does not count.
    EXPECT_TRUE(source->isPlaying());
    Run(2);
    EXPECT_FALSE(source->isPlaying());  // the shot ended; the clip is still paused
    ASSERT_TRUE(VoiceOf("clip"));
    source->Play();  // restarts and unpauses
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, DeactivatingTheNodeStopsAndADisabledSourceDoesNotPlay) {
    source->clip = Tone("clip", 5);
    source->loop = true;
    source->Play();
    node->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(system->backend().Voices().empty());

    // Both calls are refused while the node is inactive. The log has to name the node, so that the
    // reader can tell which source was asked to play.
    Log::StartCapture();
    source->Play();
    source->PlayOneShot(Tone("shot", 1));
    Log::StopCapture();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::CapturedContains("speaker"));
    EXPECT_TRUE(system->backend().Voices().empty());
}

TEST(AudioSystemTest, PlayOnEnableAndASceneWithoutAudioSystemGetsASilentOne) {
    Time::Reset();
    Scene scene;
    Node* node = scene.CreateNode("n");
    // Inactive while the component is added, so that clip and playOnAwake are set before the
    // source is first enabled; activating the node then starts the clip.
    node->SetActive(false);
    auto* source = node->AddComponent<AudioSource>();
    source->clip = Tone("clip", 0.25f);
    source->playOnAwake = true;
    node->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(scene.GetSystem<AudioSystem>(), nullptr);
    EXPECT_EQ(scene.GetSystem<AudioSystem>()->backend().name(), "null");
    for (int i = 0; i < 3; ++i) scene.Frame(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSystemTest, MasterVolumeIsClamped) {
    // Input and expected result. NAN has to be listed by itself because it compares false with any
    // bound, so a plain range check can let it through.
    const float cases[][2] = {{-1, 0}, {0.3f, 0.3f}, {2, 1}, {NAN, 0}};
    for (auto& c : cases) {
        Audio::SetMasterVolume(c[0]);
        EXPECT_EQ(Audio::MasterVolume(), c[1]) << c[0];
    }
    Audio::SetMasterVolume(1);
}

// A sound is placed between the speakers by where its source is across the camera's
// 16:9 view: the edges at PAN_WIDTH, past them no further, the centre in the middle.
TEST_F(AudioSourceTest, SoundsArePannedByTheirPlaceOnScreen) {
    EXPECT_EQ(ScreenPan(5), 0.0f) << "no camera: centred";
    Node* camNode = scene.CreateNode("Main Camera");
    camNode->SetPosition({2, 0});
    camNode->AddComponent<Camera>();
    // 5.4 * 16 / 9 = 9.6, so with the camera at x = 2 the view runs from -7.6 to 11.6. A source at
    // 6.8 is halfway to the right edge and gets half of PAN_WIDTH.
    const float halfWidth = 5.4f * 16 / 9;
    struct Case {
        float x, pan;
    } cases[] = {{2, 0},
                 {2 - halfWidth, -PAN_WIDTH},
                 {2 + halfWidth / 2, PAN_WIDTH / 2},
                 {2 + 3 * halfWidth, PAN_WIDTH},
                 {2 - 3 * halfWidth, -PAN_WIDTH}};
    ClipPtr clip = Tone("step", 1);
    source->panFromNode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(ScreenPan(c.x), c.pan, 1e-5f);
        node->SetPosition({c.x, 1});
        source->PlayOneShot(clip);
        // The shots of earlier cases are still listed under the same clip name, as no frame has
        // run, so VoiceOf would return the first one. The last entry in the list is taken instead.
        std::optional<VoiceInfo> v;
        for (const VoiceInfo& info : system->backend().Voices()) v = info;  // the newest
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->pan, c.pan, 1e-5f) << "the node's place as the sound starts";
    }
    // Without it the source's own pan holds wherever the node is.
    source->Stop();
    source->panFromNode = false;
    source->pan = -0.25f;
    source->PlayOneShot(clip);
    // Exactly one voice, because Stop has cleared the five shots from the loop; index 0 is
    // therefore the new one.
    ASSERT_EQ(system->backend().Voices().size(), 1u);
    EXPECT_EQ(system->backend().Voices()[0].pan, -0.25f);
}
