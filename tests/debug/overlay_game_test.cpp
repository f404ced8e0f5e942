// The read-outs and the cheat controls in the real game scene, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UIRect.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/WeaponAsset.h"
#include "game/debug/CheatUi.h"
#include "game/debug/FPSDisplay.h"
#include "game/debug/RenderStatsScript.h"
#include "game/framework/Cheat.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/level/Spawner.h"
#include "game/load/GameScene.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"

namespace ll::test {

// Boots level 3 with the cheat switch on or off and keeps pointers into the running scene. They
// are null until Start has run, so a test calls Start before Tap or Health. Ready fetches the game
// objects while the level comes up, and Start looks up the read-outs once it is there.
class OverlayGame : public GameSceneTest {
  public:
    // A failed ASSERT returns from Start alone, not from the test that called it. cheatUi goes
    // unchecked because it is null when cheat is false; a test that needs it asserts it itself.
    void Start(bool cheat) {
        ASSERT_TRUE(StartLevel(
            3, [this] { return Ready(); }, cheat))
            << "the level did not start";
        Frames(60);  // past the first-frame fades
        stats = scene->FindObjectOfType<RenderStatsScript>(true);
        fps = scene->FindObjectOfType<FPSDisplay>(true);
        cheatUi = scene->FindObjectOfType<CheatUi>(true);
        ASSERT_NE(stats, nullptr);
        ASSERT_NE(fps, nullptr);
    }
    void TearDown() override {
        // The switch is static and outlives the scene, so it is cleared here to keep a cheat run
        // from reaching the next test.
        Cheat::isOn = false;
        GameSceneTest::TearDown();
    }
    // StartLevel gets this as its condition. The player is reached through the game manager and
    // the HUD through the UI manager, so a missing manager leaves what hangs on it null and the
    // answer false. The pointers are fetched again on each call, and the tests use those of the
    // last one.
    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        player = gm ? gm->GetPlayer() : nullptr;
        ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        hud = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        return hud && player && player->isActive && hud->IsTopView();
    }
    // A finger on the centre of a HUD control, as a player would press it.
    bool touchSeen = false;
    // The two corners are averaged in canvas units, so (100, 40) and (300, 80) give (200, 60),
    // which is then mapped to the window. The press is held for two frames, and two more follow
    // its release. touchSeen is set here and not reset, so one check at the end of a test covers
    // the taps before it.
    void Tap(const char* name) {
        Node* n = hud->node().FindDeep(name);
        ASSERT_NE(n, nullptr) << name;
        auto* rect = n->GetComponent<UIRect>();
        rect->Refresh();
        const Vec2 at = Input::viewport().CanvasToWindow((rect->CanvasMin() + rect->CanvasMax()) * 0.5f);
        auto* input = player->GetCom<PlayerInput>();
        Input::InjectPointerDown(9, at);
        Frame();
        // The flag is read after each of the two held frames, since a press that got through to
        // the player could show in either.
        if (input && input->touchDown) touchSeen = true;
        Frame();
        if (input && input->touchDown) touchSeen = true;
        // The id matches the press, so that finger is lifted and the next Tap starts with a new
        // one.
        Input::InjectPointerUp(9, at);
        Frames(2);
    }
    PlayerHealth* Health() const { return player->GetCom<PlayerHealth>(); }

    GameManager* gm = nullptr;
    Player* player = nullptr;
    UIManager* ui = nullptr;
    ScreenInGame* hud = nullptr;
    RenderStatsScript* stats = nullptr;
    FPSDisplay* fps = nullptr;
    CheatUi* cheatUi = nullptr;
};

TEST_F(OverlayGame, TheShippedGameShowsNoOverlaysAndNoCheats) {
    Start(false);
    EXPECT_FALSE(stats->enabled());
    EXPECT_FALSE(fps->enabled());
    EXPECT_TRUE(stats->statsText.empty()) << "it never ran";
    // Both the component and its button are absent: without the switch the cheat controls are not
    // in the scene at all, rather than hidden in it.
    EXPECT_EQ(cheatUi, nullptr);
    EXPECT_EQ(hud->node().FindDeep("BtnCheat"), nullptr);
    TapKey(Key::F3);  // the window's physics view, not an overlay
    EXPECT_FALSE(stats->enabled());
    EXPECT_FALSE(fps->enabled());
}

