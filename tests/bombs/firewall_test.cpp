/*
 * Checks how a burning wall keeps one record per zombie or boss, however many body parts touch it,
 * and what that record drives: one slow while the victim is inside and one damage tick a second.
 * Some tests place the wall on the zombie and let physics make the contacts. Others put it at x =
 * 30 and call the trigger methods and DealTick themselves, which fixes the order of entries and
 * exits. The wall has to be burning first, so each test runs about a second before it checks slows
 * or ticks.
 */
#include "BombFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// A boss hit box as the fire wall sees it.
struct FakeBossPart : Component, IBossBurnPart {
    Enemy* boss = nullptr;
    std::vector<float> ticks;
    Enemy* GetBoss() override { return boss; }
    // Records the tick instead of losing health, so a test can tell both how many ticks came and
    // which part received them.
    void TakeFireDame(float damage) override { ticks.push_back(damage); }
};

}  // namespace

class FireWallTest : public BombTest {
  protected:
    FireWall* Wall(Vec2 at, float damage = 7) {
        Node* n = Spawn(BombTemplates::FIRE_WALL, at);
        auto* w = n->GetComponent<FireWall>();
        w->damage = damage;
        return w;
    }
};

TEST_F(FireWallTest, GrowsThenSlowsAndBurnsEachZombieOncePerTickHoweverManyPartsAreIn) {
    BodyRig z = Build();
    EnemyMove* move = AddMove(z, 2);
    FireWall* wall = Wall({0, -0.5f});
    const Color before = z.part("ChestRb")->bodyRender->color;

    Run(0.9f);
    EXPECT_FALSE(wall->isBurning()) << "ten flames, 0.1 s apart";
    EXPECT_FLOAT_EQ(move->slowRate, 0);
    Run(0.3f);
    ASSERT_TRUE(wall->isBurning());
    const ZombieBurn* rec = wall->FindZombie(z.zombie);
    ASSERT_NE(rec, nullptr);
    EXPECT_GT(rec->bodyList.size(), 2u);
    EXPECT_EQ(wall->zBurnList.size(), 1u);
    EXPECT_FLOAT_EQ(move->slowRate, 0.5f) << "slowed once, not per part";
    // The base speed of 2 under a slow of 0.5 gives 2 x (1 - 0.5) = 1.
    EXPECT_FLOAT_EQ(move->moveSpeed, 1);
    for (Node* flame : wall->fireList) EXPECT_NEAR(flame->localScale().x, 1, 1e-4f);

    float hp = z.health->currentHp;
    Run(3);
    EXPECT_FLOAT_EQ(hp - z.health->currentHp, 3 * 7) << "one tick a second for the whole zombie";
    Color now = z.part("ChestRb")->bodyRender->color;
    EXPECT_LT(now.g, before.g) << "scorched towards the burn colour";

    // Six seconds after the last flame the wall ends and lifts the slow.
    Run(3);
    // By now 1.2 + 3 + 3 = 7.2 s have run, and the last flame came at about 1 s, so the six
    // seconds are over.
    EXPECT_FALSE(wall->GetNode()->activeInHierarchy());
    EXPECT_FLOAT_EQ(move->slowRate, 0);
    EXPECT_FLOAT_EQ(move->moveSpeed, 2);
    EXPECT_TRUE(wall->zBurnList.empty());
}

