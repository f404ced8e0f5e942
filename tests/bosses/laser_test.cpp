/*
 * Checks the boss's laser against walls, the player, a moving target, the end of the attack and
 * the boss's death. SetUp fixes the boss in place and gives the beam a target six units to its
 * left, and distances are then measured from the beam's start point, eye. A test places walls or
 * the player first, calls Fire to start the special attack and run past the event that lights the
 * beam, then runs on until the beam's end has settled.
 */
#include "BossFixture.h"
#include "engine/render/LineRenderer.h"

namespace ll::test {
namespace {

class LaserTest : public BossTest {
  protected:
    void SetUp() override {
        BossTest::SetUp();
        boss = Spawn(BossTemplates::SKIDIBI, {0, 0});
        boss->SetMoveAble(false);  // it stays where the beam is measured from
        lazer = boss->GetCom<SkidibiLazer>();
        target = scene->CreateNode("Target");
        lazer->targetPos = target;
        eye = lazer->startPos->position();
        target->SetPosition(eye + Vec2{-6, 0});
        // Far to the left, beyond the target, so the player meets the beam only in tests that move
        // it.
        player->node().SetPosition({-30, 0});
    }
    // A solid box tagged as the road at x, spanning the beam's height.
    void Wall(float x) {
        Node* n = scene->CreateNode("Ground");
        n->SetTag("Ground");
        n->SetLayer(GroundLayer());
        n->SetPosition({x, eye.y});
        auto* box = n->AddComponent<BoxCollider2D>();
        box->size = {0.4f, 4};
        box->Refresh();
    }
    void Fire() {
        StartSpecial(boss);
        Run(0.65f);  // past "eLaser"
        ASSERT_TRUE(lazer->IsBeamRunning());
    }
    BossBase* boss = nullptr;
    SkidibiLazer* lazer = nullptr;
    Node* target = nullptr;
    Vec2 eye;
};

// The wall is 0.4 wide and centred 3 units away, so its near face, where the beam must stop, is at
// 3 - 0.2 = 2.8.
TEST_F(LaserTest, TheBeamStopsAtTheGroundAndHurtsNobodyBehindIt) {
    Wall(eye.x - 3);
    player->node().SetPosition(eye + Vec2{-6, -1});
    Fire();
    Run(1.0f);
    EXPECT_NEAR(lazer->currentPos().x, eye.x - 2.8f, 0.05f);
    EXPECT_TRUE(playerHealth->hits.empty());
    EXPECT_TRUE(lazer->laser->hitEffect->activeSelf());
}

// The hits hold one entry of 5 after 1.5 seconds of contact, so damage counts per firing and not
// per frame. The beam ends at the player's near side, 4.75 away, not at its centre.
TEST_F(LaserTest, TheBeamHurtsThePlayerOnceHoweverLongItStaysOn) {
    player->node().SetPosition(eye + Vec2{-5, -1});
    Fire();
    Run(1.5f);
    EXPECT_EQ(playerHealth->hits, (std::vector<float>{5}));
    EXPECT_NEAR(lazer->currentPos().x, eye.x - 4.75f, 0.05f);
}

TEST_F(LaserTest, TheEndGrowsAThirdOfTheWayEachFrameAndFollowsATargetThatMovesBack) {
    Fire();
    Run(1.0f);
    EXPECT_NEAR(lazer->currentPos().x, eye.x - 6, 1e-3f);
    // The end rests at -6 from the eye and the target jumps to -2. One frame covers a third of
    // those 4 units, which brings the end to about -4.67.
    target->SetPosition(eye + Vec2{-2, 0});
    Vec2 before = lazer->currentPos();
    Frame();
    // k = 20 / 60: a third of the remaining way.
    EXPECT_NEAR(lazer->currentPos().x, before.x + (eye.x - 2 - before.x) / 3, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(lazer->currentPos().x, eye.x - 2, 1e-3f);
}

TEST_F(LaserTest, TheBeamEndsWithItsAttackAndAtTheBossDeath) {
    Fire();
    Run(0.3f);
    EXPECT_TRUE(lazer->laser->IsShown());
    boss->GetCom<BossHealth>()->TakeDame(5000, Box(boss, 1), {});
    EXPECT_FALSE(lazer->laser->IsShown());
    EXPECT_FALSE(lazer->IsBeamRunning());
    EXPECT_FALSE(lazer->laser->lazerEffect->activeSelf());
}

// isHit is what limits a firing to one hit. The done event clears it, so the second firing can
// hurt the player again and the total reaches two.
TEST_F(LaserTest, TheDoneEventHidesTheBeamAndAllowsANewHit) {
    player->node().SetPosition(eye + Vec2{-5, -1});
    Fire();
    Run(2.3f);  // past "eLaserDone"
    EXPECT_FALSE(lazer->laser->IsShown());
    EXPECT_FALSE(lazer->isHit);
    EXPECT_FALSE(boss->GetCom<BossAttack>()->isAttack);
    boss->GetCom<BossMove>()->Stop();
    boss->GetCom<BossAttack>()->isAttack = true;  // no strike in between
    boss->SetState(BossState::Idle);
    Fire();
    Run(0.5f);
    EXPECT_EQ(playerHealth->hits.size(), 2u);
}

TEST_F(LaserTest, TheTexturesRepeatWithTheBeamsLength) {
    Fire();
    Run(1.0f);
    LineRenderer* line = lazer->laser->Laser;
    // The beam is fully grown after a second and spans the 6 units from the eye to the target, so
    // each texture repeats 6 times its own per-unit rate.
    const float len = 6;
    EXPECT_NEAR(line->material.Layer("_MainTex")->scale.x, len * lazer->laser->MainTextureLength, 0.01f);
    EXPECT_NEAR(line->material.Layer("_Noise")->scale.x, len * lazer->laser->NoiseTextureLength, 0.01f);
}

}  // namespace
}  // namespace ll::test
