#include <cmath>

#include "ZombieFixture.h"

namespace ll::test {

TEST_F(ZombieTest, ClawBiteAndDogReachesDecideTheAttackPose) {
    struct Case {
        const char* name;
        Kind kind;
        bool lostForearm;
        float distance;
        bool pose;
    };
    const Case cases[] = {
        {"claw at reach", Kind::Human, false, 1.0f, true},
        {"claw just out of reach", Kind::Human, false, 1.01f, false},
        {"bite after a lost forearm", Kind::Human, true, 0.75f, true},
        {"bite just out of reach", Kind::Human, true, 0.9f, false},
        {"dog bite at reach", Kind::Dog, false, 0.75f, true},
        {"dog bite just out of reach", Kind::Dog, false, 0.76f, false},
        {"vomiter up close claws", Kind::Vomit, false, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r = Build(c.kind, {c.distance, 0});
        if (c.lostForearm) r.zombie->OnBreakBody(BodyType::Forearm);
        r.move->SetSpeedRate(0);  // hold it where the case puts it
        Frame();
        EXPECT_EQ(r.zombie->isAttackAble, c.pose);
        EXPECT_EQ(r.Bool(AnimationKey::isAttackAble), c.pose);
        EXPECT_EQ(r.attack->isAttack, c.pose);
        scene->DestroyImmediate(r.root);
    }
}

TEST_F(ZombieTest, VomitRangesPickTheAttack) {
    struct Case {
        float distance;
        bool vomits;
        Vec2 heading;  // dir after the frame, per unit of speed
    };
    const Case cases[] = {
        {5.0f, false, {-1, 0}},  // attacks like a human zombie: walks in
        {5.01f, true, {0, 0}},   // stands and vomits
        {9.0f, true, {0, 0}},
        {9.01f, false, {-1, 0}},  // keeps walking on its heading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rig r = Build(Kind::Vomit, {c.distance, 0});
        Frame();
        ZombieVomitAttack* va = r.vomitAttack();
        EXPECT_EQ(va->isVomiting, c.vomits);
        EXPECT_EQ(va->isVomit, c.vomits);
        EXPECT_EQ(r.Trigger(AnimationKey::vomit), c.vomits);
        EXPECT_FALSE(va->isAttack);
        Vec2 heading = r.move->dir / r.move->moveSpeed;
        EXPECT_NEAR(heading.x, c.heading.x, 1e-4f);
        scene->DestroyImmediate(r.root);
    }
}

TEST_F(ZombieTest, VomitComesBackOnlyAfterItsCoolDown) {
    Rig r = Build(Kind::Vomit, {7, 0});
    ZombieVomitAttack* va = r.vomitAttack();
    Frame();
    ASSERT_TRUE(va->isVomiting);
    Run(1);
    EXPECT_EQ(r.move->dir, Vec2(0, 0)) << "stands still while vomiting";
    Raise(r, "VomitDone");
    Run(0.9f);
    EXPECT_TRUE(va->isVomiting);
    Run(0.2f);
    EXPECT_FALSE(va->isVomiting);
    EXPECT_TRUE(va->isVomit);
    r.root->SetPosition({7, 0});
    r.move->SetSpeedRate(0);
    Run(4.8f);
    EXPECT_TRUE(va->isVomit);
    Run(0.3f);
    EXPECT_TRUE(va->isVomiting) << "a new vomit right after the cool-down";
}

TEST_F(ZombieTest, ADogWaitsItsAttackRateAfterEachBite) {
    Rig r = Build(Kind::Dog, {0.5f, 0});
    Frame();
    ASSERT_TRUE(r.zombie->isAttackAble);
    Raise(r, "OnAttackDone");
    EXPECT_FALSE(r.zombie->isAttackAble);
    Run(0.9f);
    EXPECT_FALSE(r.zombie->isAttackAble) << "the player stayed in reach";
    Run(0.2f);
    EXPECT_TRUE(r.zombie->isAttackAble);
}

TEST_F(ZombieTest, AHumanZombieKeepsBitingOnlyWhileTouchingThePlayerInReach) {
    Rig r = Build(Kind::Human, {0.5f, 0});
    r.move->SetSpeedRate(0);
    Frame();
    ASSERT_TRUE(r.zombie->isAttackAble);
    r.humanAttack()->OnAttackDone();
    EXPECT_FALSE(r.zombie->isAttackAble) << "a claw ends after its clip";
    Run(1.1f);
    ASSERT_TRUE(r.zombie->isAttackAble);
    Raise(r, "SetMounthAttack");
    r.human()->SetTouchPlayer(true);
    r.humanAttack()->OnAttackDone();
    EXPECT_TRUE(r.zombie->isAttackAble) << "the bite repeats";
    // A biter drops the pose as soon as the player leaves reach.
    r.root->SetPosition({0.9f, 0});
    Frame();
    EXPECT_FALSE(r.zombie->isAttackAble);
}

TEST_F(ZombieTest, BitesAndClawsHurtThePlayerAndLeaveBlood) {
    Rig r = Build(Kind::Human, {0.9f, 0});
    r.move->SetSpeedRate(0);
    r.mouth->SetPosition({0.5f, 0});
    r.hand->SetPosition({2.5f, 0});  // beyond the test radius from the player
    Frame();
    Raise(r, "OnDamePlayerByHand");
    EXPECT_TRUE(playerHealth->hits.empty());
    EXPECT_EQ(Live("zt_blood_hit"), 0);

    Raise(r, "OnDamePlayer");
    Run(0.2f);
    Raise(r, "OnDamePlayer");
    EXPECT_EQ(playerHealth->hits, (std::vector<float>{12, 12}));
    EXPECT_EQ(Live("zt_blood_hit"), 2);
    Run(0.2f);
    EXPECT_EQ(Live("zt_blood_hit"), 1);
    EXPECT_EQ(Live("zt_blood"), 1);
    Run(0.2f);
    EXPECT_EQ(Live("zt_blood_hit"), 0);
    EXPECT_EQ(Live("zt_blood"), 2);
}

TEST_F(ZombieTest, FeedingOnTheDeadPlayerBleedsAroundTheMouth) {
    Rig r = Build(Kind::Human, {0.9f, 0});
    r.mouth->SetPosition({0.4f, 0});
    player->isDead = true;
    Raise(r, "OnAttackPlayerDead");
    EXPECT_EQ(Live("zt_blood_hit"), 1);
    Run(0.12f);
    EXPECT_EQ(Live("zt_blood_hit"), 0);
    EXPECT_EQ(Live("zt_blood"), 1);
    EXPECT_TRUE(playerHealth->hits.empty());
}

TEST_F(ZombieTest, BloodDecalsLandOnTheRoadWhereThePlayerOrTheMouthIsWhenTheSplashEnds) {
    // A bite: the decal goes under the player where the player stands 0.35 s later.
    Rig r = Build(Kind::Human, {0.9f, 0});
    r.move->SetSpeedRate(0);
    r.mouth->SetPosition({0.5f, 0});
    Frame();
    Raise(r, "OnDamePlayer");
    player->node().SetPosition({-2, 0.5f});
    Run(0.4f);
    Node* decal = FindLive(*scene, "zt_blood");
    ASSERT_NE(decal, nullptr);
    EXPECT_NEAR(Vec2::Distance(decal->position(), {-2, 0.5f}), 0, 1e-4f);

    // Feeding: the mouth is at head height, the blood falls to the road at the
    // zombie's feet, within a unit along the road of where the mouth is 0.1 s
    // later and hardly off the zombie's lane. Many draws, as the spread is random.
    player->node().SetPosition({0, 0});
    player->isDead = true;
    pools->DespawnObject(decal);
    const float feetY = r.zombie->node().position().y;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        r.mouth->SetPosition({0.4f, feetY + 1.6f});
        Raise(r, "OnAttackPlayerDead");
        r.mouth->SetPosition({4, feetY + 1.5f});
        Run(0.12f);
        decal = FindLive(*scene, "zt_blood");
        ASSERT_NE(decal, nullptr);
        EXPECT_LE(std::fabs(decal->position().x - 4), 1.0001f);
        EXPECT_LE(std::fabs(decal->position().y - feetY), 0.2001f) << "on the wall, not the road";
        pools->DespawnObject(decal);
    }
}

class VomitGlobTest : public ZombieTest {
  protected:
    Node* Throw(Rig& r) {
        r.vomitAttack()->mounthPos->SetPosition({6.8f, 1.6f});
        Raise(r, "Vomit");
        return Live("zt_vomit") == 1 ? FindLive("zt_vomit") : nullptr;
    }
    Node* FindLive(const std::string& name) const { return ll::test::FindLive(*scene, name); }
};

TEST_F(VomitGlobTest, AGlobShotDownDoesNoDamageAndLeavesAnImpact) {
    Rig r = Build(Kind::Vomit, {7, 0});
    Node* glob = Throw(r);
    ASSERT_NE(glob, nullptr);
    Run(0.5f);
    Vec2 mid = glob->position();
    EXPECT_LT(mid.x, 6.8f);
    glob->GetComponent<Vomit>()->TakeDame(Weapon(10), {1, 0});
    EXPECT_EQ(Live("zt_vomit"), 0);
    EXPECT_EQ(Live("zt_vomit_impact"), 1);
    EXPECT_NEAR(FindLive("zt_vomit_impact")->position().x, mid.x, 1e-4f);
    Run(3.1f);
    EXPECT_TRUE(playerHealth->hits.empty()) << "the dropped flight never lands";
    EXPECT_EQ(Live("zt_vomit_impact"), 0);
}

TEST_F(VomitGlobTest, AGlobThatMissesBurstsAtItsAimPointWithoutDamage) {
    Rig r = Build(Kind::Vomit, {7, 0});
    ASSERT_NE(Throw(r), nullptr);
    Run(2.9f);
    EXPECT_EQ(Live("zt_vomit"), 0);
    ASSERT_EQ(Live("zt_vomit_impact"), 1);
    Vec2 at = FindLive("zt_vomit_impact")->position();
    EXPECT_LE(Vec2::Distance(at, {-1, 0}), ZombieVomitAttack::offset + 1e-3f);
    EXPECT_TRUE(playerHealth->hits.empty());
}

TEST_F(VomitGlobTest, AGlobMeetingThePlayerOrTheMeleeWeaponHurtsThePlayer) {
    Rig r = Build(Kind::Vomit, {7, 0});
    Node* melee = scene->CreateNode("Knife");
    melee->SetTag("MeleeWeapon");
    auto* knife = melee->AddComponent<BoxCollider2D>();
    Node* glob = Throw(r);
    ASSERT_NE(glob, nullptr);
    glob->GetComponent<Vomit>()->OnTriggerEnter2D(*knife);
    EXPECT_EQ(playerHealth->hits, std::vector<float>{7});
    EXPECT_EQ(Live("zt_vomit"), 0);
    glob = Throw(r);
    ASSERT_NE(glob, nullptr);
    glob->GetComponent<Vomit>()->OnTriggerEnter2D(*player->GetNode()->GetComponent<BoxCollider2D>());
    EXPECT_EQ(playerHealth->hits, (std::vector<float>{7, 7}));
}

}  // namespace ll::test
