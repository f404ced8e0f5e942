// Tween runner cost: 1000 running tweens updated per frame, and a churn case
// where short tweens start and finish every frame. Both report time per frame
// and heap allocations per frame after warm-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace ll;

namespace {

constexpr float DT = 1 / 60.f;
constexpr int TWEENS = 1000;

// Runs frames under the benchmark loop, counting heap allocations and wall time.
template <typename F>
void MeasureFrames(benchmark::State& state, F frame) {
    int frames = 0;
    bench::AllocationCounter::Start();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    auto t1 = std::chrono::steady_clock::now();
    bench::AllocationCounter::Stop();
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.counters["frame_us"] = frames ? us / frames : 0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::AllocationCounter::Count()) / frames : 0;
}

// A mix of the kinds the game runs: moves, rotations, scales, punches and
// generic floats, all endless so the count stays at 1000.
void BM_RunningTweens(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    TweenSystem* tweens = scene.AddSystem<TweenSystem>();
    std::vector<float> values(TWEENS / 5);
    for (int i = 0; i < TWEENS; ++i) {
        Node* n = scene.CreateNode("n");
        float d = 0.5f + 0.001f * static_cast<float>(i);
        switch (i % 5) {
            case 0:
                Tween::Move(n, {5, 2}, d).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tween::LocalRotate(n, 170, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
                break;
            case 2:
                Tween::Scale(n, 2, d).SetLoops(-1, LoopType::Yoyo).SetUpdate(UpdateType::Real);
                break;
            case 3:
                Tween::PunchScale(n, {0.3f, 0.3f}, d).SetLoops(-1);
                break;
            case 4: {
                float* v = &values[static_cast<size_t>(i / 5)];
                Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d, v)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            }
        }
    }
    for (int i = 0; i < 120; ++i) scene.Frame(DT);  // warm-up
    MeasureFrames(state, [&] { scene.Frame(DT); });
    state.counters["tweens"] = tweens->ActiveCount();
}
BENCHMARK(BM_RunningTweens)->Unit(benchmark::kMicrosecond);

// The same 1000 nodes with no tweens: what the scene loop costs on its own.
void BM_SceneOnly(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    scene.AddSystem<TweenSystem>();
    for (int i = 0; i < TWEENS; ++i) scene.CreateNode("n");
    for (int i = 0; i < 120; ++i) scene.Frame(DT);
    MeasureFrames(state, [&] { scene.Frame(DT); });
}
BENCHMARK(BM_SceneOnly)->Unit(benchmark::kMicrosecond);

// Churn: every frame 50 new short tweens (move, delayed call, a two-step
// sequence) start while older ones complete; the pool must absorb it.
void BM_StartAndFinish(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    TweenSystem* tweens = scene.AddSystem<TweenSystem>();
    std::vector<Node*> nodes;
    for (int i = 0; i < TWEENS; ++i) nodes.push_back(scene.CreateNode("n"));
    int completed = 0;
    size_t next = 0;
    auto churn = [&] {
        for (int k = 0; k < 50; ++k) {
            Node* n = nodes[next++ % nodes.size()];
            switch (k % 3) {
                case 0:
                    Tween::Kill(n);
                    Tween::Move(n, {1, 1}, 0.3f).OnComplete([&completed] { ++completed; });
                    break;
                case 1:
                    Tween::DelayedCall(0.25f, [&completed] { ++completed; }).SetUpdate(UpdateType::Real);
                    break;
                case 2:
                    Tween::Kill(n);
                    Tween::Sequence()
                        .Append(Tween::LocalMoveY(n, 1, 0.2f))
                        .Append(Tween::Scale(n, 1.5f, 0.2f))
                        .AppendCallback([&completed] { ++completed; });
                    break;
            }
        }
    };
    for (int i = 0; i < 120; ++i) {
        churn();
        scene.Frame(DT);
    }
    MeasureFrames(state, [&] {
        churn();
        scene.Frame(DT);
    });
    state.counters["live_tweens"] = tweens->ActiveCount();
    state.counters["pool"] = static_cast<double>(tweens->PoolSize());
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
