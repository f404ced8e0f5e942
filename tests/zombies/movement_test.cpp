#include "ZombieFixture.h"

namespace ll::test {

TEST_F(ZombieTest, FollowPlayerWalksLeftOnTheLaneAndChasesOnlyWhenCloseAndOffTheLane) {
    struct Case {
        float laneOffset, distance;
        bool chases;
        float side = 1;  // -1: the zombie is past the player, on its left
    };
    const Case cases[] = {
        {0.2f, 5, false},     // exactly on the lane tolerance
        {0.21f, 9.9f, true},  // off the lane and within reach
        {0.21f, 10, false},   // off the lane at the chase radius
        {-3, 6, true},        // below the player
        {3, 15, false},       // far off and far away
        // Past the player every zombie turns back to its front.
        {0, 0.5f, true, -1},
        {0.2f, 5, true, -1},
        {3, 15, true, -1},
    };
    Rig r = Build(Kind::Human, {12, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.laneOffset << " distance " << c.distance << " side " << c.side);
        Vec2 at{c.side * std::sqrt(c.distance * c.distance - c.laneOffset * c.laneOffset), c.laneOffset};
        r.root->SetPosition(at);
        r.move->FollowPlayer();
        // Past the player it heads for the player's front.
        Vec2 goal = c.side < 0 ? Vec2{EnemyMove::frontGap, 0} : Vec2{};
        Vec2 want = c.chases ? (goal - at).Normalized() : Vec2::Left();
        Vec2 got = r.move->dir / r.move->moveSpeed;
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(r.anim->GetFloat(AnimationKey::velocity), std::abs(want.x) * r.move->moveSpeed, 1e-4f);
    }
}

// A zombie that ran or was pushed past the player faces away from it there: it
// must neither stand biting the air behind the player nor stay where no shot
// reaches it, or its wave never ends.
TEST_F(ZombieTest, AZombieBehindThePlayerWalksBackRoundAndBitesFromTheFront) {
    const struct {
        Kind kind;
        Vec2 at;
    } cases[] = {{Kind::Dog, {-0.5f, 0}}, {Kind::Dog, {-2, 0.3f}}, {Kind::Human, {-0.4f, -0.1f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << static_cast<int>(c.kind) << " at " << c.at.x << ", " << c.at.y);
        Rig r = Build(c.kind, c.at);
        Frame();
        EXPECT_FALSE(r.zombie->isAttackAble) << "no bite from behind";
        EXPECT_GT(r.move->dir.x, 0) << "it turns back";
        for (float t = 0; t < 5 && !r.zombie->isAttackAble; t += DT) Frame();
        EXPECT_TRUE(r.zombie->isAttackAble) << "it reached the player's front";
        EXPECT_GE(r.root->position().x, 0);
        r.root->SetActive(false);
    }
}

TEST_F(ZombieTest, FollowPlayerKeepsTheHeadingOnceThePlayerIsDead) {
    Rig r = Build(Kind::Human, {5, 2});
    r.move->FollowPlayer();
    Vec2 before = r.move->dir;
    ASSERT_NE(before, Vec2(-r.move->moveSpeed, 0));
    player->isDead = true;
    r.root->SetPosition({30, 2});
    r.move->FollowPlayer();
    EXPECT_EQ(r.move->dir, before);
}

TEST_F(ZombieTest, SlowAndSpeedRateCombineAndTheSlowNeverGoesNegative) {
    Rig r = Build(Kind::Human, {12, 0});
    float base = r.move->baseSpeed;
    r.move->Slow(0.5f);
    EXPECT_FLOAT_EQ(r.move->moveSpeed, base * 0.5f);
    r.move->Slow(0.5f);
    EXPECT_FLOAT_EQ(r.move->slowRate, 1);
    EXPECT_FLOAT_EQ(r.move->moveSpeed, 0);
    r.move->Slow(-2);
    EXPECT_FLOAT_EQ(r.move->slowRate, 0);
    EXPECT_FLOAT_EQ(r.move->moveSpeed, base);

    // A tutorial freeze holds through later re-aims.
    r.move->SetSpeedRate(0);
    r.move->Stop();
    r.move->FollowPlayer();
    EXPECT_EQ(r.move->dir, Vec2(0, 0));
    float x = r.root->position().x;
    Run(0.5f);
    EXPECT_FLOAT_EQ(r.root->position().x, x);
    r.move->SetSpeedRate(1);
    Run(0.5f);
    EXPECT_LT(r.root->position().x, x);
}

TEST_F(ZombieTest, RespawnsDrawIndependentSpeedsWithinFivePercent) {
    asset->data.speed = 2;
    Rig r = Build(Kind::Dog, {12, 0});
    std::vector<float> speeds;
    for (int i = 0; i < 20; ++i) {
        r.zombie->OnInits();
        speeds.push_back(r.move->baseSpeed);
        EXPECT_GE(r.move->baseSpeed, 1.9f);
        EXPECT_LE(r.move->baseSpeed, 2.1f);
        EXPECT_EQ(r.move->dir, Vec2(-r.move->moveSpeed, 0));
    }
    std::sort(speeds.begin(), speeds.end());
    EXPECT_LT(speeds.front(), speeds.back());
}

TEST_F(ZombieTest, WalkingFollowsDirAndStopsWhileKnockedBack) {
    Rig r = Build(Kind::Dog, {12, 0});
    float x0 = r.root->position().x;
    Run(1);
    float walked = x0 - r.root->position().x;
    EXPECT_NEAR(walked, r.move->moveSpeed, 0.05f);

    r.zombie->KnowBack(10);
    ASSERT_TRUE(r.zombie->isKnockBack);
    EXPECT_TRUE(r.Trigger(AnimationKey::knockback));
    float x1 = r.root->position().x;
    Run(1);
    EXPECT_NEAR(r.root->position().x, x1, 1e-3f);
    // The dog's knock-back ends only with its clip's event.
    r.zombie->OnKnockBackDone();
    Run(0.5f);
    EXPECT_LT(r.root->position().x, x1 - 0.1f);
}

// A dog shot mid-bite used to walk on left once the push ended, through the
// player and off the road, so its wave never ended.
TEST_F(ZombieTest, ADogPushedMidBiteWaitsForTheBiteToEndThenComesBack) {
    Rig r = Build(Kind::Dog, {0.5f, 0});
    Frame();
    ASSERT_TRUE(r.zombie->isAttackAble);
    r.zombie->ForceBack(100);
    Run(0.6f);
    ASSERT_FALSE(r.zombie->isForceBack);
    EXPECT_EQ(r.move->dir, Vec2(0, 0)) << "still biting: the push end does not start a walk";
    float x = r.root->position().x;
    Run(0.5f);
    EXPECT_NEAR(r.root->position().x, x, 1e-3f);

    Raise(r, "OnAttackDone");
    Run(1.2f);
    EXPECT_LT(r.root->position().x, x) << "back at the player after the attack rate";
    Run(3);
    EXPECT_TRUE(r.zombie->isAttackAble);
    EXPECT_GT(r.root->position().x, -ZombieAttack::attackRange);
}

TEST_F(ZombieTest, AZombieLeftBehindThePlayerWalksBackToIt) {
    for (Kind kind : {Kind::Dog, Kind::Human}) {
        SCOPED_TRACE(kind == Kind::Dog ? "dog" : "human");
        Rig r = Build(kind, {-4, 0.1f});
        EXPECT_EQ(r.move->dir.x, -r.move->moveSpeed) << "a fresh zombie heads left";
        Run(0.1f);
        EXPECT_GT(r.move->dir.x, 0) << "the attack's approach turns it round";
        Run(6);
        EXPECT_TRUE(r.zombie->isAttackAble);
        EXPECT_NEAR(r.root->position().y, 0, 0.2f);
        r.root->SetActive(false);
    }
}

TEST_F(ZombieTest, ASecondForceBackRestartsTheWindowAndOnlyOneEndFollows) {
    Rig r = Build(Kind::CountingDog, {12, 0});
    auto* dog = static_cast<CountingDog*>(r.zombie);
    r.zombie->ForceBack(50);
    EXPECT_TRUE(r.zombie->isForceBack);
    Frame();
    EXPECT_GT(r.zombie->body->velocity().x, 0) << "pushed along +x";
    Run(0.3f);
    r.zombie->ForceBack(50);
    Run(0.3f);
    EXPECT_TRUE(r.zombie->isForceBack) << "the second push restarted the 0.5 s window";
    EXPECT_EQ(dog->forceBackDone, 0);
    Run(0.3f);
    EXPECT_FALSE(r.zombie->isForceBack);
    EXPECT_EQ(dog->forceBackDone, 1);
    Run(1);
    EXPECT_EQ(dog->forceBackDone, 1);
}

TEST_F(ZombieTest, DeadZombiesIgnorePushesAndKnockBacks) {
    Rig r = Build(Kind::Human, {12, 0});
    r.health->TakeDame(Weapon(1000), nullptr, {1, 0});
    ASSERT_TRUE(r.zombie->isDead);
    r.zombie->ForceBack(50);
    r.zombie->KnowBack(50);
    EXPECT_FALSE(r.zombie->isForceBack);
    EXPECT_FALSE(r.zombie->isKnockBack);
    EXPECT_EQ(r.zombie->body->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(r.zombie->bodyCollider->enabled());
    EXPECT_EQ(r.zombie->sortingGroup->sortingOrder, gm->deadLayer);
}

}  // namespace ll::test
