#include <gtest/gtest.h>

#include "FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

class AudioManagerTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        music = Tone("music", 3);
        click = Tone("click", 0.2f);
        am = scene->CreateNode("AudioManager")->AddComponent<AudioManager>();
        auto asset = std::make_shared<AudioAsset>();
        asset->audioDataSet = {{AudioType::BG_MUSIC, music}, {AudioType::CLICK, click}};
        am->audioAsset = asset;
    }
    size_t VoicesOf(const std::string& clip) const {
        size_t n = 0;
        for (const VoiceInfo& v : audio->backend().Voices())
            if (v.clip == clip) ++n;
        return n;
    }
    ClipPtr music, click;
    AudioManager* am = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, ClipTableKeepsTheFirstEntryOfAType) {
    AudioAsset asset;
    ClipPtr first = Tone("first", 0.1f), second = Tone("second", 0.1f);
    asset.audioDataSet = {{AudioType::CLICK, first}, {AudioType::Star, second}, {AudioType::CLICK, second}};
    asset.InitDic();
    EXPECT_EQ(asset.GetClip(AudioType::CLICK), first);
    EXPECT_EQ(asset.GetClip(AudioType::Star), second);
    Log::StartCapture();
    EXPECT_EQ(asset.GetClip(AudioType::WIN), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Missing audio type :WIN"));
}

TEST_F(AudioManagerTest, NothingPlaysBeforeOnInit) {
    am->PlayMusic(AudioType::BG_MUSIC, true);
    am->PlaySound(AudioType::CLICK);
    am->PlaySound(click, 1);
    am->PlayOnceShot(AudioType::CLICK, 1);
    EXPECT_TRUE(audio->backend().Voices().empty());

    am->OnInit();
    EXPECT_TRUE(am->musicSource->isPlaying()) << "OnInit starts the background music";
    EXPECT_EQ(VoicesOf("music"), 1u);
    am->OnInit();  // once only
    EXPECT_EQ(VoicesOf("music"), 1u);
}

TEST_F(AudioManagerTest, VolumesFollowTheMasterPreference) {
    Prefs::Instance().SetFloat("volunm", 0.5f);
    am->OnInit();
    am->PlaySound(click, 0.8f);
    ASSERT_NE(am->soundSource, nullptr);
    EXPECT_FLOAT_EQ(am->soundSource->volume(), 0.4f);
    EXPECT_EQ(am->soundSource->node().parent(), am->GetNode());
    ASSERT_EQ(VoicesOf("click"), 1u);
    EXPECT_NEAR(audio->backend().Voices().back().volume, 0.4f, 1e-5f);

    am->SetVolunmRateMusic(0.5f);
    EXPECT_FLOAT_EQ(am->musicSource->volume(), 0.25f);
    am->SetVolunmRateMusic(1);
    EXPECT_FLOAT_EQ(am->musicSource->volume(), 0.5f);

    Node* steps = scene->CreateNode("footsteps");
    auto* registered = steps->AddComponent<AudioSource>();
    am->AddAudioSound(registered);
    EXPECT_FLOAT_EQ(registered->volume(), 0.5f);
    am->SetVolunm(0.7f);
    EXPECT_FLOAT_EQ(registered->volume(), 0.7f);
    EXPECT_FLOAT_EQ(am->musicSource->volume(), 0.7f);
    EXPECT_FLOAT_EQ(am->soundSource->volume(), 0.7f);
}

TEST_F(AudioManagerTest, SoundSwitchSilencesOnlyTheManagersSounds) {
    am->OnInit();
    Node* steps = scene->CreateNode("footsteps");
    auto* registered = steps->AddComponent<AudioSource>();
    registered->clip = Tone("steps", 1);
    am->AddAudioSound(registered);

    am->SetSound(false);
    am->PlaySound(AudioType::CLICK);
    am->PlaySound(click, 1);
    am->PlayOnceShot(AudioType::CLICK, 1);
    EXPECT_EQ(VoicesOf("click"), 0u);
    registered->Play();
    EXPECT_TRUE(registered->isPlaying()) << "registered sources ignore the switch";
    EXPECT_TRUE(am->musicSource->isPlaying()) << "music has its own switch";

    am->SetSound(true);
    am->PlayOnceShot(AudioType::CLICK, 1);
    EXPECT_EQ(VoicesOf("click"), 1u);
}

TEST_F(AudioManagerTest, MusicWithoutAClipStopsTheMusic) {
    am->OnInit();
    ASSERT_TRUE(am->musicSource->isPlaying());
    Log::StartCapture();
    am->PlayMusic(AudioType::BG_MUSIC_BackPack, true);
    EXPECT_FALSE(am->musicSource->isPlaying());
    EXPECT_TRUE(Log::CapturedContains("Miss AudioType :BG_MUSIC_BackPack"));

    am->SetMusic(false);
    am->PlayMusic(AudioType::BG_MUSIC, false);
    EXPECT_TRUE(am->musicSource->isPlaying()) << "a muted source keeps playing";
    EXPECT_TRUE(am->musicSource->mute());
    EXPECT_FALSE(am->musicSource->loop);
}

TEST_F(AudioManagerTest, SoundSourcesAreRecycledOnceStopped) {
    am->OnInit();
    auto sources = [this] {
        size_t n = 0;
        for (size_t i = 0; i < am->node().childCount(); ++i)
            n += am->node().child(i)->GetComponent<AudioSource>() != nullptr;
        return n;
    };
    const size_t built = sources();
    EXPECT_GE(built, AudioManager::SOUND_SOURCES) << "built at start, not mid-fight";
    am->PlaySound(click, 1);
    AudioSource* first = am->soundSource;
    am->PlaySound(click, 1);
    EXPECT_NE(first, am->soundSource) << "the first is still playing";
    // Far more sounds than sources, two at a time: the stopped ones come back.
    for (size_t i = 0; i < AudioManager::SOUND_SOURCES; ++i) {
        Run(0.3f);  // the last clicks are over
        am->PlaySound(click, 1);
        am->PlaySound(click, 1);
    }
    EXPECT_EQ(sources(), built);
    EXPECT_EQ(VoicesOf("click"), 2u);
}

// A sound played from a place on the road sits there between the speakers, on a
// pooled source and on the one-shot source alike; a sound from nowhere is centred,
// even on a source that last played from the side.
TEST_F(AudioManagerTest, SoundsFromAPlaceArePannedThereAndOthersCentred) {
    Node* cam = scene->CreateNode("Main Camera");
    cam->AddComponent<Camera>();
    const float edge = 5.4f * 16 / 9;
    am->OnInit();
    auto panOf = [this](const ClipPtr& clip) {
        float pan = 99;
        for (const VoiceInfo& v : audio->backend().Voices())
            if (v.clip == clip->name()) pan = v.pan;  // the newest
        return pan;
    };
    am->PlaySound(click, 1, -edge);
    EXPECT_NEAR(panOf(click), -PAN_WIDTH, 1e-5f);
    am->PlayOnceShot(AudioType::CLICK, 1, edge / 2);
    EXPECT_NEAR(panOf(click), PAN_WIDTH / 2, 1e-5f);
    am->PlayOnceShot(AudioType::CLICK, 1);
    EXPECT_EQ(panOf(click), 0.0f);
    for (int i = 0; i < 3; ++i) scene->Frame(0.1f);  // the pooled source is free again
    am->PlaySound(click, 1);
    EXPECT_EQ(panOf(click), 0.0f);
    EXPECT_EQ(VoicesOf("music"), 1u);
    for (const VoiceInfo& v : audio->backend().Voices()) {
        if (v.clip == "music") {
            EXPECT_EQ(v.pan, 0.0f);
        }
    }
}
