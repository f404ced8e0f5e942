/*
 * Exercises a blast and a fire bottle through the running scene. The first test sets off a bomb by
 * hand near a zombie made of several parts, then reads its health and the speed of each part one
 * frame later. The second lets a bottle fall onto a road, then stops game time to show that what
 * follows the break runs on a real-time clock. Effects are counted as live pooled nodes, so the
 * time run before each check decides what it sees.
 */
#include <set>

#include "BombFixture.h"

using namespace ll;
using namespace ll::test;

TEST_F(BombTest, OneBlastHurtsAZombieOnceAndThrowsEveryPartItCovers) {
    BodyRig z = Build({.freeParts = true});
    Node* node = Spawn(BombTemplates::BOMB, {-1, 0.5f});
    Bomb* bomb = node->GetComponent<Bomb>();
    ASSERT_NE(bomb, nullptr);
    bomb->weaponConfig = Weapon(10, 0, 0);
    scene->Frame(DT);
    ASSERT_LT(z.health->currentHp, 100.5f);
    EXPECT_FLOAT_EQ(z.health->currentHp, 100) << "no blast before the explosion";

    bomb->Explosion();
    scene->Frame(DT);
    // One part's share of one hit, whichever part the blast reached first.
    std::set<float> oneHit;
    // A second hurt part would make the loss a sum of two shares. The lookup below compares floats
    // exactly, so 10 times a dameRate has to survive the subtraction from 100 unrounded.
    for (ZombieBody* p : z.skin->bodyList) oneHit.insert(10 * p->dameRate);
    float lost = 100 - z.health->currentHp;
    EXPECT_TRUE(oneHit.count(lost)) << "lost " << lost;
    for (ZombieBody* p : z.skin->bodyList) {
        SCOPED_TRACE(p->node().name());
        // 200 N for one step on 1 kg, straight away from the bomb.
        Vec2 dir = (p->node().position() - node->position()).Normalized();
        Vec2 v = p->r2d->velocity();
        EXPECT_NEAR(v.x, dir.x * 4, 0.3f);
        EXPECT_NEAR(v.y, dir.y * 4, 0.3f);
    }

    // The blast is live for 0.1 s, then the bomb is gone and the next
    // frames hurt no more.
    float after = z.health->currentHp;
    Run(0.14f);
    EXPECT_FALSE(node->activeInHierarchy());
    EXPECT_FLOAT_EQ(z.health->currentHp, after);
}

TEST_F(BombTest, FireBottleBreaksOnItsFirstContactAndLeavesAWallThereInRealTime) {
    ThrowRig r = BuildPlayer(true);
    r.player->SetThrow(true);
    Strip("Road", -3);
    Node* bottle = Spawn(BombTemplates::FIRE_BOMB, {0, -2.5f});
    auto* fb = bottle->GetComponent<FireBomb>();
    ASSERT_NE(fb, nullptr);
    fb->damage = 9;
    bottle->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);

    float t = 0;
    // The 2 s bound turns a bottle that never breaks into a failed assertion instead of an endless
    // loop.
    while (bottle->activeInHierarchy() && t < 2) {
        scene->Frame(DT);
        t += DT;
    }
    ASSERT_FALSE(bottle->activeInHierarchy()) << "broken on the road";
    EXPECT_FALSE(r.player->isThorw);
    EXPECT_EQ(LiveIn(BombTemplates::SPLASH), 1);
    EXPECT_EQ(LiveIn(BombTemplates::FIRE_WALL), 0) << "the wall comes 0.6 s later";

    Time::timeScale = 0;  // paused: the wall still comes, in real time
    Run(0.5f);
    EXPECT_EQ(LiveIn(BombTemplates::FIRE_WALL), 0);
    Run(0.14f);
    ASSERT_EQ(LiveIn(BombTemplates::FIRE_WALL), 1);
    FireWall* wall = nullptr;
    for (size_t i = 0; i < container->childCount(); ++i)
        if (auto* w = container->child(i)->GetComponent<FireWall>(); w && w->GetNode()->activeInHierarchy())
            wall = w;
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->damage, 9);
    EXPECT_NEAR(wall->GetNode()->position().x, 0, 0.05f);
    EXPECT_NEAR(wall->GetNode()->position().y, -3, 0.2f) << "where the bottle broke";
    // This makes 0.5 + 0.14 + 0.5 = 1.14 s since the break with timeScale still 0, so a splash
    // timed in game time would still be live.
    Run(0.5f);
    EXPECT_EQ(LiveIn(BombTemplates::SPLASH), 0) << "the splash lasts 1 s of real time";
}
