#pragma once
// How well the bot plays: the ways a person falls short of perfect play (a
// slow eye, a shaky aim, a forgotten reload, a late throw, a late step back).
// The numbers come from content/data/bot.json; all zero is the bot at its best.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ll {

class ContentReader;

struct BotSkill {
    std::string name;
    float reactionTime = 0;         // game seconds between a new target and the first shot at it
    float aimError = 0;             // degrees of spread at a still target next to the gun
    float aimErrorPerSpeed = 0;     // more degrees per unit per second the target walks
    float aimErrorPerDistance = 0;  // more degrees per unit of distance to the target
    float missedReload = 0;         // chance that a reload due is forgotten for a while
    float reloadFumble = 0;         // ... game seconds it stays forgotten
    float throwDelay = 0;           // game seconds between seeing a group and the throw
    float retreatDelay = 0;         // game seconds between a zombie too close and the step back

    // The widest error (degrees) of a shot at a target walking `speed` units
    // per second, `distance` units away.
    float AimSpread(float speed, float distance) const;
};

// The skills bot.json names, in its order.
struct BotSkills {
    std::vector<BotSkill> list;
    const BotSkill* Find(std::string_view name) const;
};

// The skill names every bot.json must give, weakest first.
inline constexpr const char* BOT_SKILL_NAMES[] = {"novice", "average", "expert"};

// Reads bot.json's root; every fault goes to the reader as "file: entry: field: what".
void ReadBotSkills(const nlohmann::json& root, ContentReader& r, BotSkills& out);

// The bot's own dice: seeded from the game's seed, so a seeded run repeats,
// and apart from the game's generator, so the bot's rolls never shift the game's.
class BotDice {
  public:
    void Seed(uint64_t seed) { engine_.seed(seed ^ 0xB07'5EED'0000'0001ULL); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(static_cast<double>(engine_() >> 11) * 0x1.0p-53); }
    bool Chance(float p) { return p > 0 && Unit() < p; }
    // In [-spread, spread], more often near the middle (the sum of two rolls), as a hand wavers.
    float Spread(float spread) { return spread <= 0 ? 0 : spread * (Unit() + Unit() - 1); }

  private:
    std::mt19937_64 engine_{0xB07'5EED'0000'0001ULL};
};

}  // namespace ll
