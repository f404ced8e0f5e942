// The real game scene, built as the program builds it, booting headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/load/GameScene.h"
#include "game/ui/Views.h"
#include "support/TempDir.h"

using namespace ll;
namespace fs = std::filesystem;

TEST(BootTest, ManagersComeUpInOrderAndTheFirstRunStoresItsRecords) {
    const test::TempDir tempDir;
    const fs::path& dir = tempDir.path();
    Time::Reset();
    SpriteLibrary::Default().LoadFolder(std::string(ll::SourceContentDir()) + "/sprites");
    LaunchSettings options;
    options.headless = true;
    options.dataDir = dir.string();
    GameBootstrap boot;
    ASSERT_TRUE(boot.Prepare(options, ll::SourceContentDir())) << FormatContentErrors(boot.errors);

    Log::SetEnabled(false);  // the boot routine switches it back on at its end
    Log::StartCapture();
    {
        Scene scene;
        BuildGameScene(scene, boot, options);
        Master* master = Master::Instance();
        AudioManager* audio = AudioManager::Instance();
        UIManager* ui = UIManager::Instance();
        GameManager* gm = GameManager::Instance();
        ASSERT_TRUE(master && audio && ui && gm);
        EXPECT_EQ(scene.FindNode("Temp Instance of GameManager"), nullptr) << "every manager is in the scene";

        int audioAt = -1, uiAt = -1, gmAt = -1, readyAt = -1;
        for (int frame = 1; frame <= 10; ++frame) {
            scene.Frame(1 / 60.f);
            if (audioAt < 0 && audio->isInit) audioAt = frame;
            if (uiAt < 0 && !ui->dicScreens.empty()) uiAt = frame;
            if (gmAt < 0 && gm->GetPlayer()) gmAt = frame;
            if (readyAt < 0 && master->isMasterReady) readyAt = frame;
        }
        ASSERT_GT(audioAt, 0);
        EXPECT_LT(audioAt, uiAt) << "audio before the views";
        EXPECT_LT(uiAt, gmAt) << "the views before the game controller";
        EXPECT_EQ(gmAt, readyAt);
        EXPECT_TRUE(Log::IsEnabled());
        EXPECT_TRUE(ui->GetScreen<ScreenHome>()->isShowing);
        EXPECT_FALSE(Log::CapturedContains("Invalid screen"));
        EXPECT_FALSE(Log::CapturedContains("a temporary one is created"));

        // First run: the level and currency records at once, the others at quit.
        EXPECT_TRUE(fs::exists(dir / "DataLevel.json"));
        EXPECT_TRUE(fs::exists(dir / "DataCurrency.json"));
        EXPECT_FALSE(fs::exists(dir / "DataUser.json"));
        EXPECT_FALSE(fs::exists(dir / "DataPlayer.json"));
        std::string level = test::ReadText(dir / "DataLevel.json");
        EXPECT_NE(level.find("\"currentLevel\": 1"), std::string::npos) << level;
        EXPECT_NE(level.find("\"highestLevel\": 0"), std::string::npos) << level;

        scene.ApplicationQuit();
    }
    Log::StopCapture();
    std::string player = test::ReadText(dir / "DataPlayer.json");
    for (const char* w : {"\"wp1\": \"AKM\"", "\"wp2\": \"GLOCK_17\"", "\"wpMelee\": \"KNIFE\""})
        EXPECT_NE(player.find(w), std::string::npos) << player;
    EXPECT_TRUE(fs::exists(dir / "DataUser.json"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
    Prefs::Instance().Open("");
}
