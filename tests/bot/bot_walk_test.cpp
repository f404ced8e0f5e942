// The bot's feet: when it steps back, when it walks on, and that a step back
// always ends.
#include <gtest/gtest.h>

#include <vector>

#include "game/bot/BotWalk.h"

namespace ll::test {
namespace {

constexpr double FRAME = 1 / 60.0;

WalkSight Sight(float px, const std::vector<float>& enemies, bool inReach = true, float quiet = 0) {
    WalkSight s;
    s.px = px;
    s.enemies = enemies;
    s.anyInReach = inReach;
    s.quietFor = quiet;
    return s;
}

TEST(BotWalk, StepsBackFromWhatIsAheadAndNeverFromWhatIsBehind) {
    struct Case {
        const char* what;
        std::vector<float> enemies;
        int walking;
        int want;
    };
    const WalkRules rules;  // back below 2.2 units, until 3.6
    const std::vector<Case> cases = {
        {"a zombie close ahead", {2.0f}, 0, -1},
        {"a zombie ahead, not yet close", {3.0f}, 0, 0},
        {"a retreat goes on until the gap is wide", {3.0f}, -1, -1},
        {"... and ends there", {3.7f}, -1, 0},
        {"a zombie close behind", {-1.0f}, 0, 0},
        {"a retreat does not walk into one behind", {-1.0f}, -1, 0},
        {"one behind does not hide one close ahead", {-0.5f, 1.5f}, 0, -1},
    };
    for (const Case& c : cases) {
        BotWalk feet;
        EXPECT_EQ(feet.Decide(Sight(0, c.enemies), rules, c.walking, 10), c.want) << c.what;
    }
}

TEST(BotWalk, WalksOnOnlyTowardsEnemiesAheadOutOfReach) {
    const WalkRules rules;  // on after 6 quiet seconds
    struct Case {
        const char* what;
        std::vector<float> enemies;
        float quiet;
        int walking;
        int want;
    };
    const std::vector<Case> cases = {
        {"far ahead, quiet long enough", {12}, 7, 0, 1},
        {"far ahead, not quiet long enough", {12}, 3, 0, 0},
        {"a walk on goes on while nothing is in reach", {12}, 0, 1, 1},
        {"only one behind: walking on never brings it in front", {-3}, 7, 0, 0},
        {"nothing alive", {}, 7, 0, 0},
    };
    for (const Case& c : cases) {
        BotWalk feet;
        EXPECT_EQ(feet.Decide(Sight(0, c.enemies, false, c.quiet), rules, c.walking, 10), c.want) << c.what;
    }
}

TEST(BotWalk, KeepsAwayFromABossAndOutOfPuddles) {
    const WalkRules rules;
    const std::vector<float> boss = {3.0f};
    WalkSight s = Sight(0, boss);
    s.bosses = boss;
    BotWalk feet;
    EXPECT_EQ(feet.Decide(s, rules, 0, 1), -1) << "a boss 3 units ahead is too close, a zombie would not be";
    const std::vector<Vec2> puddle = {{-1, 1}};
    WalkSight wet = Sight(0, {});
    wet.puddles = puddle;
    EXPECT_EQ(BotWalk{}.Decide(wet, rules, 0, 1), -1);
}

// Runs the feet for `seconds` with the player held at px (a wall or a body
// behind it) and a zombie `gap` ahead; the last decision, and whether a
// retreat was wanted at any point.
struct Blocked {
    int last = 0;
    bool retreated = false;
};
Blocked HoldAgainstAWall(BotWalk& feet, const WalkRules& rules, float px, float gap, double& now,
                         double seconds, int& walking) {
    Blocked b;
    const std::vector<float> enemies = {px + gap};
    for (double end = now + seconds; now < end; now += FRAME) {
        walking = feet.Decide(Sight(px, enemies), rules, walking, now);
        b.retreated = b.retreated || walking < 0;
        b.last = walking;
    }
    return b;
}

TEST(BotWalk, ARetreatThatGainsNoGroundEnds) {
    for (float delay : {0.0f, 4.0f}) {
        SCOPED_TRACE(delay);
        WalkRules rules;
        rules.retreatDelay = delay;
        BotWalk feet;
        double now = 0;
        int walking = 0;
        // Backed against the road's end with a zombie close ahead: the retreat
        // starts (after the late eye) and is given up within a moment.
        Blocked b = HoldAgainstAWall(feet, rules, 0, 1.5f, now, delay + 0.5, walking);
        EXPECT_TRUE(b.retreated);
        b = HoldAgainstAWall(feet, rules, 0, 1.5f, now, 3, walking);
        EXPECT_EQ(b.last, 0) << "still pressing back after seconds without a step gained";
        // Standing there, it does not start again...
        b = HoldAgainstAWall(feet, rules, 0.1f, 1.5f, now, 5, walking);
        EXPECT_EQ(b.last, 0);
        // ... until the feet have moved away from where it stalled.
        HoldAgainstAWall(feet, rules, 2.0f, 1.5f, now, delay + 0.5, walking);
        EXPECT_EQ(walking, -1);
    }
}

TEST(BotWalk, ARetreatThatGainsGroundGoesOn) {
    const WalkRules rules;
    BotWalk feet;
    int walking = 0;
    // A slow step back (half speed under a crowd) still counts as getting away.
    float px = 0;
    for (double now = 0; now < 3; now += FRAME, px -= 0.75f * static_cast<float>(FRAME)) {
        const std::vector<float> enemies = {px + 1.5f};
        walking = feet.Decide(Sight(px, enemies), rules, walking, now);
        ASSERT_EQ(walking, -1) << "at " << now;
    }
}

}  // namespace
}  // namespace ll::test
