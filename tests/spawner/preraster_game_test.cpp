// The real game scene drawn into a software surface: the pools' preload for a
// level rasterises every look its zombies may spawn with, so a wave's first
// zombies are drawn from the cache without making anything mid-fight.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RasterCache.h"
#include "engine/render/RenderSystem.h"
#include "game/data/GameLevelAsset.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "support/GameBoot.h"
#include "support/Offscreen.h"

namespace ll::test {
namespace {

class PrerasterGame : public GameSceneTest {};

TEST_F(PrerasterGame, AWavesFirstZombiesAreDrawnWithoutNewRasters) {
    ASSERT_TRUE(StartLevel(1, [] {
        auto* gm = GameManager::Instance();
        return gm && gm->GetPlayer() && gm->GetPlayer()->isActive;
    }));
    Spawner* spawner = GameManager::Instance()->spawner;
    ASSERT_NE(spawner, nullptr);
    spawner->StartTest();
    spawner->spawnTween.Kill();

    Offscreen target(1280, 720);
    ASSERT_TRUE(target.ok());
    RenderSystem& rs = RenderSystem::Of(*scene);
    rs.SetRenderer(target.renderer.get());
    Camera::SetScreen(target.renderer->viewport());
    // What is on screen now is made (the frame's budget spreads it over frames).
    int quiet = 0;
    for (int f = 0; f < 120 && quiet < 3; ++f) {
        scene->Frame(1 / 60.0f);
        quiet = target.renderer->lastFrameStats().rasters == 0 ? quiet + 1 : 0;
    }
    ASSERT_EQ(quiet, 3);

    const PoolType kinds[] = {PoolType::Normal_zombie, PoolType::Run_zombie, PoolType::Tank_zombie,
                              PoolType::Vomit_zombie, PoolType::Dog_zombie};
    GameLevelConfig level;
    WaveConfig wave;
    for (int i = 0; i < 24; ++i)
        wave.enemyConfigList.push_back({static_cast<EnemyType>(kinds[i % std::size(kinds)]), 0});
    level.WaveList = {wave};
    RasterCache* cache = target.renderer->rasterCache();
    ASSERT_NE(cache, nullptr);
    const size_t before = cache->entryCount();
    spawner->PreloadPools(level);
    EXPECT_GT(cache->entryCount(), before + 40) << "the zombies' looks were made at the preload";

    // The wave: every kind several times over, each in a look of its own, in view.
    const float camX = Camera::Main()->node().position().x;
    for (int i = 0; i < 24; ++i) {
        Node* n = PoolManager::Instance()->SpawnObject(kinds[i % std::size(kinds)],
                                                       {camX - 4 + 0.4f * static_cast<float>(i), -3.2f}, 0,
                                                       spawner->enemyBodyTf);
        ASSERT_NE(spawner->AddZombie(n, 1), nullptr);
    }
    scene->Frame(1 / 60.0f);
    const FrameStats& f = target.renderer->lastFrameStats();
    EXPECT_GT(f.vertices, 24 * 10 * 4) << "the zombies were drawn";
    EXPECT_EQ(f.rasters, 0);
    rs.SetRenderer(nullptr);
}

}  // namespace
}  // namespace ll::test
