// The bot's skills in the real game scene: the expert is the bot as it always
// played, a novice's hand and eye cost it shots, and a seed repeats a run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/bot/AutoPlayer.h"
#include "game/load/GameScene.h"
#include "support/GameBoot.h"

namespace ll::test {
namespace {

constexpr int SKILL_FRAME_LIMIT = 60 * 300;

class BotSkillGame : public ::testing::Test {
  protected:
    void TearDown() override {
        Prefs::Instance().Open("");
        Input::Reset();
    }

    // Plays `level` once on a fresh data folder with the shipped skill `skill`
    // ("" leaves the bot as it is made); the level's line.
    std::string Play(int level, const std::string& skill, uint64_t seed) {
        TempDir dir;
        LaunchSettings options;
        options.level = level;
        options.dataDir = dir.str();
        GameBootstrap boot;
        EXPECT_TRUE(PrepareGame(boot, options, seed));
        std::vector<std::string> lines;
        bool finished = false;
        Log::SetMinLevel(LogLevel::Error);
        {
            Scene scene;
            BuildGameScene(scene, boot, options);
            auto* bot = scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
            bot->settings.firstLevel = bot->settings.lastLevel = level;
            bot->settings.maxAttempts = 1;
            if (!skill.empty()) {
                const BotSkill* s = boot.content.botSkills.Find(skill);
                EXPECT_NE(s, nullptr) << skill;
                if (s) bot->SetSkill(*s);
            }
            bot->onLine = [&](const std::string& line) { lines.push_back(line); };
            bot->onFinished = [&] { finished = true; };
            for (int f = 0; f < SKILL_FRAME_LIMIT && !finished; ++f) scene.Frame(1 / 60.f);
            scene.ApplicationQuit();
        }
        Log::SetMinLevel(LogLevel::Info);
        EXPECT_TRUE(finished);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? std::string() : lines[0];
    }
};

TEST_F(BotSkillGame, ExpertPlaysExactlyAsTheBotAlwaysHas) {
    // Level 5 has a boss: the retreats, the rocks and the reloads all come into it.
    const std::string plain = Play(5, "", 3);
    EXPECT_EQ(Play(5, "expert", 3), plain);
    EXPECT_NE(plain.find("\"result\":\"win\""), std::string::npos) << plain;
}

TEST_F(BotSkillGame, NoviceNeedsMoreShotsPerKillAndRepeatsOnItsSeed) {
    auto shotsPerKill = [](const std::string& line) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object()) << line;
        const double kills = j.value("zombiesKilled", 0);
        EXPECT_GT(kills, 0) << line;
        return kills > 0 ? j.value("shotsFired", 0) / kills : 0;
    };
    const std::string expert = Play(1, "expert", 11);
    const std::string novice = Play(1, "novice", 11);
    EXPECT_GT(shotsPerKill(novice), 1.2 * shotsPerKill(expert)) << novice << "\n" << expert;
    // The bot's rolls follow the game's seed.
    EXPECT_EQ(Play(1, "novice", 11), novice);
}

}  // namespace
}  // namespace ll::test
