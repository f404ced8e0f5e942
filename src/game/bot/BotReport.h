#pragma once
// What the bot reports of each level it played: one JSON line per level.
#include <cstdint>
#include <string>

namespace ll {

struct LevelRun {
    int level = 0;
    bool win = false;
    int attempts = 0;      // starts of the level, replays included
    int wavesCleared = 0;  // of the attempt that decided the result
    int zombiesSpawned = 0;
    int zombiesKilled = 0;
    int bossesKilled = 0;
    uint64_t shotsFired = 0;
    double gameTime = 0;  // game seconds from the start to the end
    float hpLeft = 0;     // the player's hit points at the end
    bool timeout = false;
};

// {"level":1,"result":"win","attempts":1,...} on one line, no line break.
std::string FormatRunLine(const LevelRun& run);

// "A-B" into its two ends; false unless 1 <= A <= B.
bool ParseLevelRange(const std::string& text, int& first, int& last);

}  // namespace ll
