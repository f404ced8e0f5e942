// Once its pools are warm, a fight allocates nothing: a fire bottle's break and
// wall, a blast on a zombie, a burst of sounds.
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "bombs/BombFixture.h"
#include "game/framework/PoolPolling.h"

using namespace ll;
using namespace ll::test;

namespace {

class FightAllocTest : public BombTest {
  protected:
    // Breaks a bottle on the road and lets its wall light; the allocations of
    // the frames it took.
    uint64_t BreakBottle(float damage, float x) {
        Node* bottle = Spawn(BombTemplates::FIRE_BOMB, {x, -2.5f});
        auto* fb = bottle->GetComponent<FireBomb>();
        fb->damage = damage;
        bottle->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
        bench::ScopedAllocationCount count;
        for (float t = 0; bottle->activeInHierarchy() && t < 2; t += DT) scene->Frame(DT);
        Run(0.7f);
        return count.Count();
    }
};

TEST_F(FightAllocTest, AWarmFireBottleBreaksAndLightsItsWallWithoutHeap) {
#if defined(__SANITIZE_ADDRESS__)
    // The wall's flame routine: under the address sanitizer routine frames are
    // not recycled (so it sees each one freed), and every start takes the heap.
    GTEST_SKIP() << "routine frames come from the heap in sanitizer builds";
#endif
    BuildPlayer(true);
    Strip("Road", -3);
    BreakBottle(9, 0);  // builds the splash and the wall
    Run(20);            // both back in their pools
    EXPECT_EQ(BreakBottle(7, 1), 0u);
    FireWall* wall = nullptr;
    for (size_t i = 0; i < container->childCount(); ++i)
        if (auto* w = container->child(i)->GetComponent<FireWall>(); w && w->GetNode()->activeInHierarchy())
            wall = w;
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->damage, 7) << "the wall takes the bottle's damage";
    EXPECT_NEAR(wall->GetNode()->position().x, 1, 0.05f) << "where the bottle broke";
}

TEST_F(FightAllocTest, ABottleThrownAgainBeforeItsWallLightsLeavesBothWalls) {
    BuildPlayer(true);
    Strip("Road", -3);
    Node* first = Spawn(BombTemplates::FIRE_BOMB, {-1, -2.5f});
    first->GetComponent<FireBomb>()->Explosion();
    Node* again = Spawn(BombTemplates::FIRE_BOMB, {2, -2.5f});
    ASSERT_EQ(again, first) << "the pool hands the same bottle out again";
    again->GetComponent<FireBomb>()->Explosion();
    Run(0.7f);
    EXPECT_EQ(LiveIn(BombTemplates::FIRE_WALL), 2);
}

TEST_F(FightAllocTest, ABlastOnAZombieRecordsItWithoutGrowing) {
    BodyRig z = Build({.freeParts = true});
    std::vector<Bomb*> blasts;
    for (size_t i = 0; i < ZombieHealth::BOMBS_A_FRAME; ++i)
        blasts.push_back(reinterpret_cast<Bomb*>(static_cast<uintptr_t>(0x1000 + 16 * i)));
    bench::ScopedAllocationCount count;
    for (Bomb* b : blasts) {
        EXPECT_FALSE(z.health->CheckBombDamge(b));
        z.health->AddBombDamge(b);
    }
    EXPECT_EQ(count.Count(), 0u) << "room made when the zombie was built";
}

TEST_F(FightAllocTest, ZombiesWalkingIntoANewWallTakeItsSpareRecords) {
    // Lights a wall here and counts the frames in which a zombie walks in.
    auto light = [this](BodyRig& z, FireWall*& wall) {
        wall = Spawn(BombTemplates::FIRE_WALL, {0, -0.5f})->GetComponent<FireWall>();
        Run(0.9f);  // the flames grow; the area is not yet live
        bench::ScopedAllocationCount count;
        Run(0.3f);
        const uint64_t n = count.Count();
        EXPECT_TRUE(wall->isBurning());
        EXPECT_NE(wall->FindZombie(z.zombie), nullptr);
        return n;
    };
    // The first, with a stand-in trigger over the zombie, warms the engine's
    // trigger lists for two; it stays lit, so the pool builds a second wall
    // for the second zombie.
    Node* standIn = scene->CreateNode("StandIn");
    standIn->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = standIn->AddComponent<BoxCollider2D>();
    box->size = {6, 6};
    box->SetTrigger(true);
    BodyRig first = Build();
    FireWall* a = nullptr;
    light(first, a);
    first.root->SetActive(false);
    standIn->SetActive(false);
    BodyRig second = Build();
    FireWall* b = nullptr;
    EXPECT_EQ(light(second, b), 0u);
    EXPECT_NE(a, b);
    EXPECT_GT(b->FindZombie(second.zombie)->bodyList.size(), 2u);
}

// A recycler of plain components, built into one parent.
struct Beeper : Component {
    bool busy = false;
};
struct BeeperPool : PoolPolling<Beeper> {
    explicit BeeperPool(Node* parent) : PoolPolling(nullptr), parent(parent) {}
    Node* parent;
    int built = 0;
    Beeper* Take() { return Get(); }
    bool IsActive(Beeper* b) override { return b->busy; }
    Beeper* Create(Beeper*) override {
        ++built;
        return parent->scene().CreateNode("Beeper", parent)->AddComponent<Beeper>();
    }
};

TEST_F(FightAllocTest, APreloadedRecyclerHandsOutWithoutBuilding) {
    BeeperPool pool(scene->CreateNode("Beepers"));
    pool.Preload(6);
    EXPECT_EQ(pool.built, 6);
    EXPECT_EQ(pool.freeCount(), 6u);
    for (size_t i = 0; i < pool.parent->childCount(); ++i)
        EXPECT_FALSE(pool.parent->child(i)->activeSelf()) << "idle until handed out";
    pool.Preload(4);
    EXPECT_EQ(pool.built, 6) << "enough already";

    std::vector<Beeper*> out;
    out.reserve(6);
    auto takeAll = [&] {
        out.clear();
        for (int i = 0; i < 6; ++i) {
            out.push_back(pool.Take());
            out.back()->busy = true;
        }
    };
    takeAll();
    EXPECT_EQ(pool.built, 6) << "all six were there";
    EXPECT_EQ(pool.inUseCount(), 6u);
    EXPECT_TRUE(out[0]->GetNode()->activeSelf());
    // Idle again by the next frame's sweep: handed out once more, heap-free.
    for (Beeper* b : out) b->busy = false;
    scene->Frame(DT);
    uint64_t allocations = 0;
    {
        bench::ScopedAllocationCount count;
        takeAll();
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(pool.built, 6);
}

}  // namespace
