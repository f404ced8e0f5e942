/*
 * Measures how hard the levels are by letting the bot play them in child processes.
 * RunDifficultyReport expands levels, skills and seeds into a list of plays, keeps up to `workers`
 * children running and reads a child's captured output with ParsePlayLine once it has exited.
 * Plays and outcomes are parallel lists joined by index, so the order in which children finish
 * does not change the result. SumUp folds them into rows, which go to stdout as a table and to a
 * file as CSV, while progress and errors go to stderr.
 */
#include "DifficultyReport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/QuitSignal.h"

// POSIX leaves declaring environ to the program. StartPlay passes it on, so the children get this
// process's environment.
extern char** environ;

namespace ll {

namespace fs = std::filesystem;

ReportOutcome ParsePlayLine(const std::string& output, int level) {
    ReportOutcome out;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Exceptions are switched off, so a line that is not JSON yields a discarded value and
        // fails is_object(). If several lines match, the last one decides; if none does, `out`
        // keeps ok = false and the play counts as failed.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("level", 0) != level || !j.contains("result")) continue;
        out.ok = true;
        // The plays have one attempt each; a loss leaves no hit points.
        out.firstTryWin = j.value("result", "") == "win" && j.value("attempts", 1) == 1;
        out.hpLeft = out.firstTryWin ? j.value("hpLeft", 0.0f) : 0;
        out.gameTime = j.value("gameTime", 0.0);
    }
    return out;
}

std::vector<ReportRow> SumUp(const std::vector<ReportPlay>& plays, const std::vector<ReportOutcome>& outcomes,
                             const std::vector<std::string>& skills) {
    // The key holds the skill's position instead of its name, so walking the map gives rising
    // levels with the skills in the caller's order. A skill that is not in the list gets the index
    // past the end and sorts last.
    std::map<std::pair<int, size_t>, ReportRow> rows;
    for (size_t i = 0; i < plays.size() && i < outcomes.size(); ++i) {
        const ReportPlay& p = plays[i];
        size_t k = 0;
        while (k < skills.size() && skills[k] != p.skill) ++k;
        ReportRow& row = rows[{p.level, k}];
        row.level = p.level;
        row.skill = p.skill;
        const ReportOutcome& o = outcomes[i];
        // Failed plays stay out of `plays` and so do not pull the averages down: with 10 seeds, 1
        // failure and 6 wins, the win rate is 6 / 9, about 0.667. Lost plays do count, with 0 hit
        // points.
        if (!o.ok) {
            ++row.failed;
            continue;
        }
        ++row.plays;
        row.wins += o.firstTryWin;
        row.hpSum += o.hpLeft;
        row.timeSum += o.gameTime;
    }
    std::vector<ReportRow> list;
    for (auto& [key, row] : rows) list.push_back(row);
    return list;
}

