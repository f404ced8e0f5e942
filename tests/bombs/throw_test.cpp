/*
 * Follows a thrown bomb from the tap to the last trace of its explosion. ThrowBomb starts a chain
 * of hand stages, Reaching, Holding, Winding, Releasing and back to Idle, and the tests step the
 * scene until a given stage is entered, then look at the hand, the bomb and the range marker.
 * Later tests cut that chain short with a reload, a level start or an early despawn, and check
 * that no marker or bomb is left over. The last ones time the fuse in real time and the effects in
 * game time.
 */
#include "BombFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// Frames until `done` holds (at most `limit` seconds); the time it took.
template <typename F>
float TimeUntil(Scene& scene, F done, float limit = 5) {
    float t = 0;
    // The condition is tested before the first frame, so one that already holds gives 0. On a
    // timeout the loop just ends and returns about `limit`, so the caller's next check has to
    // catch it.
    while (!done() && t < limit) {
        scene.Frame(0.02f);
        t += 0.02f;
    }
    return t;
}

float Dist(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

}  // namespace

TEST_F(BombTest, ThrowMovesTheHandThroughEveryStageAndBlocksUntilItIsBack) {
    ThrowRig r = BuildPlayer();
    WeaponThrow* w = r.launcher;
    // The three points are taken before the throw and in the space of the hand's parent, so they
    // can be compared with the hand's localPosition once it has moved.
    const Vec2 rest = r.hand->localPosition();
    const Vec2 belt = r.hand->parent()->InverseTransformPoint(r.belt->position());
    const Vec2 windUp = r.hand->parent()->InverseTransformPoint(r.windUp->position());
    const float speed = w->throwSpeed;

    w->ThrowBomb();
    EXPECT_TRUE(w->isActive);
    EXPECT_TRUE(r.weapons->Busy()) << "firing and switching are refused";
    EXPECT_TRUE(r.player->objRange->activeSelf()) << "the range marker shows";
    EXPECT_EQ(w->stage(), WeaponThrow::Stage::Reaching);

    // Each stage lasts its path length at the hand speed (within two frames).
    struct Leg {
        WeaponThrow::Stage next;
        float expected;
    };
    // Each row names the stage that is entered next and how long the stage before it should last.
    // The first row therefore times Reaching, the path from rest to belt.
    const Leg legs[] = {
        {WeaponThrow::Stage::Holding, Dist(rest, belt) / speed},
        {WeaponThrow::Stage::Winding, WeaponThrow::HOLD_TIME},
        {WeaponThrow::Stage::Releasing, Dist(belt, windUp) / speed},
        {WeaponThrow::Stage::Idle, Dist(windUp, rest) / speed},
    };
    Node* projectile = nullptr;
    for (const Leg& leg : legs) {
        SCOPED_TRACE(static_cast<int>(leg.next));
        // Each wait starts where the last one ended, so the rows must stay in stage order and
        // errors do not add up from leg to leg.
        float took = TimeUntil(*scene, [&] { return w->stage() == leg.next; });
        EXPECT_NEAR(took, leg.expected, 2.5f * DT);
        if (leg.next == WeaponThrow::Stage::Holding) {
            // The projectile sits in the hand's mount, held still.
            projectile = w->weapon;
            ASSERT_NE(projectile, nullptr);
            EXPECT_EQ(projectile->parent(), w->weaponPos);
            EXPECT_NEAR(Dist(projectile->position(), w->weaponPos->position()), 0, 1e-4f);
            EXPECT_TRUE(projectile->GetComponent<Rigidbody2D>()->isKinematic());
            EXPECT_NEAR(Dist(r.hand->localPosition(), belt), 0, 1e-3f);
            // Another tap while the hand is away does nothing.
            w->ThrowBomb();
            // A second throw would have put a new bomb in `weapon`, so the unchanged pointer shows
            // that the tap was ignored.
            EXPECT_EQ(w->weapon, projectile);
        }
        if (leg.next == WeaponThrow::Stage::Releasing) {
            // The launcher lets go of its pointer here. The test can still inspect the bomb only
            // because it kept `projectile` from the Holding stage.
            EXPECT_EQ(w->weapon, nullptr);
            EXPECT_EQ(projectile->parent(), container) << "the bomb leaves the hand";
            EXPECT_FALSE(projectile->GetComponent<Rigidbody2D>()->isKinematic());
            EXPECT_TRUE(r.player->isThorw);
            EXPECT_NE(r.player->objRange->parent(), r.player->GetNode())
                << "the marker stays where it was thrown";
            EXPECT_TRUE(w->isActive) << "still blocked while the hand returns";
        }
    }
    EXPECT_FALSE(w->isActive);
    EXPECT_FALSE(r.weapons->Busy());
    EXPECT_NEAR(Dist(r.hand->localPosition(), rest), 0, 1e-3f);
}

