// The bot's way from the home screen on a fresh data folder, as a player takes
// it: play, the first-run tutorial through its prompts, its popups and the way
// home, continue, the armory's second-gun lesson, start, and level 1.
#include <algorithm>

#include "bot/autoplay_fixture.h"

namespace ll::test {
namespace {

constexpr int HOME_FRAME_LIMIT = 60 * 400;

TEST_F(AutoplayGame, FromAFreshHomeScreenItPassesBothTutorialsAndWinsLevelOne) {
    Run(0, HOME_FRAME_LIMIT);
    WonLine(1);

    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    EXPECT_EQ(prefs["int"]["passTutorial"], 1) << prefs.dump();
    EXPECT_EQ(prefs["int"]["passTutUse2rdWp"], 1) << prefs.dump();
    EXPECT_EQ(prefs["int"]["rate"], 1) << prefs.dump();

    nlohmann::json player = ReadJson(dir / "DataPlayer.json");
    EXPECT_EQ(player["wp1"], "DESERT") << "the tutorial's pistol; " << player.dump();
    const std::string second = player.value("wp2", "");
    EXPECT_NE(second, "None") << "the lesson's gun fills the second slot";
    EXPECT_NE(second, "DESERT");
    const auto& unlocked = player["unlockWPList"];
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), second), unlocked.end())
        << "the lesson equips an owned gun";
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "BASE_BALL_BAT"), unlocked.end()) << player.dump();

    nlohmann::json level = ReadJson(dir / "DataLevel.json");
    EXPECT_EQ(level["currentLevel"], 2) << level.dump();
}

}  // namespace
}  // namespace ll::test
