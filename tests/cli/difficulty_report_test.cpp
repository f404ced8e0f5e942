// The difficulty report's parts that need no game: reading a play's line,
// summing plays up, and the table and CSV they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lastlane/DifficultyReport.h"

namespace ll {
namespace {

// A play reports through one JSON line in its output, and ParsePlayLine must pick the line of the
// level asked for, always 4 here. ok says that such a line was read, whether the play was won or
// lost.
TEST(DifficultyReport, ReadsThePlaysLine) {
    struct Case {
        const char* name;
        std::string output;
        bool ok, win;
        float hp;
        double time;
    };
    const std::string win =
        R"({"level":4,"result":"win","attempts":1,"wavesCleared":2,"gameTime":61.5,"hpLeft":72.5})";
    // Hit points count only for a first-try win: the win on attempt 2 has hpLeft 40 in its line
    // but must come out as 0, while its time of 50 is kept. Level 3's line stands before the
    // wanted one, so taking the first JSON line would be wrong.
    const Case cases[] = {
        {"a first-try win", win + "\n", true, true, 72.5f, 61.5},
        {"a loss leaves no hit points",
         R"({"level":4,"result":"loss","attempts":1,"gameTime":30.25,"hpLeft":0.0})", true, false, 0, 30.25},
        {"a win on a second attempt is no first-try win",
         R"({"level":4,"result":"win","attempts":2,"gameTime":50,"hpLeft":40})", true, false, 0, 50},
        {"log lines and another level's line around it",
         "Autoplay: levels\n" + std::string(R"({"level":3,"result":"win"})") + "\n" + win + "\n", true, true,
         72.5f, 61.5},
        {"no line: the child failed", "", false, false, 0, 0},
        {"a cut line", R"({"level":4,"result":"w)", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportOutcome o = ParsePlayLine(c.output, 4);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.firstTryWin, c.win);
        EXPECT_FLOAT_EQ(o.hpLeft, c.hp);
        EXPECT_DOUBLE_EQ(o.gameTime, c.time);
    }
}

TEST(DifficultyReport, SumsPlaysPerLevelAndSkillIntoTableAndCsv) {
    const std::vector<std::string> skills = {"novice", "expert"};
    // Listed out of order: rows still come by level, then skill in the given order.
    const std::vector<ReportPlay> plays = {
        {2, "expert", 1}, {1, "expert", 1}, {1, "novice", 1}, {1, "novice", 2}, {1, "novice", 3}};
    // Outcomes belong to plays by position, so both lists must keep the same order and length. The
    // empty last one has ok false and goes with the novice's seed 3.
    const std::vector<ReportOutcome> outcomes = {
        {true, true, 90, 100}, {true, true, 100, 40}, {true, true, 80, 50}, {true, false, 0, 20}, {}};
    const std::vector<ReportRow> rows = SumUp(plays, outcomes, skills);
    // Two levels and two skills could make four rows, but a pair without a play gets none.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].skill, "novice");
    EXPECT_EQ(rows[0].plays, 2);
    EXPECT_EQ(rows[0].failed, 1) << "a play with no line is not counted as a loss";
    // The novice's level 1 has a win with 80 hp in 50 s and a loss with 0 hp in 20 s: 1 of 2 won,
    // (80 + 0) / 2 = 40 and (50 + 20) / 2 = 35. Counting the failed play as well would pull the
    // mean time down to about 23.
    EXPECT_DOUBLE_EQ(rows[0].WinRate(), 0.5);
    EXPECT_DOUBLE_EQ(rows[0].MeanHp(), 40);
    EXPECT_DOUBLE_EQ(rows[0].MeanTime(), 35);
    EXPECT_EQ(rows[1].skill, "expert");
    EXPECT_EQ(rows[2].level, 2);

    // The CSV gives the win rate as a fraction with three decimals, where the table below shows
    // whole percents.
    EXPECT_EQ(FormatReportCsv(rows),
              "level,skill,plays,wins,winRate,meanHpLeft,meanTime,failed\n"
              "1,novice,2,1,0.500,40.0,35.0,1\n"
              "1,expert,1,1,1.000,100.0,40.0,0\n"
              "2,expert,1,1,1.000,90.0,100.0,0\n");

    const std::string table = FormatReportTable(rows, skills, 3);
    EXPECT_NE(table.find("3 seeds"), std::string::npos) << table;
    EXPECT_NE(table.find("novice"), std::string::npos) << table;
    // Level 1: the novice's 50 % over 40 hp in 35 s (and its failed play), the expert's 100 %.
    EXPECT_NE(table.find("    1      50    40    35 (1 failed)     100   100    40"), std::string::npos)
        << table;
    // Level 2 has no novice play: a dash, not a row of zeros.
    EXPECT_NE(table.find("    2                   -     100    90   100"), std::string::npos) << table;
}

TEST(DifficultyReport, EachPlayIsAHeadlessBotRunOnItsOwnFolder) {
    const auto args = PlayArguments("/opt/lastlane", {7, "average", 3}, "/tmp/p/data", "");
    // Gives the argument that follows a flag. A missing flag and one at the very end both give
    // "(absent)", so a lost value shows up as a plain mismatch.
    auto after = [&](const std::string& flag) {
        auto it = std::find(args.begin(), args.end(), flag);
        return it == args.end() || it + 1 == args.end() ? std::string("(absent)") : *(it + 1);
    };
    EXPECT_EQ(args.front(), "/opt/lastlane");
    for (const char* flag : {"--headless", "--autoplay", "--no-ads"})
        EXPECT_NE(std::find(args.begin(), args.end(), flag), args.end()) << flag;
    EXPECT_EQ(after("--level"), "7");
    EXPECT_EQ(after("--seed"), "3");
    EXPECT_EQ(after("--bot-skill"), "average");
    // One attempt per play fits the parser, which counts only a win on the first attempt.
    EXPECT_EQ(after("--attempts"), "1");
    EXPECT_EQ(after("--data-dir"), "/tmp/p/data");
    // An empty content folder leaves the option out altogether, so that no flag is passed with an
    // empty value.
    EXPECT_EQ(std::find(args.begin(), args.end(), "--content"), args.end());
    EXPECT_EQ(PlayArguments("/opt/lastlane", {7, "average", 3}, "/d", "/c").back(), "/c");
}

}  // namespace
}  // namespace ll
