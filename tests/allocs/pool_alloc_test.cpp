// A pooled copy takes the room its first use needs while the pool builds it,
// so its first life in a fight allocates nothing.
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

using namespace ll;

namespace {

TEST(PoolAllocTest, APreloadedParticleSystemPlaysItsFirstBurstWithoutHeap) {
    TemplateRegistry registry;
    registry.Register("Blood", [](Scene& s) {
        Node* root = s.CreateNode("Blood");
        root->SetActive(false);
        Node* spray = s.CreateNode("Spray");
        spray->SetParent(root, false);
        auto* ps = spray->AddComponent<ParticleSystem>();
        ps->playOnEnable = false;
        ps->looping = false;
        ps->rateOverTime = 40;
        ps->startLifetime = RangeF{0.5f, 1.0f};
        ps->bursts = {{0, 25, 2, 0.05f}, {0.1f, 10, 1, 0}};
        return root;
    });
    Scene scene;
    SpawnPool* pool = SpawnPool::Create(scene, "Pool", &registry);
    ASSERT_EQ(pool->Preload("Blood", 1), 1);
    std::vector<ParticleSystem*> found;
    pool->GetNode()->GetComponentsInChildren<ParticleSystem>(found, true);
    ASSERT_EQ(found.size(), 1u);
    ParticleSystem* ps = found[0];

    bench::ScopedAllocationCount count;
    ps->Play();
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
    EXPECT_GT(ps->particleCount(), 25) << "the bursts and the steady rate all emitted";
    EXPECT_EQ(count.Count(), 0u);
}

}  // namespace
