#pragma once
// The bot in the real game scene, headless, on a data folder of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "game/bot/AutoPlayer.h"
#include "game/load/GameScene.h"
#include "support/GameBoot.h"

namespace ll::test {

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
}

inline void WriteJson(const std::filesystem::path& p, const nlohmann::json& j) {
    std::ofstream(p) << j.dump(2);
}

class AutoplayGame : public ::testing::Test {
  protected:
    void TearDown() override {
        Prefs::Instance().Open("");
        Input::Reset();
    }

    // Boots the game scene on `dir` with the bot in it and runs frames until
    // the bot is done or `frameLimit` frames have passed. `level` 0 leaves the
    // bot to start from the home screen.
    void Run(int level, int frameLimit) {
        LaunchSettings options;
        options.level = level;
        options.dataDir = dir.str();
        GameBootstrap boot;
        ASSERT_TRUE(PrepareGame(boot, options, 1));

        Log::SetMinLevel(LogLevel::Error);
        {
            Scene scene;
            BuildGameScene(scene, boot, options);
            auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
            bot->settings.firstLevel = bot->settings.lastLevel = level;
            bot->settings.input = input;
            bot->onLine = [&](const std::string& line) { lines.push_back(line); };
            bot->onFinished = [&] { finished = true; };
            for (; frames < frameLimit && !finished; ++frames) {
                scene.Frame(1 / 60.f);
                if (eachFrame) eachFrame();
            }
            scene.ApplicationQuit();
        }
        Log::SetMinLevel(LogLevel::Info);
    }

    // The one level line the run printed, checked to be a first-try win.
    nlohmann::json WonLine(int level) {
        EXPECT_TRUE(finished) << "the bot was still playing after " << frames << " frames";
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty()) return {};
        nlohmann::json run = nlohmann::json::parse(lines[0], nullptr, false);
        EXPECT_TRUE(run.is_object()) << lines[0];
        EXPECT_EQ(run["level"], level);
        EXPECT_EQ(run["result"], "win") << lines[0];
        EXPECT_EQ(run["attempts"], 1) << lines[0];
        return run;
    }

    BotInput input = BotInput::Touch;
    std::function<void()> eachFrame;  // after every frame, to watch the run
    const TempDir dir;
    std::vector<std::string> lines;
    bool finished = false;
    int frames = 0;
};

}  // namespace ll::test
