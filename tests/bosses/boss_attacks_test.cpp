/*
 * Checks the boss attacks on a running scene: the melee strike, the Medic's spray and puddle,
 * Porky's rock and Skidibi's laser. Most tests spawn a boss, start the attack and run just past an
 * animation event of the fixture rig, so the run lengths depend on the event times there. Where
 * contact itself is not the subject, the contact callbacks are called directly, which leaves
 * physics and particles out of the result. Damage is read from playerHealth->hits.
 */
#include "BossFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/helper/ParticleTrigger.h"

namespace ll::test {
namespace {

using BossAttackTest = BossTest;

TEST_F(BossAttackTest, AStrikeHurtsOnItsHitEventAndPausesBeforeTheNext) {
    // The boss stands 1.5 units from the player at x -8, near enough to strike on the first frame.
    BossBase* boss = Spawn(BossTemplates::PORKY, {-6.5f, 0});
    auto* attack = boss->GetCom<BossAttack>();
    Frame();
    EXPECT_TRUE(attack->isAttack);
    EXPECT_EQ(boss->bossState, BossState::Attack);
    // With the frame before it this makes 34 frames, about 0.57 s, just after the event at 0.5 s.
    Run(0.55f);  // past "eAttack"
    ASSERT_EQ(playerHealth->hits.size(), 1u);
    EXPECT_FLOAT_EQ(playerHealth->hits[0], 20);
    Run(0.4f);  // past "eAttackdone"
    EXPECT_EQ(boss->bossState, BossState::Idle);
    // The flag outlasts the animation: the boss is idle but still counts as attacking during the
    // pause, which holds back the next strike.
    EXPECT_TRUE(attack->isAttack);
    Run(1.0f);  // the strike's pause is over: the next strike starts
    EXPECT_EQ(boss->bossState, BossState::Attack);
}

TEST_F(BossAttackTest, AStrikeMissesAPlayerWhoStepsAway) {
    BossBase* boss = Spawn(BossTemplates::PORKY, {-6.5f, 0});
    Frame();
    ASSERT_EQ(boss->bossState, BossState::Attack);
    // The strike has begun but its event at 0.5 s has not fired. The empty hit list shows that
    // reach is judged at the event, not at the start.
    player->node().SetPosition({-12, 0});
    Run(1.0f);
    EXPECT_TRUE(playerHealth->hits.empty());
}

TEST_F(BossAttackTest, SpraySpeedFollowsTheDistanceWithinItsBounds) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0});
    auto* spray = boss->GetCom<BossSprayPosion>();
    ASSERT_NE(spray, nullptr);
    // The distance is measured from the spray point, not from the boss's node, so the player is
    // placed relative to it.
    const float x = spray->pos->position().x;
    // The speed equals the distance, held between 5 and 10: 3 is raised to 5, 7 stays 7 and 12 is
    // cut to 10.
    for (auto [distance, speed] : {std::pair{3.0f, 5.0f}, {7.0f, 7.0f}, {12.0f, 10.0f}}) {
        player->node().SetPosition({x - distance, 0});
        EXPECT_NEAR(spray->SprayStartSpeed(), speed, 1e-4f) << distance;
    }
}

TEST_F(BossAttackTest, ASprayLeavesAStreamAtItsSpeedAndGoesAwayAfterItsLife) {
    BossConfig c = Config();
    c.dataSkillList = {{SkillDataType::Damage, 1}, {SkillDataType::Dps, 5.5f}, {SkillDataType::TimeRate, 1}};
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0}, c);
    auto* spray = boss->GetCom<BossSprayPosion>();
    StartSpecial(boss);
    EXPECT_EQ(Playing(boss), "spray");
    Run(0.7f);  // past "eSpray"
    ASSERT_EQ(spray->currentVomitList.size(), 1u);
    auto* vomit = spray->currentVomitList[0]->GetComponent<MedicineVomit>();
    EXPECT_FLOAT_EQ(vomit->vomitParticle->startSpeed.min, 10);  // 16 units away
    EXPECT_FLOAT_EQ(vomit->damgeRegion, 5.5f);
    Run(1.2f);  // past "eSprayDone": idle, and at once walking on
    EXPECT_EQ(boss->bossState, BossState::Move);
    EXPECT_FALSE(boss->GetCom<BossAttack>()->isAttack);
    // The spray left at about 0.6 s and is checked at 6.9 s, so its life has to end within about
    // 6.3 s.
    Run(5.0f);
    EXPECT_TRUE(spray->currentVomitList.empty());
    // The pointer is still usable here because the node is switched off rather than destroyed.
    EXPECT_FALSE(vomit->node().activeSelf());
}