TEST_F(FireWallTest, AZombieIsReleasedOnlyWhenItsLastPartLeaves) {
    BodyRig z = Build();
    EnemyMove* move = AddMove(z);
    FireWall* wall = Wall({30, 0});  // out of reach: the test drives the contacts
    // Long enough for all ten flames, so the wall already burns when the contacts are made by
    // hand.
    Run(1.1f);
    std::vector<Collider2D*> parts;
    for (const char* name : {"ChestRb", "HipRb", "CalfRb"}) parts.push_back(z.part(name)->col2d);
    for (Collider2D* c : parts) wall->OnTriggerEnter2D(*c);
    EXPECT_FLOAT_EQ(move->slowRate, 0.5f);
    EXPECT_EQ(wall->FindZombie(z.zombie)->bodyList.front(), z.part("ChestRb")) << "entry order";

    wall->OnTriggerExit2D(*z.part("HeadRb")->col2d);  // never entered: ignored
    // Parts leave in entry order, so each exit removes the front of the list: ChestRb, then HipRb,
    // which leaves CalfRb in front.
    wall->OnTriggerExit2D(*parts[0]);
    wall->OnTriggerExit2D(*parts[1]);
    EXPECT_FLOAT_EQ(move->slowRate, 0.5f) << "one part still burns";
    EXPECT_EQ(wall->FindZombie(z.zombie)->bodyList.front(), z.part("CalfRb"))
        << "the next tick goes through it";
    wall->OnTriggerExit2D(*parts[2]);
    EXPECT_FLOAT_EQ(move->slowRate, 0);
    EXPECT_EQ(wall->FindZombie(z.zombie), nullptr);

    // Walking in again is a new entry with a new slow.
    wall->OnTriggerEnter2D(*parts[1]);
    EXPECT_FLOAT_EQ(move->slowRate, 0.5f);
    float hp = z.health->currentHp;
    // Called directly with no frame in between, so the loss is exactly one tick, whatever the
    // wall's own timer has reached.
    wall->DealTick();
    EXPECT_FLOAT_EQ(hp - z.health->currentHp, 7);
}

TEST_F(FireWallTest, TwoWallsStackTheirSlowsAndTheirTicks) {
    BodyRig z = Build();
    EnemyMove* move = AddMove(z);
    Wall({0, -0.5f});
    Wall({0.2f, -0.5f});
    Run(1.2f);
    // Each wall adds its own 0.5, and the sum of 1 takes the whole speed away. The ticks add up
    // the same way: 2 s x 2 walls x 7 = 28.
    EXPECT_FLOAT_EQ(move->slowRate, 1.0f);
    EXPECT_FLOAT_EQ(move->moveSpeed, 0) << "it stops";
    float hp = z.health->currentHp;
    Run(2);
    EXPECT_FLOAT_EQ(hp - z.health->currentHp, 2 * 2 * 7);
}

TEST_F(FireWallTest, BossesAreSlowedLessAndBurnedPerBossAndEveryoneIsFreedWhenTheWallEnds) {
    BodyRig z = Build();
    EnemyMove* zMove = AddMove(z);
    Node* bossRoot = scene->CreateNode("Boss");
    auto* boss = bossRoot->AddComponent<Enemy>();
    auto* bMove = bossRoot->AddComponent<EnemyMove>();
    boss->componentList = {bMove};
    bMove->OnInits(boss);
    bMove->baseSpeed = 1;
    bMove->UpdateMoveSpeed();
    std::vector<FakeBossPart*> bossParts;
    for (int i = 0; i < 2; ++i) {
        Node* n = scene->CreateNode("BossPart", bossRoot);
        n->AddComponent<BoxCollider2D>();
        auto* p = n->AddComponent<FakeBossPart>();
        // Both parts answer with the same Enemy, which lets the wall count them as one boss: the
        // slow below is 0.3, not 0.6.
        p->boss = boss;
        bossParts.push_back(p);
    }

    FireWall* wall = Wall({30, 0});
    Run(1.1f);
    for (FakeBossPart* p : bossParts) wall->OnTriggerEnter2D(*p->GetNode()->GetComponent<Collider2D>());
    wall->OnTriggerEnter2D(*z.part("ChestRb")->col2d);
    EXPECT_FLOAT_EQ(bMove->slowRate, 0.3f);
    EXPECT_EQ(wall->FindBoss(boss)->bodyList.size(), 2u);
    wall->DealTick();
    EXPECT_EQ(bossParts[0]->ticks, std::vector<float>{7}) << "once, through the first part inside";
    EXPECT_TRUE(bossParts[1]->ticks.empty());

    // Ends the wall through the pool, long before its own timer would, so the slows must be lifted
    // on despawn too. The wall pointer stays readable because the pool keeps the node.
    pools->DespawnObject(wall->GetNode());
    EXPECT_FLOAT_EQ(bMove->slowRate, 0);
    EXPECT_FLOAT_EQ(zMove->slowRate, 0);
    EXPECT_TRUE(wall->zBurnList.empty());
    EXPECT_TRUE(wall->bBurnList.empty());
}
