/*
 * Checks the rules a boss keeps from frame to frame: its hit points, special attacks, push-back,
 * shouts, death and reuse after a clear. The tests spawn a boss through the BossTest fixture, most
 * of them well away from the player, and hurt it either straight on BossHealth or through one of
 * its hit boxes. Some effects are read right after the call, because death, the bar's colour and
 * the next threshold's bookkeeping have different timings; others need Frame or Run to move the
 * scene on first. BossHealth, BossAttack and the boss's state are read together, since a threshold
 * crossed in the first decides whether the state turns to a special attack.
 */
#include "BossFixture.h"
#include "engine/audio/AudioClip.h"
#include "game/bomb/Bomb.h"
#include "game/weapon/WeaponMelee.h"

namespace ll::test {
namespace {

using BossFrameTest = BossTest;

// The boss stands far from the player so no strike interferes.
constexpr Vec2 FAR{8, 0};

// The first threshold is a share of full health: 0.75 of 1000 puts activeHp at 750 before any
// damage is done.
TEST_F(BossFrameTest, SetUpWalksInAtFullHealthWithTheFirstThreshold) {
    BossBase* boss = Spawn(BossTemplates::PORKY, FAR);
    ASSERT_NE(boss, nullptr);
    auto* health = boss->GetCom<BossHealth>();
    EXPECT_EQ(boss->bossState, BossState::Move);
    EXPECT_EQ(Playing(boss), "move");
    EXPECT_FLOAT_EQ(health->currentHp, 1000);
    EXPECT_FLOAT_EQ(health->activeHp, 750);
    EXPECT_FLOAT_EQ(health->imgHeath->fillAmount, 1);
}

// A crossing starts at most one special attack per frame, and activeHp moves on to the first
// threshold still below the current health. With 1000 hit points, hits of 240 and 280 leave 760
// and then 480: the second passes both 750 and 500, yet gives one special attack and leaves 250 as
// the next.
TEST_F(BossFrameTest, ThresholdsSetOffOneSpecialAttackEach) {
    struct Case {
        const char* what;
        // Shares of full health in falling order; an empty list means no special attack at any
        // health.
        std::vector<float> thresholds;
        std::vector<float> hits;  // damage per frame
        int specials;
        float nextThreshold;
    };
    const Case cases[] = {
        {"above the first threshold", {0.75f, 0.5f, 0.25f}, {240}, 0, 750},
        {"just below it", {0.75f, 0.5f, 0.25f}, {251}, 1, 500},
        {"760 then 480 in one hit", {0.75f, 0.5f, 0.25f}, {240, 280}, 1, 250},
        {"two thresholds in two frames", {0.75f, 0.5f, 0.25f}, {260, 260}, 2, 250},
        {"no thresholds", {}, {900}, 0, BossHealth::NO_THRESHOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BossBase* boss = Spawn(BossTemplates::PORKY, FAR, Config(c.thresholds));
        auto* health = boss->GetCom<BossHealth>();
        int specials = 0;
        for (float h : c.hits) {
            health->TakeDame(h, Box(boss, 1), {});
            Frame();
            // Each special attack ends before the next hit, as its done event does.
            if (boss->bossState == BossState::SpecialAttack) {
                ++specials;
                EXPECT_EQ(Playing(boss), "throw");
                // The state is set by hand in place of the done event. Left in SpecialAttack, the
                // boss would use up the next threshold without a new attack, and the two-frame
                // case would count one instead of two.
                boss->SetState(BossState::Idle);
            }
            // Lowered by hand as well, so that the next hit in the case doesn't meet a boss that
            // still counts as attacking.
            boss->GetCom<BossAttack>()->isAttack = false;
        }
        EXPECT_EQ(specials, c.specials);
        EXPECT_FLOAT_EQ(health->activeHp, c.nextThreshold);
        boss->OnClear();
    }
}

// The hits leave 740 and then 480. The first crosses 750 and starts the throw; the second crosses
// 500 while the throw still plays, so activeHp drops to 250 but no second throw follows.
TEST_F(BossFrameTest, AThresholdCrossedDuringASpecialAttackIsUsedUp) {
    BossBase* boss = Spawn(BossTemplates::PORKY, FAR);
    auto* health = boss->GetCom<BossHealth>();
    int specials = 0;
    // Counts starts of the animation, because the state reads SpecialAttack whether the throw was
    // started once or twice.
    Skel(boss)->onStart.push_back([&](const TrackEntry& e) { specials += e.animationName == "throw"; });
    health->TakeDame(260, Box(boss, 1), {});
    Frame();
    ASSERT_EQ(boss->bossState, BossState::SpecialAttack);
    health->TakeDame(260, Box(boss, 1), {});
    Frame();
    EXPECT_EQ(specials, 1);
    EXPECT_FLOAT_EQ(health->activeHp, 250);
}

// The weapon carries a force of 100 and the boss feels 10 of it, or nothing while isAttack is set.
// Its damage of 1 keeps the health far above 750, so no special attack gets in the way.
TEST_F(BossFrameTest, PushBackIsATenthAndNoneWhileAttacking) {
    BossBase* boss = Spawn(BossTemplates::PORKY, FAR);
    auto* move = boss->GetCom<EnemyMove>();
    auto* attack = boss->GetCom<BossAttack>();
    auto pushed = [&](bool attacking) {
        // Walking would add its own velocity to the one measured, so the move is stopped and the
        // body brought to rest before each hit.
        move->Stop();
        attack->isAttack = attacking;
        boss->body->SetVelocity({});
        Box(boss, 1)->TakeDame(Weapon(1, 100), {1, 0});
        // Set again after the hit so that the flag holds its intended value through the physics
        // step too.
        attack->isAttack = attacking;
        scene->Frame(Time::fixedDeltaTime);
        // A force F acting for one fixed step changes the velocity by F * dt / mass, so this turns
        // the velocity back into the force that was applied.
        return boss->body->velocity().x * boss->body->mass() / Time::fixedDeltaTime;
    };
    EXPECT_NEAR(pushed(false), 10, 0.5f);
    EXPECT_NEAR(pushed(true), 0, 1e-4f);
}

// timePlayClip holds the time of the latest shout. After 1 + 1.9 = 2.9 seconds it must still be
// the first one; 0.3 seconds more passes the three-second gap and a new time appears.
TEST_F(BossFrameTest, ShoutsOnTheFirstFrameThenAtLeastThreeSecondsApart) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, FAR);
    boss->shoutClipList = {std::make_shared<AudioClip>("shout", std::vector<short>(64, 0), 44100, false)};
    Run(1);
    const double first = boss->timePlayClip;
    EXPECT_LE(first, DT + 1e-6);
    Run(1.9f);
    EXPECT_EQ(boss->timePlayClip, first);
    Run(0.3f);
    EXPECT_GT(boss->timePlayClip, first + 3);
}

struct TestMelee : WeaponMelee {};

// The boxes share one record of what has already hit the boss, so only the first box touched takes
// damage, scaled by its own dameRate. The trigger handlers are called directly, which fixes the
// order of the boxes without any physics.
TEST_F(BossFrameTest, OneSwingAcrossTwoBoxesAndOneBlastAcrossTwoBoxesHurtOnce) {
    BossBase* boss = Spawn(BossTemplates::PORKY, FAR);
    auto* health = boss->GetCom<BossHealth>();
    Node* weaponNode = scene->CreateNode("Bat");
    auto* melee = weaponNode->AddComponent<TestMelee>();
    melee->weaponConfig = Weapon(30);
    // The tagged collider sits on a child while the weapon component is on the parent, so the box
    // has to get from the collider up to its weapon.
    Node* blade = scene->CreateNode("Blade", weaponNode);
    blade->SetTag("MeleeWeapon");
    auto* bladeBox = blade->AddComponent<BoxCollider2D>();
    Box(boss, 0)->OnTriggerEnter2D(*bladeBox);
    Box(boss, 1)->OnTriggerEnter2D(*bladeBox);
    EXPECT_FLOAT_EQ(health->currentHp, 1000 - 30 * Box(boss, 0)->dameRate);

    Node* bombNode = scene->CreateNode("Bomb");
    auto* bomb = bombNode->AddComponent<Bomb>();
    bomb->weaponConfig = Weapon(100);
    Node* blast = scene->CreateNode("Blast", bombNode);
    blast->SetTag("Bomb");
    auto* blastBox = blast->AddComponent<CircleCollider2D>();
    // Taken after the swing, so the blast is measured by itself.
    const float before = health->currentHp;
    Box(boss, 1)->OnTriggerEnter2D(*blastBox);
    Box(boss, 2)->OnTriggerEnter2D(*blastBox);
    EXPECT_FLOAT_EQ(health->currentHp, before - 100 * Box(boss, 1)->dameRate);
}

// Everything here is checked without running a frame: the state, the animation, the colliders and
// the bar all change inside the killing TakeDame call. Later damage and a later SetState must
// leave the dead boss as it is.
TEST_F(BossFrameTest, DeathIsFinalAndSwitchesTheBoxesAndBarOff) {
    BossBase* boss = Spawn(BossTemplates::SKIDIBI, FAR);
    auto* health = boss->GetCom<BossHealth>();
    health->TakeDame(Weapon(5000), Box(boss, 1), {});
    EXPECT_TRUE(boss->isDead);
    EXPECT_EQ(boss->bossState, BossState::Die);
    EXPECT_EQ(Playing(boss), "die");
    const float hp = health->currentHp;
    health->TakeDame(Weapon(10), Box(boss, 1), {});
    boss->SetState(BossState::Move);
    EXPECT_FLOAT_EQ(health->currentHp, hp);
    EXPECT_EQ(boss->bossState, BossState::Die);
    for (BossBody* b : health->bodyList) EXPECT_FALSE(b->col->enabled());
    EXPECT_FALSE(health->imgHeath->node().parent()->activeSelf());
}

// Each band pairs a colour with the highest share of health it covers. 600 damage leaves 0.4,
// above the 0.3 band, so the bar is green; 200 more leaves 0.2 and turns it red.
TEST_F(BossFrameTest, BarColourFollowsTheBands) {
    BossBase* boss = Spawn(BossTemplates::PORKY, FAR, Config({}));
    auto* health = boss->GetCom<BossHealth>();
    health->healthColorList = {{Color(1, 0, 0, 1), 0.3f}, {Color(0, 1, 0, 1), 1.0f}};
    health->TakeDame(600, Box(boss, 1), {});
    EXPECT_EQ(health->imgHeath->color.g, 1);
    health->TakeDame(200, Box(boss, 1), {});
    EXPECT_EQ(health->imgHeath->color.r, 1);
    // The colour is checked right after the hit, but the fill is given 0.2 seconds to reach its
    // value.
    Run(0.2f);
    EXPECT_NEAR(health->imgHeath->fillAmount, 0.2f, 1e-3f);
}

// A boss is cleared in the messiest state it can be brought to, then spawned again. Anything its
// components keep from the first life, such as a held rock, a running beam, a set flag or a
// doubled event handler, shows up in the checks on the second.
TEST_F(BossFrameTest, APooledBossStartsEveryLifeClean) {
    for (const char* name : {BossTemplates::PORKY, BossTemplates::MEDIC, BossTemplates::SKIDIBI}) {
        SCOPED_TRACE(name);
        BossBase* boss = Spawn(name, {-6.5f, 0});
        auto* anim = boss->GetCom<BossAnim>();
        // Mid special attack, hurt and close, it dies and the level is cleared.
        Run(0.2f);
        // 300 damage leaves 700, below the 750 threshold, so a special attack is due; the killing
        // hit comes 1.3 seconds later.
        boss->GetCom<BossHealth>()->TakeDame(300, Box(boss, 1), {});
        Run(1.3f);
        boss->GetCom<BossHealth>()->TakeDame(5000, Box(boss, 1), {});
        Run(0.1f);
        // This boss was never entered in bossList, so it is put among the dead by hand for
        // ClearlAll to deal with.
        spawner->bossDeadList.push_back(boss);
        spawner->ClearlAll();
        EXPECT_FALSE(boss->node().activeSelf());

        BossBase* again = Spawn(name, FAR);
        // The checks below mean something only if the pool hands back the same object; a new one
        // would pass them trivially.
        ASSERT_EQ(again, boss);
        EXPECT_FALSE(again->isDead);
        EXPECT_EQ(again->bossState, BossState::Move);
        EXPECT_FALSE(again->GetCom<BossAttack>()->isAttack);
        EXPECT_FLOAT_EQ(again->GetCom<BossHealth>()->currentHp, 1000);
        // Each special attack accounts for one handler. Handlers left from the first life would
        // make this count larger than the list.
        EXPECT_EQ(anim->skeletonEvent.size(), again->GetCom<BossAttack>()->bossSpecialAttackList.size());
        for (BossBody* b : again->GetCom<BossHealth>()->bodyList) EXPECT_TRUE(b->col->enabled());
        if (auto* t = again->GetCom<BossThorwnAttack>()) {
            EXPECT_EQ(t->currentRock, nullptr);
        }
        if (auto* l = again->GetCom<SkidibiLazer>()) {
            EXPECT_FALSE(l->IsBeamRunning());
            EXPECT_FALSE(l->laser->IsShown());
        }
        if (auto* s = again->GetCom<BossSprayPosion>()) {
            EXPECT_TRUE(s->currentVomitList.empty());
        }
        // One handler per event: a strike's hit lands once.
        playerHealth->hits.clear();
        // Brought within striking distance only now, with the hits emptied just before, so the 1.2
        // seconds hold one strike and a doubled handler would show as two hits.
        again->node().SetPosition({-7, 0});
        Run(1.2f);
        EXPECT_EQ(playerHealth->hits.size(), 1u);
        again->OnClear();
    }
}

// The move from the living list to the dead list happens within TakeDame, so no frame is run
// before the checks.
TEST_F(BossFrameTest, DeathFeedsTheSpawnerAndEndsTheWave) {
    BossBase* boss = Spawn(BossTemplates::MEDIC, FAR);
    spawner->bossList.push_back(boss);
    boss->GetCom<BossHealth>()->TakeDame(5000, Box(boss, 1), {});
    EXPECT_TRUE(spawner->bossList.empty());
    ASSERT_EQ(spawner->bossDeadList.size(), 1u);
    EXPECT_EQ(spawner->bossDeadList[0], boss);
}

}  // namespace
}  // namespace ll::test

namespace ll::test {
namespace {

// Burning goes through the part, so its dameRate scales the 10 damage, but unlike a weapon hit it
// must not set isForceBack.
TEST_F(BossFrameTest, AFireTickHurtsThroughItsPartWithoutAPushAndNotOnceDead) {
    BossBase* boss = Spawn(BossTemplates::PORKY, {8, 0});
    BossBody* part = Box(boss, 1);
    IBossBurnPart* burn = part;
    EXPECT_EQ(burn->GetBoss(), boss);
    boss->GetCom<BossMove>()->Stop();
    burn->TakeFireDame(10);
    EXPECT_FLOAT_EQ(boss->GetCom<BossHealth>()->currentHp, 1000 - 10 * part->dameRate);
    EXPECT_FALSE(boss->isForceBack);
    boss->GetCom<BossHealth>()->TakeDame(5000, part, {});
    const float hp = boss->GetCom<BossHealth>()->currentHp;
    burn->TakeFireDame(10);
    EXPECT_FLOAT_EQ(boss->GetCom<BossHealth>()->currentHp, hp);
}

}  // namespace
}  // namespace ll::test