// After each F2 press the frame rate line is checked too, so a key that moved both read-outs would
// fail.
TEST_F(OverlayGame, F2TogglesTheStatisticsAndF4TheFrameRateLine) {
    Start(false);
    TapKey(Key::F2);
    ASSERT_TRUE(stats->IsActiveAndEnabled());
    EXPECT_FALSE(fps->enabled());
    EXPECT_TRUE(stats->drawCallsRecorder.Valid());
    // A search from position 0 with rfind can match only at the very start, so the result is 0
    // when the text begins with the label and npos when it stands further in.
    EXPECT_EQ(stats->statsText.rfind("Frame Time: ", 0), 0u) << stats->statsText;
    EXPECT_NE(stats->statsText.find("\nFPS: "), std::string::npos);
    EXPECT_GT(stats->deltaTime, 0);
    TapKey(Key::F4);
    EXPECT_TRUE(fps->IsActiveAndEnabled());
    EXPECT_GT(fps->deltaTime, 0);
    TapKey(Key::F2);
    EXPECT_FALSE(stats->enabled());
    EXPECT_FALSE(stats->drawCallsRecorder.Valid()) << "disabled: the recorders go";
    EXPECT_TRUE(fps->enabled());
    TapKey(Key::F4);
    EXPECT_FALSE(fps->enabled());
}

TEST_F(OverlayGame, CheatButtonHidesAndShowsItsControls) {
    Start(true);
    ASSERT_NE(cheatUi, nullptr);
    // The count is pinned so that the loops below cannot pass on an empty list.
    ASSERT_EQ(cheatUi->uiList.size(), 3u);
    for (Node* n : cheatUi->uiList) EXPECT_TRUE(n->activeInHierarchy());
    Tap("BtnCheat");
    EXPECT_FALSE(cheatUi->isShow);
    for (Node* n : cheatUi->uiList) EXPECT_FALSE(n->activeInHierarchy());
    Tap("BtnCheat");
    EXPECT_TRUE(cheatUi->isShow);
    for (Node* n : cheatUi->uiList) EXPECT_TRUE(n->activeInHierarchy());
    EXPECT_FALSE(touchSeen) << "a press on a cheat button reached the touch area";
}

// The same press is tried with the button in reach, hidden, and under the pause card. Health
// stands at 30 each time, so a heal would show.
TEST_F(OverlayGame, FullHealthHealsOnlyWhereItsButtonCanBePressed) {
    Start(true);
    Health()->SetCurrentHp(30);
    Tap("BtnFullHealth");
    EXPECT_FLOAT_EQ(Health()->currentHp, Health()->maxHp);
    EXPECT_FALSE(touchSeen) << "a press on a cheat button reached the touch area";
    // Hidden by the cheat button: a press there is the road's, not the cheat's.
    Health()->SetCurrentHp(30);
    Tap("BtnCheat");
    Tap("BtnFullHealth");
    EXPECT_FLOAT_EQ(Health()->currentHp, 30);
    // Shows the controls again, so that in the last part only the pause card stands between the
    // press and the button.
    Tap("BtnCheat");
    // Under the pause card it is covered like the rest of the HUD.
    Tap("BtnPause");
    Frames(60);
    ASSERT_EQ(Time::timeScale, 0) << "the pause card is up";
    Tap("BtnFullHealth");
    EXPECT_FLOAT_EQ(Health()->currentHp, 30);
}

TEST_F(OverlayGame, WinWaveEndsTheWaveOnTheRoad) {
    Start(true);
    Spawner* sp = gm->spawner;
    // Waits at most 1200 frames, twenty seconds at sixty a second, and stops at the first arrival.
    // The button needs living zombies for its effect to show.
    for (int i = 0; i < 1200 && sp->zombieList.empty(); ++i) Frame();
    ASSERT_FALSE(sp->zombieList.empty()) << "no zombie came";
    // With a single wave there would be no next one for waveIndex to move to.
    ASSERT_GT(sp->WaveCount(), 1);
    // These figures are taken before the tap, because winning the wave changes all three.
    const int wave = sp->waveIndex;
    const int killed = sp->killedCount;
    const size_t living = sp->zombieList.size();
    Tap("BtnWinWave");
    EXPECT_TRUE(sp->zombieList.empty());
    EXPECT_FALSE(sp->isSpawning);
    // Zombies still on the road count as killed: 2 killed and 3 living before the tap make 5 after
    // it.
    EXPECT_EQ(sp->killedCount, killed + static_cast<int>(living));
    EXPECT_EQ(sp->waveIndex, wave + 1) << "the next wave is announced";
    // The rest of the won wave never arrives; the next one does.
    Frames(static_cast<int>(Spawner::WAVE_BREAK * 60) - 30);
    // The wait stops 30 frames short of the break, so a break of 3 would mean 180 - 30 = 150
    // frames. The next wave is not due yet, and an empty road shows that nothing of the won one
    // came in.
    EXPECT_TRUE(sp->zombieList.empty());
    EXPECT_EQ(gm->State(), LevelState::Playing);
}

