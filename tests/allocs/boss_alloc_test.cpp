// A boss's rock, built ahead by its pool, caches its pieces at its first
// throw without touching the heap.
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/boss/Rock.h"
#include "game/prefabs/BossPrefabs.h"

using namespace ll;

namespace {

TEST(BossAllocTest, ABuiltRockCachesItsPiecesWithoutGrowing) {
    Time::Reset();
    Scene scene;
    TweenSystem::Of(scene);
    PhysicsWorld::Of(scene);
    TemplateRegistry registry;
    RegisterBossTemplates(registry);
    Log::SetEnabled(false);  // no sprites are loaded here; the art does not matter
    Node* n = registry.Build(scene, BossTemplates::ROCK);
    Log::SetEnabled(true);
    ASSERT_NE(n, nullptr);
    Rock* rock = n->GetComponent<Rock>();
    ASSERT_NE(rock, nullptr);
    ASSERT_LE(rock->r2dList.size(), Rock::PIECES);
    // What its first activation mid-fight runs, counted on its own.
    bench::ScopedAllocationCount count;
    rock->Awake();
    EXPECT_EQ(count.Count(), 0u);
    EXPECT_EQ(rock->cachedPosList.size(), rock->r2dList.size());
}

}  // namespace
