// Rendering cost of a busy level: 60 zombie-sized figures of 25 outlined shapes
// each (one sorting group per figure, as the zombies have) plus 500 particles,
// drawn offscreen at 1280 x 720 with the software renderer.
//
// Reported: draw calls per frame (target: 20 or fewer), the CPU cost of
// building the frame's geometry (sorting, transforming, batching) against a
// bare SDL_RenderGeometry submission of the very same triangles, and the
// whole frame drawn from the raster cache against a bare submission of the
// tessellated triangles the same scene makes without it (target: a tenth or
// less), as ratios measured in one run; every figure with the frame stats.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRender.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr int FIGURES = 60;
constexpr int SHAPES_PER_FIGURE = 25;
constexpr int PARTICLES = 500;

// One figure's parts: a head, torso, hips, limbs in two segments, hands, feet,
// clothes and face details, all with the dark outline the art uses.
std::vector<ll::Shape> FigureParts() {
    using ll::Shape;
    std::vector<Shape> parts;
    auto outline = [](Shape s, ll::Color fill) {
        s.fill = fill;
        s.hasOutline = true;
        s.outline = {0.1f, 0.07f, 0.06f, 1};
        s.outlineWidth = 0.03f;
        return s;
    };
    ll::Color skin{0.55f, 0.62f, 0.45f, 1}, cloth{0.35f, 0.3f, 0.4f, 1}, dark{0.2f, 0.18f, 0.2f, 1};
    Shape c;
    c.type = Shape::Type::Circle;
    c.radius = {0.16f, 0.16f};
    parts.push_back(outline(c, skin));  // head
    Shape r;
    r.type = Shape::Type::RoundedRect;
    r.size = {0.42f, 0.6f};
    r.cornerRadius = 0.08f;
    parts.push_back(outline(r, cloth));  // torso
    r.size = {0.38f, 0.22f};
    parts.push_back(outline(r, dark));  // hips
    Shape cap;
    cap.type = Shape::Type::Capsule;
    cap.a = {0, 0};
    cap.b = {0, -0.3f};
    cap.capsuleRadius = 0.06f;
    for (int i = 0; i < 8; ++i) parts.push_back(outline(cap, i % 2 ? skin : cloth));  // arms, legs
    c.radius = {0.06f, 0.06f};
    for (int i = 0; i < 2; ++i) parts.push_back(outline(c, skin));  // hands
    r.size = {0.2f, 0.08f};
    r.cornerRadius = 0.03f;
    for (int i = 0; i < 2; ++i) parts.push_back(outline(r, dark));  // feet
    Shape poly;
    poly.type = Shape::Type::Polygon;
    poly.points = {{-0.2f, 0}, {0.2f, 0}, {0.15f, 0.25f}, {0, 0.1f}, {-0.15f, 0.25f}};
    for (int i = 0; i < 4; ++i) parts.push_back(outline(poly, cloth));  // torn clothes
    c.radius = {0.035f, 0.035f};
    for (int i = 0; i < 2; ++i) parts.push_back(outline(c, {0.9f, 0.9f, 0.8f, 1}));  // eyes
    r.size = {0.1f, 0.04f};
    parts.push_back(outline(r, {0.45f, 0.08f, 0.08f, 1}));  // mouth
    poly.points = {{-0.16f, 0}, {0.16f, 0}, {0.1f, 0.08f}, {-0.1f, 0.08f}};
    parts.push_back(outline(poly, dark));  // hair
    return parts;
}

