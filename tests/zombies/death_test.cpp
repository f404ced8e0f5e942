#include "ZombieFixture.h"

namespace ll::test {

TEST_F(ZombieTest, ACorpseFlingsTheKillingPartThenSettlesAtTwoSecondsAndFreezesThreeLater) {
    Rig r = Build(Kind::Human, {12, 0}, true);
    Run(0.5f);
    float t0 = Time::time;
    r.health->TakeDame(Weapon(60), r.part(BodyType::Head), {1, 0});
    ASSERT_TRUE(r.zombie->isDead);
    EXPECT_FLOAT_EQ(r.part(BodyType::Head)->TimeOf("ForceBreak"), t0);
    EXPECT_LT(r.part(BodyType::Chest)->TimeOf("ForceBreak"), 0);
    for (RecordingPart* p : r.parts) EXPECT_FLOAT_EQ(p->TimeOf("OnDead"), t0) << p->node().name();

    // Game time: slow motion stretches the settling.
    Time::timeScale = 0.5f;
    Run(3.9f);
    for (RecordingPart* p : r.parts) EXPECT_LT(p->TimeOf("IncreaseDrag"), 0);
    Run(0.2f);
    for (RecordingPart* p : r.parts) {
        EXPECT_NEAR(p->TimeOf("IncreaseDrag"), t0 + 2, 0.02f) << p->node().name();
        EXPECT_LT(p->TimeOf("DisableR2d"), 0);
    }
    Run(6.1f);
    for (RecordingPart* p : r.parts) EXPECT_NEAR(p->TimeOf("DisableR2d"), t0 + 5, 0.02f) << p->node().name();
}

TEST_F(ZombieTest, AZombieWithoutALookDiesWithoutRagdollStepsButIsPushedDown) {
    Rig r = Build(Kind::Dog, {12, 0});
    Node* foot = scene->CreateNode("Foot");
    foot->SetPosition({12, -1});
    auto* footBody = foot->AddComponent<Rigidbody2D>();
    footBody->SetGravityScale(0);
    foot->AddComponent<CircleCollider2D>()->radius = 0.1f;
    r.health->bodyList = {footBody};
    r.health->TakeDame(Weapon(200), nullptr, {});
    ASSERT_TRUE(r.zombie->isDead);
    Frame();
    EXPECT_LT(footBody->velocity().y, 0);
    float x = r.root->position().x;
    Run(1);
    EXPECT_FLOAT_EQ(r.root->position().x, x) << "nothing ticks once dead";
}

TEST_F(ZombieTest, ARespawnForgetsThePendingSettleOfTheLastLife) {
    Rig r = Build(Kind::Human, {12, 0}, true);
    r.health->TakeDame(Weapon(200), r.part(BodyType::Chest), {1, 0});
    Run(1);
    r.zombie->OnInits();
    EXPECT_FALSE(r.zombie->isDead);
    EXPECT_EQ(r.zombie->body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(r.zombie->bodyCollider->enabled());
    EXPECT_EQ(r.zombie->sortingGroup->sortingOrder, gm->liveLayer);
    Run(5);
    for (RecordingPart* p : r.parts) EXPECT_LT(p->TimeOf("IncreaseDrag"), 0) << p->node().name();
}

}  // namespace ll::test
