#include <set>
#include <utility>

#include "BombFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// The pair of places two lists differ in, or (-1, -1) when they are the same.
std::pair<int, int> Swapped(const std::vector<Node*>& before, const std::vector<Node*>& after) {
    std::vector<int> diff;
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != after[k]) diff.push_back(static_cast<int>(k));
    if (diff.empty()) return {-1, -1};
    EXPECT_EQ(diff.size(), 2u);
    EXPECT_EQ(before[diff[0]], after[diff[1]]);
    EXPECT_EQ(before[diff[1]], after[diff[0]]);
    return {diff[0], diff[1]};
}

}  // namespace

class RocketTest : public BombTest {
  protected:
    RocketController* Controller(int points) {
        Node* n = scene->CreateNode("Rocket");
        auto* rc = n->AddComponent<RocketController>();
        rc->pf = BombTemplates::ROCKET;
        for (int i = 0; i < points; ++i) {
            Node* p = scene->CreateNode("P" + std::to_string(i), n);
            p->SetPosition({static_cast<float>(3 * i), 0});
            rc->posList.push_back(p);
        }
        return rc;
    }
};

TEST_F(RocketTest, ShuffleSwapsOnePointOfTheFirstHalfWithOneOfTheSecond) {
    // n → the index pairs a shuffle may swap (same index: no change).
    struct Case {
        int n;
        int firstEnd;     // i in [0, firstEnd)
        int secondBegin;  // j in [secondBegin, n)
    };
    for (Case c :
         {Case{1, 1, 0}, Case{2, 1, 0}, Case{3, 2, 1}, Case{4, 2, 1}, Case{5, 3, 2}, Case{8, 4, 3}}) {
        SCOPED_TRACE(c.n);
        RocketController* rc = Controller(c.n);
        std::set<std::pair<int, int>> seen;
        for (int run = 0; run < 400; ++run) {
            std::vector<Node*> before = rc->posList;
            rc->RandomPos();
            auto [a, b] = Swapped(before, rc->posList);
            if (a < 0) {
                seen.insert({-1, -1});
                continue;
            }
            // Either order of (i, j) names the same swap.
            bool ok = (a < c.firstEnd && b >= c.secondBegin) || (b < c.firstEnd && a >= c.secondBegin);
            EXPECT_TRUE(ok) << a << " <-> " << b;
            seen.insert({a, b});
        }
        if (c.n == 1) {
            EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{-1, -1}}));
        }
        if (c.n == 4) {
            // i in {0, 1}, j in {1, 2, 3}: every swap shows up, and i = j = 1 leaves it.
            EXPECT_EQ(seen,
                      (std::set<std::pair<int, int>>{{-1, -1}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}));
        }
    }
}

TEST_F(RocketTest, SalvoDropsOneBombPerPointAtItsRateAndEmptiesItsListAfterTheLastFall) {
    RocketController* rc = Controller(4);
    scene->Frame(DT);
    rc->Drop();
    ASSERT_EQ(rc->bombList.size(), 1u);
    // The shuffle ran first: the first bomb falls from above the new first point.
    Node* first = rc->posList[0];
    EXPECT_NEAR(rc->bombList[0]->GetNode()->position().x, first->position().x, 1e-4f);
    EXPECT_NEAR(rc->bombList[0]->GetNode()->position().y, first->position().y + 8, 1e-4f);

    std::vector<Node*> targets = rc->posList;

    // Frame by frame: when each bomb appears, when it blows up and where, and
    // when the list empties.
    std::vector<float> spawnedAt{0}, explodedAt(4, -1);
    std::vector<Vec2> explodedWhere(4);
    std::vector<Bomb*> bombs = rc->bombList;
    float emptiedAt = -1;
    for (float t = DT; t < 4; t += DT) {
        scene->Frame(DT);
        if (rc->bombList.size() > bombs.size()) {
            bombs = rc->bombList;
            spawnedAt.push_back(t);
        }
        for (size_t k = 0; k < bombs.size(); ++k)
            if (explodedAt[k] < 0 && bombs[k]->isExploded()) {
                explodedAt[k] = t;
                explodedWhere[k] = bombs[k]->GetNode()->position();
            }
        if (emptiedAt < 0 && !bombs.empty() && rc->bombList.empty()) emptiedAt = t;
    }
    ASSERT_EQ(spawnedAt.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_NEAR(spawnedAt[k] - spawnedAt[k - 1], rc->rate, DT + 1e-3f);
        }
        EXPECT_NEAR(explodedAt[k] - spawnedAt[k], rc->dropTime, DT + 1e-3f);
        EXPECT_LE((explodedWhere[k] - targets[k]->position()).Length(), rc->range + 1e-3f);
    }
    // The salvo waits once more after its last bomb, then keeps the list for a fall.
    EXPECT_NEAR(emptiedAt - spawnedAt.back(), rc->rate + rc->dropTime, DT + 1e-3f);
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 4);
}

TEST_F(RocketTest, ClearAbortsEverySalvoAndTakesBackTheBombsInFlight) {
    RocketController* rc = Controller(4);
    scene->Frame(DT);
    rc->Drop();
    rc->Drop();  // two salvos at once share the list
    Run(0.32f);
    ASSERT_EQ(rc->bombList.size(), 4u);
    std::vector<Bomb*> inFlight = rc->bombList;
    rc->Clear();
    EXPECT_TRUE(rc->bombList.empty());
    for (Bomb* b : inFlight) EXPECT_FALSE(b->GetNode()->activeInHierarchy());
    Run(3);
    EXPECT_TRUE(rc->bombList.empty()) << "no more spawns";
    EXPECT_EQ(LiveIn(BombTemplates::EXPLOSION), 0) << "nothing exploded";
}
