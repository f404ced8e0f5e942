// The bot plays level 1 in the real game scene, headless, from a fresh data
// folder, and the records it leaves are those of a first win.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Prefs.h"
#include "game/bot/AutoPlayer.h"
#include "game/load/GameScene.h"

using namespace ll;
namespace fs = std::filesystem;

namespace {

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
}

constexpr int FRAME_LIMIT = 60 * 240;  // four game minutes; level 1 takes well under one

}  // namespace

TEST(AutoplayGame, WinsLevelOneFromAFreshDataFolderAndLeavesTheFirstWinsRecords) {
    const fs::path dir = fs::temp_directory_path() / ("ll_autoplay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Time::Reset();
    Input::Reset();
    Random::Seed(1);
    const std::string content = LL_SOURCE_CONTENT_DIR;
    SpriteLibrary::Default().LoadFolder(content + "/sprites");
    AnimationBindings::setSprite = [](Node& node, const std::string& name) {
        if (auto* r = node.GetComponent<SpriteRenderer>()) r->SetSprite(name);
    };
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.level = 1;
    options.dataDir = dir.string();
    GameBootstrap boot;
    ASSERT_TRUE(boot.Prepare(options, content)) << FormatContentErrors(boot.errors);

    std::vector<std::string> lines;
    bool finished = false;
    int frames = 0;
    Log::SetMinLevel(LogLevel::Error);
    {
        Scene scene;
        BuildGameScene(scene, boot, options);
        auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
        bot->settings.firstLevel = bot->settings.lastLevel = 1;
        bot->onLine = [&](const std::string& line) { lines.push_back(line); };
        bot->onFinished = [&] { finished = true; };
        for (; frames < FRAME_LIMIT && !finished; ++frames) scene.Frame(1 / 60.f);
        scene.ApplicationQuit();
    }
    Log::SetMinLevel(LogLevel::Info);

    ASSERT_TRUE(finished) << "the bot was still playing after " << frames << " frames";
    ASSERT_EQ(lines.size(), 1u);
    nlohmann::json run = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(run.is_object()) << lines[0];
    EXPECT_EQ(run["level"], 1);
    EXPECT_EQ(run["result"], "win") << lines[0];
    EXPECT_EQ(run["attempts"], 1) << lines[0];
    EXPECT_GT(run["wavesCleared"].get<int>(), 0);
    EXPECT_EQ(run["zombiesKilled"], run["zombiesSpawned"]) << "a won level leaves nobody alive";
    EXPECT_GT(run["shotsFired"].get<int>(), 0) << "the kills came from the guns";
    EXPECT_GT(run["hpLeft"].get<double>(), 0);

    nlohmann::json level = ReadJson(dir / "DataLevel.json");
    EXPECT_EQ(level["currentLevel"], 2) << level.dump();
    EXPECT_EQ(level["highestLevel"], 1) << level.dump();
    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    EXPECT_EQ(prefs["int"]["rate"], 1) << prefs.dump();

    Prefs::Instance().Open("");
    Input::Reset();
    fs::remove_all(dir);
}
