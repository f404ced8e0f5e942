// N ragdolls (12 bodies, 11 hinges each) dropped on ground strips and stepped
// for 5 simulated seconds: the engine's physics step against a bare Box2D world
// holding the same bodies, shapes and joints, measured in the same run.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace ll;

namespace {

// Passed only to the bare world: EngineRun::Step hands over no step length, so the two sides
// simulate the same time only while the engine's own fixed step is 0.02 s too.
constexpr float DT = 0.02f;
constexpr int STEPS = 250;  // 5 s
// The first 50 steps are left out of the allocation count but not out of the timings, which cover
// all 250.
constexpr int WARMUP = 50;
constexpr float SPACING = 2.5f;
constexpr float STRIP = 20;
constexpr int RAGDOLL_LAYER = 8;

enum class Shape { Box, Circle, Capsule };
// Offsets are from the ragdoll's origin, not from the parent part, and angles are in degrees.
// Sizes are full extents: a circle uses x as its diameter, and a capsule's y includes both round
// ends.
struct PartDef {
    int parent;
    Vec2 pos;
    Shape shape;
    Vec2 size;
    float lower, upper;
};
// A parent must stand before its children, since both builders look up the parent's node or body
// by index while still filling the array. Only the root has -1, and it gets no hinge.
const PartDef PARTS[] = {
    {-1, {0, 0}, Shape::Box, {0.5f, 0.8f}, 0, 0},                    // chest
    {0, {0, 0.5f}, Shape::Box, {0.15f, 0.2f}, -20, 20},              // neck
    {1, {0, 0.8f}, Shape::Circle, {0.4f, 0.4f}, -30, 30},            // head
    {0, {0, -0.55f}, Shape::Box, {0.45f, 0.3f}, -15, 15},            // hip
    {0, {-0.32f, 0.15f}, Shape::Capsule, {0.14f, 0.5f}, -100, 100},  // arms, forearms
    {4, {-0.32f, -0.33f}, Shape::Capsule, {0.12f, 0.45f}, 0, 130},
    {0, {0.32f, 0.15f}, Shape::Capsule, {0.14f, 0.5f}, -100, 100},
    {6, {0.32f, -0.33f}, Shape::Capsule, {0.12f, 0.45f}, 0, 130},
    {3, {-0.12f, -0.95f}, Shape::Capsule, {0.18f, 0.55f}, -80, 60},  // thighs, calves
    {8, {-0.12f, -1.48f}, Shape::Capsule, {0.16f, 0.5f}, -130, 0},
    {3, {0.12f, -0.95f}, Shape::Capsule, {0.18f, 0.55f}, -80, 60},
    {10, {0.12f, -1.48f}, Shape::Capsule, {0.16f, 0.5f}, -130, 0},
};
constexpr int PART_COUNT = sizeof(PARTS) / sizeof(PARTS[0]);

// Start heights cycle through 0, 0.5 and 1. In the lowest row the calves end at -1.48 - 0.25 =
// -1.73, just above the ground's top at -2, so nothing starts inside it.
Vec2 RagdollOrigin(int i) {
    return {i * SPACING, 0.5f * (i % 3)};
}
// The two extra strips cover the truncated remainder and the space left of x = 0. For 10 ragdolls,
// 25 / 20 gives 1, plus 2 makes 3 strips from -20 to 40, while the last origin is at 22.5.
int StripCount(int n) {
    return static_cast<int>(n * SPACING / STRIP) + 2;
}

// ---- the engine's version -------------------------------------------------

struct EngineRun {
    Scene scene;
    PhysicsWorld* world;
    explicit EngineRun(int n) {
        Time::Reset();
        world = &PhysicsWorld::Of(scene);
        // Parts neither hit each other nor the neighbouring ragdolls, which the filter bits in
        // BareRun reproduce. Without this the engine would solve contacts the bare world doesn't
        // have.
        Physics2D::SetLayerCollision(RAGDOLL_LAYER, RAGDOLL_LAYER, false);
        for (int s = 0; s < StripCount(n); ++s) {
            Node* g = scene.CreateNode("ground");
            g->SetPosition({(s - 1) * STRIP + STRIP * 0.5f, -2.5f});
            g->AddComponent<BoxCollider2D>()->size = {STRIP, 1};
            g->GetComponent<BoxCollider2D>()->Refresh();
        }
        for (int r = 0; r < n; ++r) {
            Node* root = scene.CreateNode("zombie");
            Node* nodes[PART_COUNT];
            for (int p = 0; p < PART_COUNT; ++p) {
                const PartDef& d = PARTS[p];
                Node* n2 = scene.CreateNode("part", d.parent >= 0 ? nodes[d.parent] : root);
                n2->SetLayer(RAGDOLL_LAYER);
                // The same sum BareRun uses as a world position, although this node hangs under
                // its parent part.
                n2->SetPosition(RagdollOrigin(r) + d.pos);
                n2->AddComponent<Rigidbody2D>();
                Collider2D* c = nullptr;
                if (d.shape == Shape::Box) {
                    auto* b = n2->AddComponent<BoxCollider2D>();
                    b->size = d.size;
                    c = b;
                } else if (d.shape == Shape::Circle) {
                    auto* b = n2->AddComponent<CircleCollider2D>();
                    b->radius = d.size.x * 0.5f;
                    c = b;
                } else {
                    auto* b = n2->AddComponent<CapsuleCollider2D>();
                    b->size = d.size;
                    c = b;
                }
                c->Refresh();
                nodes[p] = n2;
                if (d.parent < 0) continue;
                auto* j = n2->AddComponent<HingeJoint2D>();
                // The hinge sits at the middle of the part's top edge. For the hip that is -0.55 +
                // 0.15 = -0.4, exactly the chest's lower edge.
                j->anchor = {0, d.size.y * 0.5f};
                j->useLimits = true;
                j->lowerAngle = d.lower;
                j->upperAngle = d.upper;
                j->breakForce = 1e6f;  // finite, so the break check runs as in the game
                j->breakTorque = 1e6f;
                j->SetConnectedBody(nodes[d.parent]->GetComponent<Rigidbody2D>());
            }
        }
    }
    // The layer table is set through static calls rather than on this scene, so it is put back for
    // the next run.
    ~EngineRun() { Physics2D::ResetLayers(); }
    void Step() { world->FixedStep(); }
};

// ---- the same world built directly ----------------------------------------

struct BareRun {
    b2World world{b2Vec2(0, -9.81f)};
    explicit BareRun(int n) {
        b2FixtureDef fd;
        for (int s = 0; s < StripCount(n); ++s) {
            b2BodyDef bd;
            bd.position.Set((s - 1) * STRIP + STRIP * 0.5f, -2.5f);
            b2Body* g = world.CreateBody(&bd);
            b2PolygonShape box;
            // SetAsBox takes half extents, so this is the same 20 by 1 strip as the engine's.
            box.SetAsBox(STRIP * 0.5f, 0.5f);
            fd.shape = &box;
            fd.filter.categoryBits = 1;
            fd.filter.maskBits = 0xFFFF;
            fd.friction = 0.4f;
            g->CreateFixture(&fd);
        }
        for (int r = 0; r < n; ++r) {
            b2Body* bodies[PART_COUNT];
            for (int p = 0; p < PART_COUNT; ++p) {
                const PartDef& d = PARTS[p];
                b2BodyDef bd;
                bd.type = b2_dynamicBody;
                Vec2 at = RagdollOrigin(r) + d.pos;
                bd.position.Set(at.x, at.y);
                bd.angularDamping = 0.05f;
                b2Body* b = world.CreateBody(&bd);
                b2FixtureDef f;
                f.density = 1;
                f.friction = 0.4f;
                f.filter.categoryBits = 2;
                // Box2D needs both masks to agree: part against ground passes (2 & 0xFFFF and 1 &
                // 1), part against part fails (2 & 1 is 0).
                f.filter.maskBits = 1;  // ragdoll parts meet the ground only
                if (d.shape == Shape::Box) {
                    b2PolygonShape s;
                    s.SetAsBox(d.size.x * 0.5f, d.size.y * 0.5f);
                    f.shape = &s;
                    b->CreateFixture(&f);
                } else if (d.shape == Shape::Circle) {
                    b2CircleShape s;
                    s.m_radius = d.size.x * 0.5f;
                    f.shape = &s;
                    b->CreateFixture(&f);
                } else {
                    // A capsule is a box with a circle at each end. An upper arm of 0.14 by 0.5
                    // gives radius 0.07 and half 0.18: a box 0.36 long plus two caps, 0.5 in all.
                    // The part must be taller than wide, or half drops to zero or below.
                    float radius = d.size.x * 0.5f, half = d.size.y * 0.5f - radius;
                    b2PolygonShape s;
                    s.SetAsBox(radius, half);
                    f.shape = &s;
                    b->CreateFixture(&f);
                    for (float y : {half, -half}) {
                        b2CircleShape c;
                        c.m_radius = radius;
                        c.m_p.Set(0, y);
                        f.shape = &c;
                        b->CreateFixture(&f);
                    }
                }
                bodies[p] = b;
                if (d.parent < 0) continue;
                b2RevoluteJointDef jd;
                jd.bodyA = bodies[d.parent];
                jd.bodyB = b;
                jd.localAnchorB.Set(0, d.size.y * 0.5f);
                // The child's anchor is carried through world space into the parent's frame, so
                // the joint starts with no error to correct. A forearm's top is at y = -0.33 +
                // 0.225 = -0.105, which is -0.255 in the frame of the arm at 0.15. Both bodies
                // must already be in place.
                jd.localAnchorA = bodies[d.parent]->GetLocalPoint(b->GetWorldPoint(jd.localAnchorB));
                jd.enableLimit = true;
                // Box2D wants radians, while the engine's joint is given the table's degrees
                // unchanged.
                jd.lowerAngle = d.lower * DEG2RAD;
                jd.upperAngle = d.upper * DEG2RAD;
                world.CreateJoint(&jd);
            }
        }
    }
    // 8 velocity and 3 position iterations; the ratio is only fair while the engine's solver runs
    // with the same counts.
    void Step() { world.Step(DT, 8, 3); }
};

using Clock = std::chrono::steady_clock;

// Times are totals over all steps of one run, not per step; allocations concern the engine side
// alone.
struct Result {
    double engineMs = 0, bareMs = 0;
    uint64_t allocations = 0;
    int awakeAtEnd = 0;
};

// Steps both worlds in lockstep so that machine noise hits them alike.
Result RunOnce(int n) {
    EngineRun engine(n);
    BareRun bare(n);
    Result r;
    for (int i = 0; i < STEPS; ++i) {
        bool counting = i >= WARMUP;
        auto t0 = Clock::now();
        // Counting is on only around the engine's step, so what Box2D allocates in the bare world
        // stays out. The counter calls themselves fall within the engine's timed span.
        if (counting) bench::AllocationCounter::Start();
        engine.Step();
        if (counting) bench::AllocationCounter::Stop();
        auto t1 = Clock::now();
        bare.Step();
        auto t2 = Clock::now();
        r.engineMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        r.bareMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    r.allocations = bench::AllocationCounter::Count();
    // Static ground bodies are skipped. Bodies that have fallen asleep cost little to step, so
    // this figure tells how much work was still going on at the end.
    for (b2Body* b = engine.world->b2world().GetBodyList(); b; b = b->GetNext())
        r.awakeAtEnd += b->GetType() == b2_dynamicBody && b->IsAwake();
    return r;
}

}  // namespace

int main() {
    std::printf(
        "ragdolls  bodies  joints  engine ms/step  bare ms/step  ratio  allocs/step (after %d)  awake at "
        "end\n",
        WARMUP);
    bool ok = true;
    for (int n : {10, 40, 100}) {
        // Best of several runs on each side, interleaved, against scheduling noise.
        std::vector<Result> runs;
        for (int rep = 0; rep < 5; ++rep) runs.push_back(RunOnce(n));
        // Each minimum is taken on its own, so the two may come from different runs. Allocations
        // take the maximum instead: a single run that allocates is enough to miss the target.
        double engine = 1e300, bare = 1e300;
        uint64_t allocations = 0;
        for (auto& r : runs) {
            engine = std::min(engine, r.engineMs);
            bare = std::min(bare, r.bareMs);
            allocations = std::max(allocations, r.allocations);
        }
        double ratio = engine / bare;
        // Spread over the 200 counted steps, so 50 allocations show as 0.25.
        double allocsPerStep = static_cast<double>(allocations) / (STEPS - WARMUP);
        std::printf("%8d  %6d  %6d  %14.3f  %12.3f  %5.3f  %22.2f  %12d\n", n, n * PART_COUNT,
                    n * (PART_COUNT - 1), engine / STEPS, bare / STEPS, ratio, allocsPerStep,
                    runs.back().awakeAtEnd);
        // One size that misses either limit settles the verdict for the whole program. The raw
        // count is tested, not the rounded figure in the table.
        ok = ok && ratio <= 1.2 && allocations == 0;
    }
    std::printf("target: ratio <= 1.2 and 0 allocations per step after warm-up: %s\n",
                ok ? "met" : "NOT met");
    // The exit code is 0 even when the target is not met, so a script has to read the printed
    // verdict.
    return 0;
}
