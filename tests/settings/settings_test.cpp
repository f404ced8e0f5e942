#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/services/Haptics.h"
#include "engine/ui/UISystem.h"
#include "game/data/DataUser.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/InGameHud.h"
#include "game/ui/PopupSetting.h"
#include "gameflow/FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

struct CountingHaptics : Haptics {
    int pulses = 0;
    void Pulse(HapticImpact) override { ++pulses; }
};

// The rating prompt as far as the settings see it: it is shown or not.
struct ShownRate : RateUs {
    int shows = 0;
    std::string GetName() const override { return "RateUs"; }
    void Start() override {}
    void OnShow() override {
        ++shows;
        PopupBase::OnShow();
    }
};

constexpr const char* SETTINGS_PLAYER = "st_player";

// The real home screen, in-game HUD and settings popup on a canvas that fills
// a 1920 x 1080 window, with the game controller and a player, booted in the
// game's order; fingers go through the real input path. Restart quits and
// boots again on the same data folder.
class SettingsTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        Haptics::Install(&haptics);
        RegisterTestTemplates();
        TemplateRegistry::Default().Register(SETTINGS_PLAYER,
                                             [](Scene& s) { return BuildHealthPlayer(s, SETTINGS_PLAYER); });
        Boot();
    }
    void TearDown() override {
        Haptics::Install(nullptr);
        Time::timeScale = 1;
        Input::Reset();
        FlowTest::TearDown();
    }

    void Restart() {
        Relaunch();
        Boot();
    }

    void Boot() {
        Input::Reset();
        Input::SetViewport(Viewport::Fit(1920, 1080));
        InputSystem::Of(*scene);
        UISystem::Of(*scene);
        auto maps = std::make_shared<MapAsset>();
        maps->dataList = {{1, "gf_map_a", SETTINGS_PLAYER}};
        data = DataManager::Create(*scene, {TestArmory(), TestLevels(), maps});
        scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        am = AddAudioManager(*scene,
                             {{AudioType::BG_MUSIC, Tone("bg", 3)}, {AudioType::CLICK, Tone("click", 0.3f)}});

        Node* canvas = AddCanvas(*scene);
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        BuildHomeViews(*scene, canvas, ui);
        hud = BuildScreenInGame(*scene, canvas);
        ui->arrScreens.push_back(hud);
        BuildSettingViews(*scene, canvas, ui);
        rate = ll::AddView<ShownRate>(*scene, canvas, "RateUs", ui);

        gm = GameManager::CreateWithManagers(*scene);
        gm->node().SetActive(true);

        ui->OnInit();
        gm->OnInit();
        home = ui->GetScreen<ScreenHome>();
        settings = ui->GetPopup<PopupSetting>();
        ASSERT_TRUE(home && settings);
        ASSERT_NE(gm->GetPlayer(), nullptr);
        Run(0.5f);
    }

    DataUser* user() const { return data->GetData<DataUser>(); }
    Node* Find(Component* view, const char* name) const { return view->node().FindDeep(name); }

    // Clicks started and not ended, paused ones included (a paused click
    // resumes when sound comes back); the clip is long enough to outlast a tap.
    size_t Clicks() const {
        size_t n = 0;
        for (const VoiceInfo& v : audio->backend().Voices())
            if (v.clip == "click") ++n;
        return n;
    }
    // Lets earlier clicks end, so the next count is of one press alone.
    void Quiet() { Run(0.5f); }

    CountingHaptics haptics;
    DataManager* data = nullptr;
    AudioManager* am = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
    ScreenHome* home = nullptr;
    ScreenInGame* hud = nullptr;
    PopupSetting* settings = nullptr;
    ShownRate* rate = nullptr;
};

}  // namespace

// --- Reading the record ---

