/*
 * Formats a finished level as a line of JSON and parses level ranges such as "3-7".
 */
#include "game/bot/BotReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ll {
namespace {

// Dividing by the scale keeps the printed number short (63.2, not 63.200000000000003).
double Rounded(double v, double perUnit) {
    // With perUnit 100, 12.347 becomes 1234.7, then 1235, then 12.35.
    return std::round(static_cast<double>(v) * perUnit) / perUnit;
}

// The number must fill the whole string: "3x" stops early, while an empty string or a value too
// big for int gives an error.
bool ParseWhole(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string FormatRunLine(const LevelRun& run) {
    // The ordered type writes keys in the order they are added; plain json would sort them.
    nlohmann::ordered_json j;
    j["level"] = run.level;
    j["result"] = run.win ? "win" : "loss";
    j["attempts"] = run.attempts;
    j["wavesCleared"] = run.wavesCleared;
    j["zombiesSpawned"] = run.zombiesSpawned;
    j["zombiesKilled"] = run.zombiesKilled;
    j["bossesKilled"] = run.bossesKilled;
    j["shotsFired"] = run.shotsFired;
    j["gameTime"] = Rounded(run.gameTime, 100);
    j["hpLeft"] = Rounded(std::max(run.hpLeft, 0.0f), 10);
    if (run.timeout) j["timeout"] = true;
    return j.dump();
}

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    // The first dash splits, so "-3-7" fails on its empty left half. The outputs are written only
    // on success.
    size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    int a = 0, b = 0;
    if (!ParseWhole(text.substr(0, dash), a) || !ParseWhole(text.substr(dash + 1), b)) return false;
    if (a < 1 || b < a) return false;
    first = a;
    last = b;
    return true;
}

}  // namespace ll