struct BenchScene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<ll::Renderer> renderer;
    std::unique_ptr<ll::Scene> scene;
    ll::RenderSystem* system = nullptr;

    BenchScene() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<ll::Renderer>(sdl);
        renderer->SetSoftwareTarget(surface);
        ll::Time::Reset();
        ll::Random::Seed(7);
        scene = std::make_unique<ll::Scene>();
        system = &ll::RenderSystem::Of(*scene);
        system->SetRenderer(renderer.get());
        ll::Node* cam = scene->CreateNode("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<ll::Camera>();

        std::vector<const ll::Sprite*> sprites;
        std::vector<ll::Shape> parts = FigureParts();
        for (size_t i = 0; i < parts.size(); ++i) {
            ll::Sprite s;
            s.name = "bench_part_" + std::to_string(i);
            s.shapes = {parts[i]};
            sprites.push_back(ll::SpriteLibrary::Default().Add(std::move(s)));
        }
        for (int f = 0; f < FIGURES; ++f) {
            ll::Node* fig = scene->CreateNode("figure");
            fig->SetPosition({-8.5f + (f % 12) * 1.55f, -3.5f + (f / 12) * 1.6f});
            fig->AddComponent<ll::SortingGroup>()->sortingOrder = -(f / 12) * 10;
            for (int i = 0; i < SHAPES_PER_FIGURE; ++i) {
                ll::Node* part = scene->CreateNode("part", fig);
                part->SetLocalPosition({ll::Random::Range(-0.25f, 0.25f), ll::Random::Range(-0.8f, 0.8f)});
                part->SetLocalRotation(ll::Random::Range(-30.0f, 30.0f));
                auto* sr = part->AddComponent<ll::SpriteRenderer>(sprites[i % sprites.size()]);
                sr->sortingOrder = i;
            }
        }
        ll::Node* fx = scene->CreateNode("particles");
        auto* ps = fx->AddComponent<ll::ParticleSystem>();
        ps->maxParticles = PARTICLES;
        ps->rateOverTime = 0;
        ps->bursts = {{0, PARTICLES}};
        ps->looping = false;
        ps->startLifetime = 1000;
        ps->startSpeed = {0.5f, 4};
        ps->startSize = {0.05f, 0.2f};
        ps->shape = ll::ParticleSystem::EmitShape::Circle;
        ps->shapeRadius = 5;
        ps->startColor = {0.7f, 0.05f, 0.05f, 1};
        ps->sortingOrder = 1000;
        ps->Simulate(0.5f);
    }
    ~BenchScene() {
        scene.reset();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
};

BenchScene& Shared() {
    static BenchScene s;
    return s;
}

// A bare submission still blends as the batch asks (SDL's default is no blending, which is cheaper).
void SetBlend(SDL_Renderer* sdl, const ll::Renderer::RecordedBatch& batch) {
    if (batch.texture)
        SDL_SetTextureBlendMode(batch.texture, ll::ToSdl(batch.blend));
    else
        SDL_SetRenderDrawBlendMode(sdl, ll::ToSdl(batch.blend));
}

void ReportFrame(benchmark::State& state, const ll::FrameStats& st) {
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["vertices"] = st.vertices;
    state.counters["triangles"] = st.triangles;
    state.counters["texture_switches"] = st.textureSwitches;
    state.counters["atlas_pages"] = st.atlasPages;
    state.counters["atlas_fill_pct"] = st.atlasFill * 100.0;
}

// The batches of one frame as the scene is drawn now, or tessellated.
std::vector<ll::Renderer::RecordedBatch> Record(BenchScene& b, bool tessellated) {
    b.renderer->SetRasterCacheEnabled(!tessellated);
    b.renderer->ClearRecorded();
    b.renderer->SetSubmit(false);
    b.renderer->SetRecording(true);
    b.system->Draw();
    b.renderer->SetRecording(false);
    b.renderer->SetSubmit(true);
    b.renderer->SetRasterCacheEnabled(true);
    return b.renderer->recorded();
}

void Submit(BenchScene& b, const std::vector<ll::Renderer::RecordedBatch>& batches);

// Sorting, transforming and batching only: nothing reaches SDL.
void BM_BuildFrameGeometry(benchmark::State& state) {
    BenchScene& b = Shared();
    b.renderer->SetSubmit(false);
    for (auto _ : state) b.system->Draw();
    b.renderer->SetSubmit(true);
    ReportFrame(state, b.renderer->lastFrameStats());
}
BENCHMARK(BM_BuildFrameGeometry)->Unit(benchmark::kMillisecond);

