// Where the bot turns the gun and what it picks to shoot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/bot/BotAim.h"

using namespace ll;

namespace {

constexpr float RAD = 3.14159265f / 180.0f;

// A gun whose muzzle sits ahead of the pivot and above its line, as the
// player's guns do, held at `angle`.
GunReach GunAt(float angle) {
    // At angle 0 the muzzle is at (1, 0.25) and fires along +x; any other pose turns both about
    // the pivot at the origin. The aim may range from -60 to 20 degrees.
    GunReach g;
    g.pivot = {0, 0};
    g.pivotAngle = angle;
    g.muzzle = Vec2{1.0f, 0.25f}.Rotated(angle);
    g.shotDir = Vec2{1, 0}.Rotated(angle);
    g.range = 10;
    g.minAngle = -60;
    g.maxAngle = 20;
    g.viewMin = {-20, -20};
    g.viewMax = {20, 20};
    return g;
}

// How far the ray of a gun turned to `angle` passes from `target`.
float Miss(const GunReach& held, float angle, Vec2 target) {
    // The held pose is already turned by pivotAngle, so only the difference to the new angle is
    // applied to the muzzle and the direction.
    const Vec2 muzzle = held.pivot + (held.muzzle - held.pivot).Rotated(angle - held.pivotAngle);
    const Vec2 dir = held.shotDir.Rotated(angle - held.pivotAngle);
    const Vec2 d = target - muzzle;
    // With a direction of unit length, the cross product is the distance from the target to the
    // ray's line.
    return std::fabs(dir.x * d.y - dir.y * d.x);
}

}  // namespace

// The solved angle must not depend on the pose the gun is held in. For the target (5, 0.25) it is
// 0, as the muzzle's line already runs at that height. Aiming the pivot there instead leaves the
// ray parallel to the wanted line and 0.25 off, which is why the last check expects a clear miss.
TEST(BotAim, TheRayPassesThroughTheTargetWhateverTheGunsPoseNow) {
    const Vec2 targets[] = {{5, 0.25f}, {6, -2}, {3, 0.8f}, {8, -4}, {9.5f, 1.5f}};
    for (float pose : {0.0f, -30.0f, 15.0f}) {
        const GunReach gun = GunAt(pose);
        for (Vec2 t : targets) {
            float angle = 0;
            ASSERT_TRUE(SolveAim(gun, t, angle)) << t.x << "," << t.y << " from " << pose;
            EXPECT_LT(Miss(gun, angle, t), 1e-3f) << t.x << "," << t.y << " from " << pose;
            // Pointing the pivot straight at the target would miss by the muzzle's offset.
            const float naive = std::atan2(t.y, t.x) / RAD;
            EXPECT_GT(Miss(gun, naive, t), 0.1f);
        }
    }
}

// AimPoint gives a point at the asked distance from the pivot along the angle, so the distance
// changes how far out the point lies but never the aim.
TEST(BotAim, PointsOnThePivotsLineTurnTheGunTheSameWay) {
    const GunReach gun = GunAt(0);
    float angle = 0;
    ASSERT_TRUE(SolveAim(gun, {6, -2}, angle));
    for (float distance : {1.5f, 4.0f, 9.0f}) {
        const Vec2 p = AimPoint(gun, angle, distance);
        EXPECT_NEAR(std::atan2(p.y, p.x) / RAD, angle, 1e-3f);
        EXPECT_NEAR(p.Length(), distance, 1e-4f);
    }
}

// SolveAim returns false for each of these. The point (0.5, 0.25) lies on the gun's line at angle
// 0, but behind the muzzle at x = 1, so no shot could reach it.
TEST(BotAim, OutOfReachTargetsAreNotAimedAt) {
    struct Case {
        const char* what;
        Vec2 target;
    } cases[] = {
        {"behind the player", {-3, 0}},
        {"past the ray's length", {11.5f, 0}},
        {"above the gun's highest angle", {2, 3}},
        {"below its lowest", {1, -4}},
        {"off screen", {-1, 25}},
        {"between the pivot and the muzzle", {0.5f, 0.25f}},
    };
    GunReach gun = GunAt(0);
    // Widens nothing but the reason for a refusal: 11.5 is inside the view's edge at 12, so that
    // target fails on the range, which ends near 1 + 10 = 11.
    gun.viewMax = {12, 20};
    for (const Case& c : cases) {
        float angle = 0;
        EXPECT_FALSE(SolveAim(gun, c.target, angle)) << c.what;
    }
}

// A candidate holds an enemy's number, a point and a rank, where 0 is preferred to 1. The enemy's
// distance decides first and the rank only chooses among its own points. In the third case enemy 2
// is nearer but its head at (4, 3) is too high to aim at, so its chest wins over the farther head.
// The result is an index into the list, or -1.
TEST(BotAim, TheNearestEnemyInReachIsShotAtItsPreferredPart) {
    struct Case {
        const char* what;
        std::vector<AimCandidate> candidates;
        int expected;
    } cases[] = {
        {"the nearer of two", {{1, {7, -1}, 1}, {2, {4, -1}, 1}}, 1},
        {"the head before the chest of the same one", {{1, {4, -1}, 1}, {1, {4, 0.1f}, 0}}, 1},
        {"a nearer enemy only by its chest beats a farther head",
         {{1, {8, 0.5f}, 0}, {2, {4, -1}, 1}, {2, {4, 3}, 0}},
         1},
        {"an enemy out of reach is passed over", {{1, {-2, 0}, 0}, {2, {9, -1}, 1}}, 1},
        {"nothing in reach", {{1, {-2, 0}, 0}, {2, {15, 0}, 0}}, -1},
        {"nothing at all", {}, -1},
    };
    const GunReach gun = GunAt(0);
    for (const Case& c : cases) EXPECT_EQ(ChooseTarget(c.candidates, gun, {0, 0}), c.expected) << c.what;
}