TEST_F(SettingsTest, SwitchesComeFromTheRecordAtStartAndTheImagesShowThem) {
    struct Case {
        bool music, vibration;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", vibration " << c.vibration);
        user()->SetMusic(c.music);
        user()->SetVibration(c.vibration);
        Restart();

        EXPECT_EQ(settings->dataUser, user());
        EXPECT_EQ(settings->isMusic, c.music);
        EXPECT_EQ(settings->isVibrate, c.vibration);
        ASSERT_TRUE(settings->imgMusic && settings->imgVibrate);
        EXPECT_EQ(settings->imgMusic->sprite(), c.music ? settings->musicOn : settings->musicOff);
        EXPECT_EQ(settings->imgVibrate->sprite(), c.vibration ? settings->viBrateOn : settings->viBrateOff);
        EXPECT_NE(settings->musicOn, settings->musicOff) << "the two looks differ";
        // The audio manager starts as the music switch says, sounds included.
        EXPECT_EQ(am->isMusicOn, c.music);
        EXPECT_EQ(am->isSoundOn, c.music);
        EXPECT_EQ(am->musicSource->mute(), !c.music);
        EXPECT_FALSE(Shown(settings)) << "the popup starts hidden";
    }
}

TEST_F(SettingsTest, StartsWithBothSwitchesOnForANewPlayer) {
    EXPECT_TRUE(settings->isMusic);
    EXPECT_TRUE(settings->isVibrate);
    EXPECT_TRUE(am->isSoundOn);
    EXPECT_FALSE(am->musicSource->mute());
}

// --- Music ---

TEST_F(SettingsTest, MusicPressSwitchesMusicAndSoundTogetherAndStoresOnlyTheMusicFlag) {
    ui->ShowPopup<PopupSetting>();
    Run(0.4f);
    Node* row = Find(settings, "BtnMusic");

    Quiet();
    Tap(row);
    EXPECT_FALSE(settings->isMusic);
    EXPECT_FALSE(am->isMusicOn);
    EXPECT_FALSE(am->isSoundOn);
    EXPECT_TRUE(am->musicSource->mute());
    EXPECT_EQ(settings->imgMusic->sprite(), settings->musicOff);
    EXPECT_EQ(Clicks(), 0u) << "the press that turns sound off is not heard";
    EXPECT_FALSE(user()->HasMusic());
    EXPECT_TRUE(user()->HasSound()) << "the record's sound flag is not this popup's";

    // Other sounds stay silent too while music is off.
    Quiet();
    Tap(Find(settings, "BtnVibrate"));
    EXPECT_EQ(Clicks(), 0u);
    Tap(Find(settings, "BtnVibrate"));

    Quiet();
    Tap(row);
    EXPECT_TRUE(settings->isMusic);
    EXPECT_TRUE(am->isMusicOn);
    EXPECT_TRUE(am->isSoundOn);
    EXPECT_FALSE(am->musicSource->mute());
    EXPECT_EQ(settings->imgMusic->sprite(), settings->musicOn);
    EXPECT_EQ(Clicks(), 1u) << "the press that turns sound on is heard";
    EXPECT_TRUE(user()->HasMusic());
    EXPECT_TRUE(user()->HasSound());
}

TEST_F(SettingsTest, SwitchesSurviveARestart) {
    settings->OnBtnMusicClick();
    settings->OnBtnVibrateClick();
    // Killed without a save at quit: the setters stored already.
    scene.reset();
    Restart();
    EXPECT_FALSE(settings->isMusic);
    EXPECT_FALSE(settings->isVibrate);
    EXPECT_TRUE(am->musicSource->mute());
    EXPECT_FALSE(am->isSoundOn);
}

// --- Vibration ---