// The same triangles handed straight to SDL_RenderGeometry.
void BM_BareSubmit(benchmark::State& state) {
    BenchScene& b = Shared();
    const auto batches = Record(b, false);
    for (auto _ : state) {
        for (const auto& batch : batches) {
            SetBlend(b.sdl, batch);
            SDL_RenderGeometry(b.sdl, batch.texture, ll::ToSdl(batch.vertices.data()),
                               static_cast<int>(batch.vertices.size()), batch.indices.data(),
                               static_cast<int>(batch.indices.size()));
        }
    }
    state.counters["draw_calls"] = static_cast<double>(batches.size());
}
BENCHMARK(BM_BareSubmit)->Unit(benchmark::kMillisecond);

// The whole frame (clear, build, submit from the cache) against a bare
// submission of the tessellated triangles of the same scene.
void BM_WholeFrameVsTessellatedSubmit(benchmark::State& state) {
    BenchScene& b = Shared();
    using Clock = std::chrono::steady_clock;
    const auto tessellated = Record(b, true);
    b.system->Draw();  // warm: every raster made
    double frameSec = 0, tessSec = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        b.system->Draw();
        auto t1 = Clock::now();
        Submit(b, tessellated);
        auto t2 = Clock::now();
        frameSec += std::chrono::duration<double>(t1 - t0).count();
        tessSec += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    size_t tessVertices = 0;
    for (const auto& batch : tessellated) tessVertices += batch.vertices.size();
    state.counters["frame_ms"] = frameSec / n * 1e3;
    state.counters["tessellated_submit_ms"] = tessSec / n * 1e3;
    state.counters["frame_over_tessellated"] = tessSec > 0 ? frameSec / tessSec : 0;
    state.counters["tessellated_vertices"] = static_cast<double>(tessVertices);
    ReportFrame(state, b.renderer->lastFrameStats());
}
BENCHMARK(BM_WholeFrameVsTessellatedSubmit)->Unit(benchmark::kMillisecond);

// A whole frame as the game pays it: clear, build, submit.
void BM_WholeFrame(benchmark::State& state) {
    BenchScene& b = Shared();
    for (auto _ : state) b.system->Draw();
    ReportFrame(state, b.renderer->lastFrameStats());
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

// Both costs in one loop, so the ratio compares like with like. The scene
// does not move, so the triangles recorded once are the ones built each time.
void BM_BuildVsBareSubmitRatio(benchmark::State& state) {
    BenchScene& b = Shared();
    using Clock = std::chrono::steady_clock;
    b.renderer->ClearRecorded();
    b.renderer->SetSubmit(false);
    b.renderer->SetRecording(true);
    b.system->Draw();
    b.renderer->SetRecording(false);
    const auto batches = b.renderer->recorded();
    double buildSec = 0, submitSec = 0;
    for (auto _ : state) {
        b.renderer->SetSubmit(false);
        auto t0 = Clock::now();
        b.system->Draw();
        auto t1 = Clock::now();
        for (const auto& batch : batches) {
            SetBlend(b.sdl, batch);
            SDL_RenderGeometry(b.sdl, batch.texture, ll::ToSdl(batch.vertices.data()),
                               static_cast<int>(batch.vertices.size()), batch.indices.data(),
                               static_cast<int>(batch.indices.size()));
        }
        auto t2 = Clock::now();
        buildSec += std::chrono::duration<double>(t1 - t0).count();
        submitSec += std::chrono::duration<double>(t2 - t1).count();
    }
    b.renderer->SetSubmit(true);
    double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = buildSec / n * 1e3;
    state.counters["bare_submit_ms"] = submitSec / n * 1e3;
    state.counters["build_over_submit"] = submitSec > 0 ? buildSec / submitSec : 0;
    ReportFrame(state, b.renderer->lastFrameStats());
}
BENCHMARK(BM_BuildVsBareSubmitRatio)->Unit(benchmark::kMillisecond);

void Submit(BenchScene& b, const std::vector<ll::Renderer::RecordedBatch>& batches) {
    for (const auto& batch : batches) {
        SetBlend(b.sdl, batch);
        SDL_RenderGeometry(b.sdl, batch.texture, ll::ToSdl(batch.vertices.data()),
                           static_cast<int>(batch.vertices.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size()));
    }
}

}  // namespace

BENCHMARK_MAIN();