TEST_F(BossAttackTest, APuddleTakesItsDpsEverySecondFromTheFirstContact) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0});
    auto* spray = boss->GetCom<BossSprayPosion>();
    BossConfig& c = boss->config;
    c.dataSkillList = {{SkillDataType::Damage, 1}, {SkillDataType::Dps, 5.5f}, {SkillDataType::TimeRate, 1}};
    Run(0.5f);
    spray->SpawnVomit(5);
    auto* vomit = spray->currentVomitList.back()->GetComponent<MedicineVomit>();
    // The player stands in the puddle for 3.5 s, then leaves.
    for (int i = 0; i < 210; ++i) {
        // The third argument is nonzero on the first call alone, which marks the start of the
        // contact.
        vomit->VomitRegionDamgePlayer(3, 0, i == 0 ? 3 : 0, 0);
        Frame();
    }
    vomit->VomitRegionDamgePlayer(0, 3, 0, 3);
    EXPECT_TRUE(vomit->isOutSide);
    // 210 frames are 3.5 s: one hit at first contact and one after each full second make 4, and
    // the last half second adds none.
    ASSERT_EQ(playerHealth->hits.size(), 4u);
    for (float h : playerHealth->hits) EXPECT_FLOAT_EQ(h, 5.5f);
}

TEST_F(BossAttackTest, TheStreamHurtsOnEveryContactReport) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0});
    auto* spray = boss->GetCom<BossSprayPosion>();
    boss->config.dataSkillList = {{SkillDataType::Damage, 2}};
    spray->SpawnVomit(5);
    auto* vomit = spray->currentVomitList.back()->GetComponent<MedicineVomit>();
    // No frame runs between the calls, so unlike the puddle the stream has no waiting time between
    // hits.
    for (int i = 0; i < 3; ++i) vomit->VomitDamgePlayer(1, 0, 0, 0);
    EXPECT_EQ(playerHealth->hits, (std::vector<float>{2, 2, 2}));
}

TEST_F(BossAttackTest, ARockBurstsOnceTheShotsAddUpToItsBreakValue) {
    BossBase* boss = Spawn(BossTemplates::PORKY, {8, 0});
    auto* thrower = boss->GetCom<BossThorwnAttack>();
    StartSpecial(boss);
    // The rock exists as soon as the state changes, before any frame has run.
    Rock* rock = thrower->currentRock;
    ASSERT_NE(rock, nullptr);
    EXPECT_FLOAT_EQ(rock->currentForceBreak, 190);
    // Three shots of 60 make 180, below 190. The next 10 reaches 190 exactly, so an equal sum is
    // enough to burst the rock.
    for (int i = 0; i < 3; ++i) rock->TakeDame(Weapon(1, 0, 60), {-1, 0});
    EXPECT_FALSE(rock->isExplosion);  // 180
    rock->TakeDame(Weapon(1, 0, 10), {-1, 0});
    EXPECT_TRUE(rock->isExplosion);  // 190
}

TEST_F(BossAttackTest, AHeldRockShotApartIsNeverThrownAndTheBossFinishes) {
    BossBase* boss = Spawn(BossTemplates::PORKY, {8, 0});
    auto* thrower = boss->GetCom<BossThorwnAttack>();
    StartSpecial(boss);
    Rock* rock = thrower->currentRock;
    Run(0.5f);
    // A single shot of 500 is far over the 190 needed, and at 0.5 s the throw event at 1.0 s is
    // still to come.
    rock->TakeDame(Weapon(1, 0, 500), {-1, 0});
    Run(0.6f);  // past "eThrow"
    EXPECT_FALSE(rock->isThorw);
    // The thrower has let go of the rock, so the throw event finds nothing to throw and the
    // animation can run to its end.
    EXPECT_EQ(thrower->currentRock, nullptr);
    Run(0.8f);  // past "eThrowDone": idle, and at once walking on
    EXPECT_EQ(boss->bossState, BossState::Move);
    EXPECT_FALSE(boss->GetCom<BossAttack>()->isAttack);
    Run(3.0f);  // the pieces go back
    EXPECT_FALSE(rock->node().activeSelf());
}

TEST_F(BossAttackTest, AThrownRockThatTouchesNothingGoesBackAfterSixSeconds) {
    BossBase* boss = Spawn(BossTemplates::PORKY, {8, 0});
    auto* thrower = boss->GetCom<BossThorwnAttack>();
    StartSpecial(boss);
    Rock* rock = thrower->currentRock;
    Run(1.1f);  // past "eThrow"
    EXPECT_TRUE(rock->isThorw);
    // Once thrown, the rock has left the boss's hierarchy and no longer moves with the hand.
    EXPECT_FALSE(rock->node().IsChildOf(boss->GetNode()));
    // The throw was at 1.0 s. This ends at 6.9 s, 5.9 s into the flight, and the next run at 7.1
    // s, just over six.
    Run(5.8f);
    EXPECT_TRUE(rock->node().activeSelf());
    Run(0.2f);
    EXPECT_FALSE(rock->node().activeSelf());
    EXPECT_FALSE(rock->isExplosion);
}