TEST_F(BombTest, ThrowLaunchesWithOneStepOfForce) {
    ThrowRig r = BuildPlayer();
    r.launcher->ThrowBomb();
    TimeUntil(*scene, [&] { return r.launcher->stage() == WeaponThrow::Stage::Releasing; });
    Node* bomb = nullptr;
    // Ends on the last child, which is the bomb as long as nothing else joins the container after
    // it.
    for (size_t i = 0; i < container->childCount(); ++i) bomb = container->child(i);
    ASSERT_NE(bomb, nullptr);
    scene->Frame(DT);
    // 150 x 100 N for 0.02 s on 0.5 kg, then gravity.
    Vec2 v = bomb->GetComponent<Rigidbody2D>()->velocity();
    // Sideways 150 x 0.02 / 0.5 = 6, and upwards 100 x 0.02 / 0.5 = 4. The wider tolerance on y
    // leaves room for the pull of gravity.
    EXPECT_NEAR(v.x, 6, 0.3f);
    EXPECT_NEAR(v.y, 4, 0.5f);
    Run(0.3f);
    // A force repeated every step would add another 6 each 0.02 s, while gravity leaves x alone.
    EXPECT_NEAR(bomb->GetComponent<Rigidbody2D>()->velocity().x, 6, 0.3f) << "a force once, not every step";
}

TEST_F(BombTest, ThrowIsRefusedDuringAReloadAndAbortedByALevelStart) {
    ThrowRig r = BuildPlayer();
    r.gun->reloading = true;
    r.launcher->ThrowBomb();
    EXPECT_FALSE(r.launcher->isActive);
    EXPECT_EQ(r.launcher->stage(), WeaponThrow::Stage::Idle);
    EXPECT_FALSE(r.player->objRange->activeSelf()) << "no marker, no cool-down";
    // Gives a throw that was merely delayed, not refused, the time to show itself.
    Run(1);
    EXPECT_EQ(r.launcher->weapon, nullptr);

    r.gun->reloading = false;
    r.launcher->ThrowBomb();
    // Waits for Holding because that is when a bomb sits in the hand, so the abort has something
    // to give back.
    TimeUntil(*scene, [&] { return r.launcher->stage() == WeaponThrow::Stage::Holding; });
    Node* held = r.launcher->weapon;
    ASSERT_NE(held, nullptr);
    r.launcher->OnStart();
    EXPECT_FALSE(r.launcher->isActive);
    EXPECT_EQ(r.launcher->weapon, nullptr);
    EXPECT_FALSE(held->activeInHierarchy()) << "the bomb in the hand goes back to its pool";
    Run(1);
    EXPECT_EQ(r.launcher->stage(), WeaponThrow::Stage::Idle) << "the rest of the throw never runs";
}

