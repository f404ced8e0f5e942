/*
 * Loads the bot's skill levels from parsed JSON, finds them by name and works out how far a shot
 * may stray. Reading does not stop at the first bad entry: faults go to the ContentReader and the
 * remaining skills are still read.
 */
#include "game/bot/BotSkill.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/ContentReader.h"

namespace ll {

float BotSkill::AimSpread(float speed, float distance) const {
    // Only the size of the speed matters, not its direction. With aimError 2, 0.5 per speed and
    // 0.1 per distance, a target at speed -3 and distance 10 gives 2 + 1.5 + 1 = 4.5 degrees.
    return aimError + aimErrorPerSpeed * std::fabs(speed) + aimErrorPerDistance * std::max(distance, 0.0f);
}

// The pointer leads into list, so adding skills afterwards can leave it dangling. Null means no
// such name.
const BotSkill* BotSkills::Find(std::string_view name) const {
    for (const BotSkill& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

void ReadBotSkills(const nlohmann::json& root, ContentReader& r, BotSkills& out) {
    // Past these a "player" would no longer be playing: seconds of stillness,
    // shots a quarter turn off.
    constexpr Range SECONDS = Range::From(0, 5);
    constexpr Range DEGREES = Range::From(0, 30);
    r.CheckKeys(root, {"skills"}, "");
    const nlohmann::json* skills = r.Object(root, "skills", "", true);
    if (!skills) return;
    std::vector<std::string_view> known(std::begin(BOT_SKILL_NAMES), std::end(BOT_SKILL_NAMES));
    for (auto it = skills->begin(); it != skills->end(); ++it)
        if (!ContentReader::IsComment(it.key()) &&
            std::find(known.begin(), known.end(), it.key()) == known.end())
            r.Fault(JsonKey("skills", it.key()), "unknown skill (novice, average or expert)");
    // Walking the fixed names, not the object, makes the list run weakest first however the data
    // is ordered.
    for (const char* name : BOT_SKILL_NAMES) {
        const std::string where = JsonKey("skills", name);
        // This check must precede the lookup below, because operator[] on a const json object is
        // undefined for a missing key.
        if (!skills->contains(name)) {
            r.Fault(where, "missing skill");
            continue;
        }
        const nlohmann::json& e = (*skills)[name];
        if (!r.IsObject(e, where)) continue;
        r.CheckKeys(e,
                    {"reactionTime", "aimError", "aimErrorPerSpeed", "aimErrorPerDistance", "missedReload",
                     "reloadFumble", "throwDelay", "retreatDelay"},
                    where);
        BotSkill s;
        s.name = name;
        r.Float(e, "reactionTime", s.reactionTime, where, true, SECONDS);
        r.Float(e, "aimError", s.aimError, where, true, DEGREES);
        r.Float(e, "aimErrorPerSpeed", s.aimErrorPerSpeed, where, true, Range::From(0, 10));
        r.Float(e, "aimErrorPerDistance", s.aimErrorPerDistance, where, true, Range::From(0, 3));
        r.Float(e, "missedReload", s.missedReload, where, true, FRACTION);
        r.Float(e, "reloadFumble", s.reloadFumble, where, true, SECONDS);
        r.Float(e, "throwDelay", s.throwDelay, where, true, SECONDS);
        r.Float(e, "retreatDelay", s.retreatDelay, where, true, SECONDS);
        out.list.push_back(std::move(s));
    }
}

}  // namespace ll