namespace {

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Pad(std::string s, size_t width) {
    // Right-aligns and never cuts, so a text wider than its column pushes the rest of the line to
    // the right.
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

std::string FormatReportTable(const std::vector<ReportRow>& rows, const std::vector<std::string>& skills,
                              int seeds) {
    // Per skill: win % over the seeds, mean hit points left, mean game seconds.
    constexpr size_t GROUP = 20;
    std::string out = "difficulty: " + std::to_string(seeds) + (seeds == 1 ? " seed" : " seeds") +
                      " per level and skill (win: first try; hp: left at the end; time: game seconds)\n";
    std::string head = "level";
    std::string sub = "     ";
    for (const std::string& s : skills) {
        // A group is 2 spaces plus 18 characters, the three sub-columns of 6, so the skill's name
        // ends above the last of them.
        head += "  " + Pad(s, GROUP - 2);
        sub += "  " + Pad("win%", 6) + Pad("hp", 6) + Pad("time", 6);
    }
    out += head + "\n" + sub + "\n";
    std::map<int, std::map<std::string, const ReportRow*>> byLevel;
    for (const ReportRow& r : rows) byLevel[r.level][r.skill] = &r;
    for (auto& [level, bySkill] : byLevel) {
        std::string line = Pad(std::to_string(level), 5);
        for (const std::string& s : skills) {
            auto it = bySkill.find(s);
            // Without a finished play there is nothing to average; the dash fills the group so
            // that later skills stay in their columns. The failures still appear in the CSV.
            if (it == bySkill.end() || it->second->plays == 0) {
                line += "  " + Pad("-", GROUP - 2);
                continue;
            }
            const ReportRow& r = *it->second;
            line += "  " + Pad(Fixed(100 * r.WinRate(), 0), 6) + Pad(Fixed(r.MeanHp(), 0), 6) +
                    Pad(Fixed(r.MeanTime(), 0), 6);
            if (r.failed) line += " (" + std::to_string(r.failed) + " failed)";
        }
        out += line + "\n";
    }
    return out;
}

// The win rate is a fraction from 0 to 1 here, while the table shows percent. Skill names are
// written without quoting, so they must not contain a comma.
std::string FormatReportCsv(const std::vector<ReportRow>& rows) {
    std::string out = "level,skill,plays,wins,winRate,meanHpLeft,meanTime,failed\n";
    for (const ReportRow& r : rows)
        out += std::to_string(r.level) + "," + r.skill + "," + std::to_string(r.plays) + "," +
               std::to_string(r.wins) + "," + Fixed(r.WinRate(), 3) + "," + Fixed(r.MeanHp(), 1) + "," +
               Fixed(r.MeanTime(), 1) + "," + std::to_string(r.failed) + "\n";
    return out;
}

// A single attempt per play fits ParsePlayLine, which counts only first-try wins. Each play needs
// a data folder of its own, or the saves of one could change another.
std::vector<std::string> PlayArguments(const std::string& program, const ReportPlay& play,
                                       const std::string& dataDir, const std::string& contentDir) {
    std::vector<std::string> args = {program,
                                     "--headless",
                                     "--autoplay",
                                     "--level",
                                     std::to_string(play.level),
                                     "--seed",
                                     std::to_string(play.seed),
                                     "--bot-skill",
                                     play.skill,
                                     "--attempts",
                                     "1",
                                     "--no-ads",
                                     "--data-dir",
                                     dataDir,
                                     "--log-level",
                                     "error"};
    // Left out when empty, because the command line refuses --content without a folder.
    if (!contentDir.empty()) {
        args.push_back("--content");
        args.push_back(contentDir);
    }
    return args;
}

namespace {

// Starts one play with its output going to `outFile`; the child's id, or -1.
pid_t StartPlay(const std::vector<std::string>& args, const std::string& outFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which outlive the spawn call. posix_spawn needs
    // the closing null and does not search PATH, so the first argument must be a path to the
    // program.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string ReadAll(const fs::path& p) {
    // A file that cannot be opened reads as an empty string, which ParsePlayLine turns into a
    // failed play.
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int RunDifficultyReport(const ReportOptions& o) {
    std::vector<ReportPlay> plays;
    // Both ranges include their ends: levels 1 to 2, three skills and seeds 1 to 10 make 60 plays.
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (const std::string& skill : o.skills)
            for (uint64_t seed = o.firstSeed; seed <= o.lastSeed; ++seed)
                plays.push_back({level, skill, seed});

    std::error_code ec;
    // The process id keeps reports that run at the same time apart. A folder left by an earlier
    // process with the same id is cleared first.
    fs::path base = fs::temp_directory_path(ec) / ("lastlane-report-" + std::to_string(getpid()));
    fs::remove_all(base, ec);
    fs::create_directories(base, ec);
    if (ec) {
        std::fprintf(stderr, "lastlane: cannot make the report's work folder %s: %s\n", base.c_str(),
                     ec.message().c_str());
        return 2;
    }

    std::vector<ReportOutcome> outcomes(plays.size());
    std::map<pid_t, size_t> running;
    size_t next = 0, done = 0;
    // Has to run exactly once per play, since `done` ends the main loop. The output must be read
    // before the play's folder is deleted.
    auto finish = [&](size_t i) {
        const fs::path dir = base / ("play-" + std::to_string(i));
        outcomes[i] = ParsePlayLine(ReadAll(dir / "bot.out"), plays[i].level);
        fs::remove_all(dir, ec);
        ++done;
        if (done % 10 == 0 || done == plays.size())
            std::fprintf(stderr, "difficulty: %zu of %zu plays done\n", done, plays.size());
    };
    // With 0 workers nothing would ever start and the loop below would not end.
    const size_t workers = static_cast<size_t>(std::max(o.workers, 1));
    while (done < plays.size()) {
        while (next < plays.size() && running.size() < workers) {
            const size_t i = next++;
            const fs::path dir = base / ("play-" + std::to_string(i));
            fs::create_directories(dir / "data", ec);
            pid_t pid = StartPlay(PlayArguments(o.program, plays[i], (dir / "data").string(), o.contentDir),
                                  (dir / "bot.out").string());
            if (pid < 0)
                finish(i);  // counted as failed
            else
                running[pid] = i;
        }
        if (QuitSignal::Requested()) {
            // Interrupted: the plays under way are stopped too, and nothing is written.
            for (auto& [child, i] : running) kill(child, SIGTERM);
            // All children are signalled before the first wait, so they shut down side by side.
            // The folder is removed only after the waits, because a child still running could
            // write into it.
            for (auto& [child, i] : running) waitpid(child, nullptr, 0);
            fs::remove_all(base, ec);
            std::fprintf(stderr, "difficulty: interrupted after %zu of %zu plays\n", done, plays.size());
            // 128 plus 2, the number of SIGINT: the shell convention for an interrupted program.
            return 130;
        }
        // The loop above fills every free slot, so no running child also means that no play is
        // left to start, and the outer condition ends the loop.
        if (running.empty()) continue;
        int status = 0;
        // Polling instead of blocking lets the loop notice a quit request between the short
        // sleeps. The exit status is not consulted; the child's output alone decides how the play
        // counts.
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid == 0) {
            usleep(20'000);
            continue;
        }
        // If waitpid fails, the plays still open keep ok = false and are summed up as failed.
        if (pid < 0) break;
        auto it = running.find(pid);
        // Waiting for -1 can also return a child that this report did not start.
        if (it == running.end()) continue;
        const size_t i = it->second;
        running.erase(it);
        finish(i);
    }
    fs::remove_all(base, ec);

    const std::vector<ReportRow> rows = SumUp(plays, outcomes, o.skills);
    const int seeds = static_cast<int>(o.lastSeed - o.firstSeed + 1);
    std::fputs(FormatReportTable(rows, o.skills, seeds).c_str(), stdout);
    std::ofstream csv(o.csvPath, std::ios::binary | std::ios::trunc);
    if (csv) csv << FormatReportCsv(rows);
    // Catches a file that could not be opened as well as a failed write. The table is printed
    // before this, so it is not lost with the CSV.
    if (!csv) {
        std::fprintf(stderr, "lastlane: cannot write the report's CSV file %s\n", o.csvPath.c_str());
        return 2;
    }
    std::fprintf(stderr, "difficulty: table written to %s\n", o.csvPath.c_str());
    return 0;
}

}  // namespace ll