// However a throw ends when the level is left, the range marker is back on
// the player and hidden: a bomb in the air that goes back to its pool unexploded,
// or a throw cut short while the hand is still on its way.
TEST_F(BombTest, LeavingALevelMidThrowLeavesNoRangeMarkerBehind) {
    struct Case {
        const char* name;
        WeaponThrow::Stage until;
        bool despawnBomb;  // the level clear takes the bomb before the launcher's level start
    };
    const Case cases[] = {
        {"bomb in the air", WeaponThrow::Stage::Releasing, true},
        {"hand on its way to the belt", WeaponThrow::Stage::Reaching, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowRig r = BuildPlayer();
        r.launcher->ThrowBomb();
        // For Reaching this returns at once, since ThrowBomb enters that stage itself: the throw
        // is cut before the hand has moved and before there is a bomb.
        TimeUntil(*scene, [&] { return r.launcher->stage() == c.until; });
        ASSERT_TRUE(r.player->objRange->activeSelf());
        if (c.despawnBomb) {
            ASSERT_NE(r.player->objRange->parent(), r.player->GetNode()) << "it stays where the throw aimed";
            Node* bombNode = container->child(container->childCount() - 1);
            ASSERT_NE(bombNode->GetComponent<Bomb>(), nullptr);
            pools->DespawnObject(bombNode);
            // Checked before OnStart runs, so it is the bomb's own despawn that has to bring the
            // marker home, not the launcher's reset.
            EXPECT_FALSE(r.player->isThorw);
            EXPECT_EQ(r.player->objRange->parent(), r.player->GetNode());
            EXPECT_FALSE(r.player->objRange->activeSelf());
        }
        r.launcher->OnStart();
        EXPECT_FALSE(r.player->isThorw);
        EXPECT_EQ(r.player->objRange->parent(), r.player->GetNode());
        EXPECT_FALSE(r.player->objRange->activeSelf());
        // Longer than the 2.5 s fuse and the rest of the hand's way, so a leftover timer would
        // have fired by now.
        Run(5);
        EXPECT_FALSE(r.player->objRange->activeSelf()) << "no later fuse or hand brings it back";
    }
}

TEST_F(BombTest, FuseBurnsInRealTimeWhileTheEffectsWaitForTheGame) {
    ThrowRig r = BuildPlayer();
    r.launcher->ThrowBomb();
    TimeUntil(*scene, [&] { return r.launcher->stage() == WeaponThrow::Stage::Releasing; });
    Node* bombNode = container->child(container->childCount() - 1);
    Bomb* bomb = bombNode->GetComponent<Bomb>();
    ASSERT_NE(bomb, nullptr);

    Time::timeScale = 0;  // the pause menu opens with the bomb in the air
    // 2.4 s and then 2.6 s bracket the 2.5 s fuse. With timeScale at 0, a fuse on game time would
    // not move at all.
    Run(2.4f);
    EXPECT_FALSE(bomb->isExploded());
    Run(0.2f);
    EXPECT_TRUE(bomb->isExploded()) << "2.5 s of real time";
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 1);
    EXPECT_EQ(LiveIn(BombTemplates::HOLE), 1);
    EXPECT_FALSE(r.player->isThorw) << "the marker is reset";
    EXPECT_EQ(r.player->objRange->parent(), r.player->GetNode());
    // Ten real seconds outlast the blast, the explosion and the crater, so one of them would
    // vanish here if it ran on real time.
    Run(10);
    EXPECT_TRUE(bombNode->activeInHierarchy()) << "its 0.1 s of blast is game time";
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 1);
    EXPECT_EQ(LiveIn(BombTemplates::HOLE), 1);

    Time::timeScale = 1;
    Run(0.14f);
    EXPECT_FALSE(bombNode->activeInHierarchy());
    // Game time since the blast adds up as 0.14 + 3.76 = 3.9 s, then 4.1, 7.9 and 8.1 s. The
    // checks thus sit 0.1 s either side of 4 s for the explosion and 8 s for the crater.
    Run(3.76f);
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 1) << "3.9 s of game time since the blast";
    Run(0.2f);
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 0) << "explosionTime of game time";
    EXPECT_EQ(LiveIn(BombTemplates::HOLE), 1);
    Run(3.8f);
    EXPECT_EQ(LiveIn(BombTemplates::HOLE), 1);
    Run(0.2f);
    EXPECT_EQ(LiveIn(BombTemplates::HOLE), 0) << "the crater lives twice as long";
}

TEST_F(BombTest, ExplosionLightFlashesForAQuarterSecondOfGameTime) {
    Node* fx = Spawn(BombTemplates::EXPLOSION, {0, 0});
    auto* light = fx->GetComponentInChildren<Light2D>(true);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->enabled());
    Run(0.2f);
    EXPECT_TRUE(light->enabled());
    // 0.2 s and 0.3 s lie on either side of the quarter second.
    Run(0.1f);
    EXPECT_FALSE(light->enabled());
    // Spawned again from the pool, it flashes again.
    pools->DespawnObject(fx);
    Node* again = Spawn(BombTemplates::EXPLOSION, {1, 0});
    // Getting the same node back matters: its light was left switched off by the first flash, so
    // spawning has to switch it on again, and the old `light` pointer still refers to it.
    EXPECT_EQ(again, fx);
    EXPECT_TRUE(light->enabled());
}