// Ownership is checked in the saved list, through IsUnlock with the cheat switch off, and by the
// presence of the record's file.
TEST_F(OverlayGame, UnlockAllStoresEveryWeapon) {
    Start(true);
    DataManager* dm = DataManager::Instance();
    DataPlayer* dp = dm->GetData<DataPlayer>();
    const WeaponAsset* weapons = dm->GetAsset<WeaponAsset>();
    ASSERT_TRUE(dp && weapons);
    Tap("BtnUnlockAll");
    const auto& owned = dp->DataSave().unlockWPList;
    for (const WeaponConfig& w : weapons->dataList) {
        if (w.weaponType == WeaponType::None) continue;
        EXPECT_NE(std::find(owned.begin(), owned.end(), w.weaponType), owned.end())
            << static_cast<int>(w.weaponType);
    }
    // Stored, so they stay owned without the cheat switch.
    Cheat::isOn = false;
    for (const WeaponConfig& w : weapons->dataList) {
        if (w.weaponType == WeaponType::None) continue;
        EXPECT_TRUE(dp->IsUnlock(w.weaponType)) << static_cast<int>(w.weaponType);
    }
    EXPECT_TRUE(std::filesystem::exists(*dir / "DataPlayer.json"));
}

// Keeps what the statistics block says in the last frame of a run.
class StatsProbe : public Component {
  public:
    // Has to be set before the first frame, as LateUpdate writes through it unchecked, and the
    // string has to outlive the scene.
    std::string* seen = nullptr;
    // The text is copied out while the scene is alive, since the test reads it after the app is
    // gone.
    void LateUpdate() override {
        if (auto* s = scene().FindObjectOfType<RenderStatsScript>(true)) *seen = s->statsText;
    }
};

// A headless capture with the read-outs on shows the figures of a drawn
// frame, not the empty counters of the frames headless runs skip drawing.
TEST(OverlayCapture, HeadlessCaptureShowsTheStatisticsOfADrawnFrame) {
    TempDir dir;
    AppConfig config;
    config.headless = true;
    config.frames = 20;
    config.width = 640;
    config.height = 360;
    config.drawFrameBeforeCapture = true;  // as the command line asks with a read-out on
    config.capture = (dir / "shot.png").string();
    LaunchSettings options;
    options.headless = true;
    options.statsOverlay = true;
    options.dataDir = (dir / "data").string();
    Log::SetMinLevel(LogLevel::Error);
    std::string seen;
    {
        // The app and the bootstrap live in this inner block, so both are destroyed before the
        // checks run. The string is declared outside it and survives them.
        App app;
        ASSERT_TRUE(app.Init(config));
        GameBootstrap boot;
        ASSERT_TRUE(boot.Prepare(options, app.ContentDir()));
        EXPECT_EQ(app.Run([&](Scene& scene, App&) {
            BuildGameScene(scene, boot, options);
            scene.CreateNode("Probe")->AddComponent<StatsProbe>()->seen = &seen;
        }),
                  0);
    }
    ResetAfterGame();
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    const size_t at = seen.find("Draw Calls: ");
    ASSERT_NE(at, std::string::npos) << seen;
    // The label is 12 characters long, so parsing starts at the figure and stops at the first
    // character that is no digit: "Draw Calls: 34" gives 34.
    EXPECT_GT(std::stoi(seen.substr(at + 12)), 0) << seen;
    const size_t mem = seen.find("System Memory: ");
    ASSERT_NE(mem, std::string::npos) << seen;
    // The same with a label of 15 characters; parsing stops before the unit.
    EXPECT_GT(std::stoi(seen.substr(mem + 15)), 0) << seen;
}

}  // namespace ll::test
