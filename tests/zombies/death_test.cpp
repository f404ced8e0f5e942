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

// The animator is switched off at death, so the corpse's trip back to the pool
// did not reset it: the next life began lying down, crawling or about to fall.
TEST_F(ZombieTest, ARespawnedZombieStartsFromItsControllersEntryState) {
    auto c = std::make_shared<AnimatorController>(*ZombieController());
    AnimatorState down;
    down.name = "Down";
    c->states.push_back(down);
    AnimatorTransition fall;
    fall.to = 1;
    fall.conditions = {{c->FindParameter(AnimationKey::fallDownFront), ConditionMode::If, 0}};
    c->transitions.push_back(fall);
    for (Kind kind : {Kind::Dog, Kind::Human}) {
        SCOPED_TRACE(kind == Kind::Dog ? "dog" : "human");
        Rig r = Build(kind, {12, 0});
        r.anim->SetController(c);
        r.zombie->OnInits();
        r.anim->SetTrigger(AnimationKey::fallDownFront);
        Frame();
        ASSERT_EQ(r.anim->CurrentStateName(), "Down");
        // Dies lying down, resting, crawling and with falls still queued.
        r.anim->SetBool(AnimationKey::isResting, true);
        r.anim->SetBool(AnimationKey::isTouchPlayer, true);
        r.anim->SetFloat(AnimationKey::random, 1);
        r.anim->SetTrigger(AnimationKey::fallDownFront);
        r.anim->SetTrigger(AnimationKey::kneelDown);
        r.health->TakeDame(Weapon(1000), nullptr, {1, 0});
        ASSERT_TRUE(r.zombie->isDead);
        ASSERT_FALSE(r.anim->enabled());
        r.root->SetActive(false);  // back in its pool
        Frame();
        r.root->SetActive(true);
        r.zombie->OnInits();
        EXPECT_TRUE(r.anim->enabled());
        EXPECT_EQ(r.anim->CurrentStateName(), "Idle");
        EXPECT_FALSE(r.anim->GetTrigger(AnimationKey::fallDownFront));
        EXPECT_FALSE(r.anim->GetTrigger(AnimationKey::kneelDown));
        EXPECT_FALSE(r.anim->GetBool(AnimationKey::isResting));
        EXPECT_FALSE(r.anim->GetBool(AnimationKey::isTouchPlayer));
        EXPECT_EQ(r.anim->GetFloat(AnimationKey::random), 0);
        EXPECT_GT(r.anim->GetFloat(AnimationKey::velocity), 0) << "set up for its walk after the reset";
        Frame();
        EXPECT_EQ(r.anim->CurrentStateName(), "Idle") << "no fall left over";
        r.root->SetActive(false);
    }
}

// The corpse clean-up returns a corpse to its pool; its settle and freeze used
// to fire anyway, and a freeze after the reset left every part static for good.
TEST_F(ZombieTest, ACorpseBackInItsPoolIsNeitherSettledNorFrozenLater) {
    for (float back : {1.0f, 4.9f}) {
        SCOPED_TRACE(back);
        Rig r = Build(Kind::Human, {12, 0}, true);
        r.health->TakeDame(Weapon(200), r.part(BodyType::Chest), {1, 0});
        Run(back);
        for (RecordingPart* p : r.parts) p->calls.clear();
        r.skin->ResetBody();
        r.root->SetActive(false);  // back in its pool
        Run(5);
        for (RecordingPart* p : r.parts) {
            EXPECT_LT(p->TimeOf("IncreaseDrag"), 0) << p->node().name();
            EXPECT_LT(p->TimeOf("DisableR2d"), 0) << p->node().name();
        }
    }
}

// A bite's splash swept off the road before it gave way to its decal leaves
// none, and a new bite that takes the same splash keeps it its own full time.
TEST_F(ZombieTest, ABiteSplashSweptOffOrReusedIsNotTouchedByItsLastHandOver) {
    Rig r = Build(Kind::Dog, {0.9f, 0});
    r.move->SetSpeedRate(0);
    r.mouth->SetPosition({0.5f, 0});
    Raise(r, "OnDamePlayer");
    ASSERT_EQ(Live("zt_blood_hit"), 1);
    Run(0.2f);
    spawner->ClearlAll();
    EXPECT_EQ(Live("zt_blood_hit"), 0);
    Raise(r, "OnDamePlayer");  // the same splash again, due 0.35 s from now
    Run(0.2f);                 // past the first bite's hand-over
    EXPECT_EQ(Live("zt_blood_hit"), 1);
    EXPECT_EQ(Live("zt_blood"), 0);
    Run(0.2f);
    EXPECT_EQ(Live("zt_blood_hit"), 0);
    EXPECT_EQ(Live("zt_blood"), 1);
}

}  // namespace ll::test
