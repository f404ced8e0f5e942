#include <gtest/gtest.h>

#include "FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

class MapTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        world = std::make_unique<GameWorld>(*scene);
        maps = world->gm->mapManager;
    }
    void TearDown() override {
        world.reset();
        FlowTest::TearDown();
    }
    Node* MapNode() const { return maps->currentMap ? maps->currentMap->GetNode() : nullptr; }
    std::unique_ptr<GameWorld> world;
    MapManager* maps = nullptr;
};

void ExpectColor(Color got, Color want, float tol = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

}  // namespace

TEST_F(MapTest, OnlyANewMapRangeReplacesTheMapAndThePlayer) {
    // Boot loaded the saved level (1): map A with its player.
    ASSERT_NE(MapNode(), nullptr);
    EXPECT_EQ(MapNode()->name(), "gf_map_a");
    EXPECT_EQ(MapNode()->parent(), maps->GetNode());
    Node* mapA = MapNode();
    Player* playerA = world->player();
    ASSERT_NE(playerA, nullptr);
    EXPECT_EQ(playerA->node().name(), "gf_player_a");
    EXPECT_EQ(playerA->node().parent(), nullptr) << "the player lives at the scene root";
    EXPECT_FALSE(playerA->isActive);
    EXPECT_EQ(world->inGame->bombIcon, "icon_bomb_test");
    EXPECT_EQ(world->follow->target, playerA->camPoint);
    EXPECT_TRUE(world->follow->enabled());
    size_t built = world->pools->poolDestroy->InstanceCount();

    world->light->color = Color(1, 0, 0, 1);
    maps->LoadLevel(3);
    maps->LoadLevel(4);
    EXPECT_EQ(MapNode(), mapA);
    EXPECT_EQ(world->player(), playerA);
    EXPECT_EQ(world->pools->poolDestroy->InstanceCount(), built) << "nothing new spawned";
    EXPECT_EQ(world->pools->poolDestroy->SpawnedCount(), 2u);
    ExpectColor(world->light->color, Color::White(), 0);

    maps->LoadLevel(5);
    ASSERT_NE(MapNode(), nullptr);
    EXPECT_EQ(MapNode()->name(), "gf_map_b");
    ASSERT_NE(world->player(), nullptr);
    EXPECT_EQ(world->player()->node().name(), "gf_player_b");
    EXPECT_EQ(world->follow->target, world->player()->camPoint) << "the camera follows the new player";
    EXPECT_FALSE(mapA->activeSelf());
    EXPECT_FALSE(playerA->node().activeSelf());
    EXPECT_EQ(world->pools->poolDestroy->SpawnedCount(), 2u) << "the old pair went back to the pool";

    maps->LoadLevel(2);
    EXPECT_EQ(MapNode(), mapA) << "map A comes back from the pool";
    EXPECT_EQ(world->player(), playerA);
    EXPECT_FLOAT_EQ(playerA->node().position().x, PLAYER_START.x);
}

TEST_F(MapTest, BossLightRestartsFromWhite) {
    MapController* mc = maps->currentMap;
    ASSERT_NE(mc, nullptr);
    mc->bossColor = Color(1, 0.4f, 0.1f, 1);
    mc->changeTime = 3;
    maps->OnBossAlive();
    Run(1.5f);
    ExpectColor(world->light->color, Color(1, 0.7f, 0.55f, 1));
    maps->OnBossAlive();  // a second boss: no restart
    Run(1.6f);
    ExpectColor(world->light->color, mc->bossColor, 0);

    maps->OnBossClear();
    Run(1.5f);  // half way back to white
    ExpectColor(world->light->color, Color(1, 0.7f, 0.55f, 1));
    maps->OnBossAlive();
    Run(0.3f);
    ExpectColor(world->light->color, Color(1, 0.94f, 0.91f, 1));  // from white, not from the current tint
    Run(3);
    ExpectColor(world->light->color, mc->bossColor, 0);

    maps->LoadLevel(1);  // a new load snaps to white and drops the boss mood
    ExpectColor(world->light->color, Color::White(), 0);
    EXPECT_FALSE(mc->isBossAlive);
    Run(1);
    ExpectColor(world->light->color, Color::White(), 0);
}

TEST_F(MapTest, BossLightHoldsWhilePausedAndEndsOnRealTime) {
    MapController* mc = maps->currentMap;
    mc->bossColor = Color(0.2f, 0.3f, 0.9f, 1);
    Time::timeScale = 0;
    maps->OnBossAlive();
    Run(2.9f);
    ExpectColor(world->light->color, Color::White(), 0);
    Run(0.2f);
    ExpectColor(world->light->color, mc->bossColor, 0);
}

TEST_F(MapTest, BackgroundTilesLeapFrogAroundThePlayer) {
    Node* bgRoot = scene->CreateNode("road", MapNode());
    Node* bg1 = scene->CreateNode("bg_1", bgRoot);
    Node* bg2 = scene->CreateNode("bg_2", bgRoot);
    bg1->SetPosition({0, 1});
    bg2->SetPosition({20, 1});
    auto* loop = bgRoot->AddComponent<LoopBg>();
    loop->bg_1 = bg1;
    loop->bg_2 = bg2;
    Node* player = world->player()->GetNode();

    struct Step {
        float playerX;
        float bg1X, bg2X;
        const char* current;
    };
    const Step walk[] = {
        {5, 0, 20, "bg_1"},                          // near tile ahead on the right
        {12, 0, 20, "bg_2"},                         // nearer to bg_2, but still left of it
        {21, 40, 20, "bg_2"},                        // past bg_2's centre: bg_1 leaps ahead
        {35, 40, 20, "bg_1"}, {41, 40, 60, "bg_1"},  // and again
        {38, 40, 20, "bg_1"},                        // walking back left
        {9, 0, 20, "bg_2"},   {-3, 0, -20, "bg_1"},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(s.playerX);
        player->SetPosition({s.playerX, 0});
        scene->Frame(1 / 60.f);
        EXPECT_FLOAT_EQ(loop->roadDistance, 20);
        EXPECT_FLOAT_EQ(bg1->position().x, s.bg1X);
        EXPECT_FLOAT_EQ(bg2->position().x, s.bg2X);
        EXPECT_FLOAT_EQ(bg1->position().y, 1);
        ASSERT_NE(loop->current, nullptr);
        EXPECT_EQ(loop->current->name(), s.current);
    }
}
