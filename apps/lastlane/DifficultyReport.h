#pragma once
// `lastlane --headless --difficulty-report`: every level played by the bot at
// every skill over a range of seeds, each play a child process of its own on a
// fresh data folder, summed up per level and skill.
#include <cstdint>
#include <string>
#include <vector>

namespace ll {

// One play: a level, a skill and a seed.
struct ReportPlay {
    int level = 0;
    std::string skill;
    uint64_t seed = 0;
};

// What one play came to, read from the bot's line; `ok` false when the child
// printed no line for the level (it crashed or was refused).
struct ReportOutcome {
    bool ok = false;
    bool firstTryWin = false;  // won on the first attempt, as a new player would have to
    float hpLeft = 0;          // at the end of the first attempt (0 when it was lost)
    double gameTime = 0;       // game seconds of the first attempt
};

// The bot's summary line for `level` as an outcome.
ReportOutcome ParsePlayLine(const std::string& output, int level);

// A level and skill over every seed.
struct ReportRow {
    int level = 0;
    std::string skill;
    int plays = 0;   // the plays that printed a line
    int failed = 0;  // the plays that did not
    int wins = 0;
    double hpSum = 0, timeSum = 0;

    double WinRate() const { return plays ? static_cast<double>(wins) / plays : 0; }
    double MeanHp() const { return plays ? hpSum / plays : 0; }
    double MeanTime() const { return plays ? timeSum / plays : 0; }
};

// Rows per level (rising) and skill (in `skills` order).
std::vector<ReportRow> SumUp(const std::vector<ReportPlay>& plays, const std::vector<ReportOutcome>& outcomes,
                             const std::vector<std::string>& skills);

// The table printed on stdout: a line per level, a column group per skill.
std::string FormatReportTable(const std::vector<ReportRow>& rows, const std::vector<std::string>& skills,
                              int seeds);
// The same as CSV: level,skill,plays,wins,winRate,meanHpLeft,meanTime,failed.
std::string FormatReportCsv(const std::vector<ReportRow>& rows);

// The arguments of one play's child (the program path first).
std::vector<std::string> PlayArguments(const std::string& program, const ReportPlay& play,
                                       const std::string& dataDir, const std::string& contentDir);

struct ReportOptions {
    std::string program;     // this executable
    std::string contentDir;  // passed on to the children when set
    int firstLevel = 1, lastLevel = 1;
    uint64_t firstSeed = 1, lastSeed = 10;
    std::vector<std::string> skills;
    int workers = 1;      // children at once
    std::string csvPath;  // where the CSV goes
};

// Plays everything, prints progress on stderr and the table on stdout, writes
// the CSV; the exit status (0, or 2 when the CSV cannot be written).
int RunDifficultyReport(const ReportOptions& options);

}  // namespace ll
