// Spawn and despawn of a 20-node template after warm-up: the pool must not
// allocate at all in steady state.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"

using namespace ll;

namespace {

constexpr int TEMPLATE_NODES = 20;

struct Part : Component {
    float phase = 0;
    void OnEnable() override { phase = node().position().x; }
};

struct Brain : Component, IPoolable {
    int spawns = 0;
    void OnSpawned() override { ++spawns; }
    void OnDespawned() override { --spawns; }
};

// A ragdoll-like copy: a root with a chain of limbs, one component each.
Node* BuildRagdoll(Scene& s) {
    Node* root = s.CreateNode("Ragdoll");
    root->SetActive(false);
    root->AddComponent<Brain>();
    Node* prev = root;
    for (int i = 1; i < TEMPLATE_NODES; ++i) {
        Node* limb = s.CreateNode("Limb", i % 4 == 0 ? root : prev);
        limb->SetLocalPosition({0.1f * i, 0.2f});
        limb->AddComponent<Part>();
        prev = limb;
    }
    return root;
}

void ReportAllocations(benchmark::State& state, uint64_t allocations, uint64_t cycles) {
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(cycles ? static_cast<double>(allocations) / static_cast<double>(cycles) : 0.0);
    state.SetItemsProcessed(static_cast<int64_t>(cycles));
}

// One instance out and back, with a parent and a pose as the game spawns zombies.
void BM_SpawnDespawnOne(benchmark::State& state) {
    Scene scene;
    SpawnPool* pool = SpawnPool::Create(scene);
    TemplateId id = pool->Prepare("Ragdoll", BuildRagdoll);
    Node* lane = scene.CreateNode("Lane");
    for (int i = 0; i < 4; ++i) pool->Despawn(pool->Spawn(id, {1, 2}, 10, lane));

    uint64_t cycles = 0;
    ll::bench::AllocationCounter::Start();
    for (auto _ : state) {
        Node* n = pool->Spawn(id, {static_cast<float>(cycles % 7), 1}, 5, lane);
        benchmark::DoNotOptimize(n);
        pool->Despawn(n);
        ++cycles;
    }
    ll::bench::AllocationCounter::Stop();
    ReportAllocations(state, ll::bench::AllocationCounter::Count(), cycles);
}
BENCHMARK(BM_SpawnDespawnOne);

// A wave: 32 instances out by name, then all back at once.
void BM_SpawnWaveDespawnAll(benchmark::State& state) {
    constexpr int WAVE = 32;
    Scene scene;
    TemplateRegistry registry;
    registry.Register("Ragdoll", BuildRagdoll);
    SpawnPool* pool = SpawnPool::Create(scene, "Pool", &registry);
    Node* lane = scene.CreateNode("Lane");
    pool->Preload("Ragdoll", WAVE);
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < WAVE; ++i) pool->Spawn("Ragdoll", {1, 0}, 0, lane);
        pool->DespawnAll();
    }

    uint64_t cycles = 0;
    ll::bench::AllocationCounter::Start();
    for (auto _ : state) {
        for (int i = 0; i < WAVE; ++i)
            benchmark::DoNotOptimize(pool->Spawn("Ragdoll", {1.0f * i, 0}, 0, lane));
        pool->DespawnAll();
        cycles += WAVE;
    }
    ll::bench::AllocationCounter::Stop();
    ReportAllocations(state, ll::bench::AllocationCounter::Count(), cycles);
}
BENCHMARK(BM_SpawnWaveDespawnAll);

}  // namespace

BENCHMARK_MAIN();
