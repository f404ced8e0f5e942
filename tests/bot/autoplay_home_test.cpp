// The bot's way from the home screen, as a player takes it: continue, the
// armory's second-gun lesson pressed through, start, and the current level.
#include "bot/autoplay_fixture.h"

namespace ll::test {
namespace {

constexpr int FRAME_LIMIT = 60 * 300;

TEST_F(AutoplayGame, FromHomeAfterTheTutorialItPassesTheArmoryLessonAndWinsTheLevel) {
    // The records the first-run tutorial leaves: passed, a pistol, the bat owned.
    WriteJson(dir / "prefs.json", {{"float", nlohmann::json::object()},
                                   {"int", {{"passTutorial", 1}}},
                                   {"string", nlohmann::json::object()}});
    WriteJson(dir / "DataPlayer.json",
              {{"newWpList", {"BASE_BALL_BAT"}},
               {"unlockWPList", {"AKM", "DESERT", "GLOCK_17", "KNIFE", "Bomb", "BASE_BALL_BAT"}},
               {"wp1", "DESERT"},
               {"wp1Cached", "DESERT"},
               {"wp2", "None"},
               {"wpMelee", "KNIFE"},
               {"wpTestList", nlohmann::json::array()}});
    Run(0, FRAME_LIMIT);
    WonLine(1);

    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    EXPECT_EQ(prefs["int"]["passTutUse2rdWp"], 1) << prefs.dump();
    nlohmann::json player = ReadJson(dir / "DataPlayer.json");
    EXPECT_EQ(player["wp1"], "DESERT") << player.dump();
    EXPECT_NE(player["wp2"], "None") << "the lesson's gun fills the second slot";
    EXPECT_NE(player["wp2"], "DESERT");
    nlohmann::json level = ReadJson(dir / "DataLevel.json");
    EXPECT_EQ(level["currentLevel"], 2) << level.dump();
}

}  // namespace
}  // namespace ll::test
