// The bot plays level 1 in the real game scene, headless, from a fresh data
// folder, and the records it leaves are those of a first win.
#include "bot/autoplay_fixture.h"

namespace ll::test {
namespace {

constexpr int FRAME_LIMIT = 60 * 240;  // four game minutes; level 1 takes well under one

TEST_F(AutoplayGame, WinsLevelOneFromAFreshDataFolderAndLeavesTheFirstWinsRecords) {
    Run(1, FRAME_LIMIT);
    nlohmann::json run = WonLine(1);
    EXPECT_GT(run["wavesCleared"].get<int>(), 0);
    EXPECT_EQ(run["zombiesKilled"], run["zombiesSpawned"]) << "a won level leaves nobody alive";
    EXPECT_GT(run["shotsFired"].get<int>(), 0) << "the kills came from the guns";
    EXPECT_GT(run["hpLeft"].get<double>(), 0);

    nlohmann::json level = ReadJson(dir / "DataLevel.json");
    EXPECT_EQ(level["currentLevel"], 2) << level.dump();
    EXPECT_EQ(level["highestLevel"], 1) << level.dump();
    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    EXPECT_EQ(prefs["int"]["rate"], 1) << prefs.dump();
}

TEST_F(AutoplayGame, BeatsTheFirstBossLevelAndCountsTheBoss) {
    Run(5, FRAME_LIMIT);
    nlohmann::json run = WonLine(5);
    EXPECT_EQ(run["bossesKilled"], 1) << run.dump();
    EXPECT_EQ(run["zombiesKilled"], run["zombiesSpawned"]) << "the boss counts among the kills";
}

}  // namespace
}  // namespace ll::test