TEST_F(BossAttackTest, AThrownRockThatHitsThePlayerHurtsAndBursts) {
    BossConfig c = Config();
    // Differs from the config's strike damage of 20, so the hit of 5 shows that the skill's own
    // value is used.
    c.dataSkillList = {{SkillDataType::Damage, 5}};
    BossBase* boss = Spawn(BossTemplates::PORKY, {8, 0}, c);
    StartSpecial(boss);
    Rock* rock = boss->GetCom<BossThorwnAttack>()->currentRock;
    // While held it ignores what it touches.
    rock->OnTriggerEnter2D(*player->node().GetComponent<Collider2D>());
    EXPECT_FALSE(rock->isExplosion);
    Run(1.1f);
    rock->OnTriggerEnter2D(*player->node().GetComponent<Collider2D>());
    EXPECT_TRUE(rock->isExplosion);
    // One entry only: the contact while the rock was held did no damage.
    EXPECT_EQ(playerHealth->hits, (std::vector<float>{5}));
}

TEST_F(BossAttackTest, TheDispatchAlwaysPicksTheOnlySpecialAttack) {
    // Repeated so that one lucky pick cannot pass the test.
    for (int i = 0; i < 5; ++i) {
        BossBase* boss = Spawn(BossTemplates::SKIDIBI, {8, 0});
        StartSpecial(boss);
        EXPECT_EQ(Playing(boss), "laser");
        EXPECT_TRUE(boss->GetCom<BossAttack>()->isAttack);
        boss->OnClear();
    }
}

TEST_F(BossAttackTest, ABossDyingMidSprayLeavesALastSprayAndAClearSweepsThemAll) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0});
    auto* spray = boss->GetCom<BossSprayPosion>();
    spray->SpawnVomit(5);
    // 5000 is well over the 1000 hp, so this one hit kills. Death adds the second spray to the
    // list.
    boss->GetCom<BossHealth>()->TakeDame(5000, Box(boss, 1), {});
    ASSERT_EQ(spray->currentVomitList.size(), 2u);
    // Zero lies below the lower bound of 5, so the last spray does not take its speed from the
    // distance.
    EXPECT_FLOAT_EQ(spray->currentVomitList[1]->GetComponent<MedicineVomit>()->vomitParticle->startSpeed.min,
                    0);
    // Copied because the clear empties the list, and the nodes are still needed to see that they
    // were switched off.
    std::vector<Node*> out = spray->currentVomitList;
    spawner->ClearlAll();
    boss->OnClear();
    EXPECT_TRUE(spray->currentVomitList.empty());
    for (Node* n : out) EXPECT_FALSE(n->activeSelf());
}

}  // namespace
}  // namespace ll::test

namespace ll::test {
namespace {

TEST_F(BossAttackTest, TheStreamsParticlesReachThePlayerAndLandInAPuddle) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, {8, 0});
    // The boss must stand still, as the mouth position is read once and used to place the player.
    boss->SetMoveAble(false);
    auto* spray = boss->GetCom<BossSprayPosion>();
    // A road under the boss and the player, and the player where the stream falls.
    Node* road = scene->CreateNode("Road");
    // Kept off until tag, layer, position and size are set, so the road joins the scene complete.
    road->SetActive(false);
    road->SetTag("Ground");
    road->SetLayer(GroundLayer());
    road->SetPosition({0, -0.5f});
    // One unit high and centred at y -0.5, the road has its top at y 0, where the puddle is
    // expected below.
    road->AddComponent<BoxCollider2D>()->size = {60, 1};
    road->SetActive(true);
    Vec2 mouth = spray->pos->position();
    player->node().SetPosition({mouth.x - 2.5f, 0});
    spray->SpawnVomit(6);
    auto* vomit = spray->currentVomitList.back()->GetComponent<MedicineVomit>();
    Run(1.5f);
    EXPECT_FALSE(playerHealth->hits.empty()) << "the stream touched the player";
    // Off the player's box, the drops fall to the road and leave a puddle there.
    player->node().SetPosition({-30, 0});
    // A second spray is needed because the first one was aimed at the player.
    spray->SpawnVomit(6);
    vomit = spray->currentVomitList.back()->GetComponent<MedicineVomit>();
    Run(1.0f);
    EXPECT_TRUE(vomit->isAxit);
    EXPECT_TRUE(vomit->vomitRegionParticle->isPlaying());
    EXPECT_NEAR(vomit->vomitRegionParticle->node().position().y, 0, 0.05f);
}

}  // namespace
}  // namespace ll::test