TEST_F(SettingsTest, VibrationSwitchIsStoredAndGatesTheHitPulse) {
    gm->levelManager->SetLevel(1);
    gm->StartLevel();
    PlayerHealth* health = gm->GetPlayer()->GetCom<PlayerHealth>();
    ASSERT_NE(health, nullptr);

    health->TakeDame(1);
    EXPECT_EQ(haptics.pulses, 1) << "vibration is on for a new player";

    Quiet();
    settings->OnBtnVibrateClick();
    EXPECT_FALSE(settings->isVibrate);
    EXPECT_FALSE(user()->HasVibration());
    EXPECT_EQ(settings->imgVibrate->sprite(), settings->viBrateOff);
    EXPECT_EQ(Clicks(), 1u);
    health->TakeDame(1);
    health->TakeDame(1);
    EXPECT_EQ(haptics.pulses, 1) << "no pulse while vibration is off";
    EXPECT_FLOAT_EQ(health->currentHp, health->maxHp - 3) << "the hits themselves still count";

    settings->OnBtnVibrateClick();
    EXPECT_TRUE(user()->HasVibration());
    EXPECT_EQ(settings->imgVibrate->sprite(), settings->viBrateOn);
    health->TakeDame(1);
    EXPECT_EQ(haptics.pulses, 2);
}

// --- Opening and closing ---

TEST_F(SettingsTest, HomeGearOpensTheSettingsAndTheCrossClosesThem) {
    Node* gear = Find(home, "BtnSetting");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(home->btnSetting, gear->GetComponent<Button>());
    Quiet();
    Tap(gear);
    EXPECT_TRUE(Shown(settings));
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(home->isShowing) << "the home screen stays under the popup";
    Run(0.4f);

    Node* close = settings->btnClose ? settings->btnClose->GetNode() : nullptr;
    ASSERT_NE(close, nullptr);
    EXPECT_NE(close->name().find("Close"), std::string::npos) << "named so the bot can find it";
    Quiet();
    Tap(close);
    EXPECT_FALSE(Shown(settings));
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(SettingsTest, RateUsButtonOpensTheRatingOverTheSettings) {
    Tap(Find(home, "BtnSetting"));
    Run(0.4f);
    Quiet();
    Tap(Find(settings, "BtnRateUs"));
    EXPECT_EQ(rate->shows, 1);
    EXPECT_TRUE(Shown(rate));
    EXPECT_TRUE(Shown(settings));
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(SettingsTest, SettingsFromThePausePanelKeepTheGamePausedAndCloseBackToIt) {
    ui->HideScreen<ScreenHome>();
    ui->ShowScreen<ScreenInGame>();
    gm->levelManager->SetLevel(1);
    gm->StartLevel();
    Run(0.4f);
    Tap(Find(hud, "BtnPause"));
    ASSERT_EQ(Time::timeScale, 0);
    ASSERT_TRUE(hud->canvasPause->blocksRaycasts);

    Node* gear = Find(hud, "PausePanel")->FindDeep("BtnSetting");
    Tap(gear);
    EXPECT_TRUE(Shown(settings));
    Run(0.4f);
    EXPECT_EQ(Time::timeScale, 0) << "still paused under the settings";
    // Switching while paused changes nothing about the pause.
    Tap(Find(settings, "BtnMusic"));
    Tap(Find(settings, "BtnMusic"));
    EXPECT_EQ(Time::timeScale, 0);

    Tap(settings->btnClose->GetNode());
    Run(0.2f);
    EXPECT_FALSE(Shown(settings));
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(hud->canvasPause->blocksRaycasts) << "back on the pause panel";
    EXPECT_EQ(hud->canvasPause->alpha, 1);

    Tap(Find(hud, "BtnResume"));
    EXPECT_EQ(Time::timeScale, 1) << "the pause panel still works";
}

// --- Without a layout ---

TEST_F(SettingsTest, APopupWithoutLayoutStillSwitches) {
    auto* bare = ll::AddView<PopupSetting>(*scene, nullptr, "BarePopupSetting", nullptr);
    bare->OnInit();
    bare->OnBtnMusicClick();
    bare->OnBtnVibrateClick();
    bare->OnBtnRateUsClick();
    bare->OnBtnClose();
    EXPECT_FALSE(user()->HasMusic());
    EXPECT_FALSE(user()->HasVibration());
    EXPECT_FALSE(am->isSoundOn);
}
