// 40 living zombies walking (animated, kinematic parts) and 20 corpses settling
// on their own ground strips, from the game's templates. After a warm-up the
// game's Box2D world is cloned into a bare one (same bodies, fixtures, filters,
// joints and sleep states); both then run side by side, the bare world driven
// to the game's poses, so each frame both step the same scene.
//
// What each figure includes, per fixed step:
//   fixed step  from the frame's last PostUpdate to the end of the physics step:
//               every component's FixedUpdate (the zombies' walk), the tween
//               fixed step and the physics step;
//   physics     the physics system's step alone: node-to-body sync, Box2D,
//               joint-break checks, pose write-back, triggers, and contact and
//               break delivery (with the game's handlers);
//   bare        what a hand-written game does for the same world: velocities
//               for the animated parts, SetTransform for the ground strips that
//               follow their zombies, the joints the game broke destroyed,
//               Box2D, and the break-force check.
// The ratio is physics / bare. Copying the game's body types and enabled flags
// and finding which joints it broke is bookkeeping of the bench, not timed.
// Also heap allocations per frame of the game once warm.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/ContentLoader.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/prefabs/EffectPrefabs.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/ZombiePrefabs.h"

using namespace ll;

namespace {

constexpr float DT = 0.02f;
constexpr int LIVING = 40, DEAD = 20;
constexpr int WARMUP = 100;  // frames before measuring: deaths, first contacts, pools warm
constexpr int FRAMES = 300;
const char* const KINDS[] = {"Zombie_Normal", "Zombie_Run", "Zombie_Tank", "Zombie_Vomit", "Zombie_Dog"};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Marks the start of the physics step: the fixed steps of systems run in order,
// and the physics world keeps the default order 0.
struct PhysicsStart : SceneSystem {
    int order() const override { return -1; }
    void FixedStep() override { at = Clock::now(); }
    Clock::time_point at;
};

// Last of all: times one frame's fixed step (from the end of the frame's
// PostUpdate) and the physics step within it.
struct Probe : SceneSystem {
    int order() const override { return INT_MAX; }
    void PostUpdate() override { start = Clock::now(); }
    void FixedStep() override {
        if (!measuring) return;
        fixedMs += Ms(start);
        physicsMs += Ms(physicsStart->at);
    }
    PhysicsStart* physicsStart = nullptr;
    Clock::time_point start;
    bool measuring = false;
    double fixedMs = 0, physicsMs = 0;
};

struct Game {
    Scene scene;
    PhysicsWorld* world = nullptr;
    Probe* probe = nullptr;
    std::vector<Zombie*> zombies;

    Game() {
        Time::Reset();
        TweenSystem::Of(scene);
        world = &PhysicsWorld::Of(scene);
        probe = scene.AddSystem<Probe>();
        probe->physicsStart = scene.AddSystem<PhysicsStart>();
        Node* gmNode = scene.CreateNode("GameManager");
        auto* gm = gmNode->AddComponent<GameManager>();
        std::vector<std::string> errors;
        PoolManager::Instance()->poolAsset.Load(std::string(ll::SourceContentDir()) + "/data/pools.json",
                                                errors);
        gm->spawner = scene.CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
        gm->spawner->enemyBodyTf = scene.CreateNode("EnemyBody");
        gm->spawner->effectTf = scene.CreateNode("Effects");
        if (Node* map = PoolManager::Instance()->SpawnObject("Map_City")) map->SetActive(true);
        for (int i = 0; i < LIVING + DEAD; ++i) {
            // Lanes 0.3 apart, a column every 2.5 units: 12 columns of 5.
            Vec2 at{-4.0f + 2.5f * static_cast<float>(i / 5), -2.0f - 0.7f * static_cast<float>(i % 5)};
            Node* n = PoolManager::Instance()->SpawnObject(KINDS[i % 5], at, 0, gm->spawner->enemyBodyTf);
            auto* z = n ? n->GetComponent<Zombie>() : nullptr;
            if (!z) continue;
            z->OnInits();
            z->SetRate(1);
            zombies.push_back(z);
        }
    }
    void KillCorpses() {
        for (int i = 0; i < static_cast<int>(zombies.size()); ++i) {
            if (i % 3 != 0 || i / 3 >= DEAD) continue;  // every third of the first 60: 20 corpses
            Zombie* z = zombies[i];
            auto* health = z->GetCom<ZombieHealth>();
            ZombieBody* part = z->node().Find("HipRb")->GetComponent<ZombieBody>();
            if (health && part) health->TakeDame(1e6f, part, {1, 0.3f});
        }
    }
};

// The same bodies built straight on Box2D. Fixture filters carry the layer
// matrix (remapped to 16 bits) so the bare world makes the same contacts.
struct Bare {
    // The game decides pairs with layers and per-pair ignores (each zombie's
    // parts meet only their own ground strip); the bare world asks the same
    // question of the same fixtures, so both make the same contacts.
    struct SameFilter : b2ContactFilter {
        b2ContactFilter* engineFilter = nullptr;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            auto* ea = reinterpret_cast<b2Fixture*>(a->GetUserData().pointer);
            auto* eb = reinterpret_cast<b2Fixture*>(b->GetUserData().pointer);
            return engineFilter && ea && eb ? engineFilter->ShouldCollide(ea, eb) : true;
        }
    } filter;
    struct JointPair {
        b2Joint* engine;
        uintptr_t owner;  // the engine joint's component, told apart from a new joint at a reused address
        b2Joint* bare;
    };
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::pair<b2Body*, b2Body*>> driven;  // engine body, bare body (kinematic or moved by code)
    std::vector<JointPair> joints;
    std::vector<std::pair<b2Body*, b2Body*>> all;
    std::vector<b2Joint*> liveEngineJoints, toBreak;
    size_t engineBodies = 0;
    int unmirrored = 0;  // frames where the game's world held bodies or joints the bare world lacks

    explicit Bare(b2World& engine) {
        filter.engineFilter = engine.GetContactManager().m_contactFilter;
        world.SetContactFilter(&filter);
        std::map<int, int> bitOf;  // engine layer -> 16-bit slot
        auto slot = [&](int layer) {
            auto it = bitOf.find(layer);
            if (it != bitOf.end()) return it->second;
            int s = static_cast<int>(bitOf.size());
            bitOf[layer] = s;
            return s;
        };
        std::map<b2Body*, b2Body*> map;
        for (b2Body* b = engine.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                slot(reinterpret_cast<Collider2D*>(f->GetUserData().pointer)->node().layer());
        for (b2Body* b = engine.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef bd;
            bd.type = b->GetType();
            bd.position = b->GetPosition();
            bd.angle = b->GetAngle();
            bd.linearVelocity = b->GetLinearVelocity();
            bd.angularVelocity = b->GetAngularVelocity();
            bd.linearDamping = b->GetLinearDamping();
            bd.angularDamping = b->GetAngularDamping();
            bd.gravityScale = b->GetGravityScale();
            bd.fixedRotation = b->IsFixedRotation();
            bd.awake = b->IsAwake();
            bd.enabled = b->IsEnabled();
            bd.allowSleep = b->IsSleepingAllowed();
            b2Body* c = world.CreateBody(&bd);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                int layer = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)->node().layer();
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter.categoryBits = static_cast<uint16>(1u << slot(layer));
                uint16 mask = 0;
                for (auto& [other, s] : bitOf)
                    if (Physics2D::GetLayerCollision(layer, other)) mask |= static_cast<uint16>(1u << s);
                fd.filter.maskBits = mask;
                fd.userData.pointer = reinterpret_cast<uintptr_t>(f);
                c->CreateFixture(&fd);
            }
            b2MassData md;
            b->GetMassData(&md);
            if (b->GetType() == b2_dynamicBody) c->SetMassData(&md);
            map[b] = c;
            all.push_back({b, c});
            if (b->GetType() != b2_staticBody &&
                (b->GetType() == b2_kinematicBody || b->GetGravityScale() == 0))
                driven.push_back({b, c});
        }
        for (b2Joint* j = engine.GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() != e_revoluteJoint) continue;
            auto* r = static_cast<b2RevoluteJoint*>(j);
            b2RevoluteJointDef jd;
            jd.bodyA = map[r->GetBodyA()];
            jd.bodyB = map[r->GetBodyB()];
            jd.localAnchorA = r->GetLocalAnchorA();
            jd.localAnchorB = r->GetLocalAnchorB();
            jd.referenceAngle = r->GetReferenceAngle();
            jd.enableLimit = r->IsLimitEnabled();
            jd.lowerAngle = r->GetLowerLimit();
            jd.upperAngle = r->GetUpperLimit();
            jd.collideConnected = r->GetCollideConnected();
            joints.push_back({j, j->GetUserData().pointer, world.CreateJoint(&jd)});
        }
        engineBodies = static_cast<size_t>(engine.GetBodyCount());
        liveEngineJoints.reserve(joints.size());
        toBreak.reserve(joints.size());
    }
    // What the game changed this frame outside the step: corpses freeze and parts
    // change hands (types, enabled flags); which joints it broke is found here and
    // the breaking itself left to Drive.
    void Mirror(b2World& engine) {
        for (auto& [e, b] : all) {
            if (b->GetType() != e->GetType()) b->SetType(e->GetType());
            if (b->IsEnabled() != e->IsEnabled()) b->SetEnabled(e->IsEnabled());
        }
        liveEngineJoints.clear();
        for (b2Joint* j = engine.GetJointList(); j; j = j->GetNext()) liveEngineJoints.push_back(j);
        std::sort(liveEngineJoints.begin(), liveEngineJoints.end());
        size_t known = 0;
        for (auto& p : joints) {
            bool alive = std::binary_search(liveEngineJoints.begin(), liveEngineJoints.end(), p.engine) &&
                         p.engine->GetUserData().pointer == p.owner;
            if (alive && p.bare) {
                ++known;
            } else if (!alive && p.bare) {
                toBreak.push_back(p.bare);
                p.bare = nullptr;
            }
        }
        if (known != liveEngineJoints.size() || static_cast<size_t>(engine.GetBodyCount()) != engineBodies)
            ++unmirrored;
    }
    // What a hand-written game does for animated parts: velocities that reach
    // this step's target poses (here, where the engine's bodies went).
    void Drive() {
        for (b2Joint* j : toBreak) world.DestroyJoint(j);
        toBreak.clear();
        // Static bodies can only be moved by SetTransform: the ground strips under
        // walking zombies, where the game moved them.
        for (auto& [e, b] : all)
            if (e->GetType() == b2_staticBody && b->GetType() == b2_staticBody &&
                (e->GetPosition() != b->GetPosition() || e->GetAngle() != b->GetAngle()))
                b->SetTransform(e->GetPosition(), e->GetAngle());
        for (auto& [e, b] : driven) {
            if (b->GetType() == b2_staticBody) continue;
            float turn = std::remainder(e->GetAngle() - b->GetAngle(), 2 * b2_pi);
            b2Vec2 move = e->GetPosition() - b->GetPosition();
            // Long jumps are teleports, as the game does for them.
            if (move.LengthSquared() > 0.81f * b2_maxTranslationSquared ||
                std::fabs(turn) > 0.9f * b2_maxRotation) {
                b->SetTransform(e->GetPosition(), e->GetAngle());
                b->SetLinearVelocity(b2Vec2_zero);
                b->SetAngularVelocity(0);
                continue;
            }
            b->SetLinearVelocity((1.0f / DT) * move);
            b->SetAngularVelocity(turn / DT);
        }
    }
    float Step() {
        world.Step(DT, 8, 3);
        // The game's break rule, checked by hand.
        float maxForce = 0;
        for (const auto& p : joints)
            if (p.bare) maxForce = std::max(maxForce, p.bare->GetReactionForce(1 / DT).LengthSquared());
        return maxForce;
    }
};

}  // namespace

int main() {
    Log::SetMinLevel(LogLevel::Error);
    const std::string content = ll::SourceContentDir();
    SpriteLibrary::Default().LoadFolder(content + "/sprites");
    static ContentSet data;
    LoadContent(
        content, [](const std::string&) { return true; }, data);
    TemplateRegistry& reg = TemplateRegistry::Default();
    RegisterMapTemplates(reg);
    ZombieTemplateOptions options;
    options.assets = [](EnemyType t) -> std::shared_ptr<const EnemyAsset> {
        const ZombieKind* k = data.GetZombie(t);
        return k ? k->asset : nullptr;
    };
    RegisterZombieTemplates(reg, options);
    RegisterEffectTemplates(reg);

    std::printf(
        "living  corpses  bodies  joints  fixed step ms  physics ms  bare ms  ratio  allocs/frame (after "
        "%d)\n",
        WARMUP);
    double bestFixed = 1e300, bestPhysics = 1e300, bestBare = 1e300, worstAllocs = 0;
    size_t bodies = 0, joints = 0;
    int unmirrored = 0;
    for (int rep = 0; rep < 3; ++rep) {
        Game game;
        for (int f = 0; f < WARMUP; ++f) {
            if (f == 5) game.KillCorpses();
            game.scene.Frame(DT);
        }
        Bare bare(game.world->b2world());
        bodies = bare.world.GetBodyCount();
        joints = bare.joints.size();
        double bareMs = 0;
        float sink = 0;
        game.probe->measuring = true;
        bench::AllocationCounter::Start();
        for (int f = 0; f < FRAMES; ++f) {
            game.scene.Frame(DT);
            bench::AllocationCounter::Stop();
            bare.Mirror(game.world->b2world());
            auto t0 = Clock::now();
            bare.Drive();
            sink += bare.Step();
            bareMs += Ms(t0);
            bench::AllocationCounter::Start();
        }
        bench::AllocationCounter::Stop();
        if (sink < 0) std::printf(" ");
        bestFixed = std::min(bestFixed, game.probe->fixedMs);
        bestPhysics = std::min(bestPhysics, game.probe->physicsMs);
        bestBare = std::min(bestBare, bareMs);
        unmirrored += bare.unmirrored;
        worstAllocs = std::max(worstAllocs, static_cast<double>(bench::AllocationCounter::Count()) / FRAMES);
    }
    double ratio = bestPhysics / bestBare;
    std::printf("%6d  %7d  %6zu  %6zu  %13.3f  %10.3f  %7.3f  %5.2f  %22.2f\n", LIVING, DEAD, bodies, joints,
                bestFixed / FRAMES, bestPhysics / FRAMES, bestBare / FRAMES, ratio, worstAllocs);
    std::printf("whole fixed step / bare: %.2f\n", bestFixed / bestBare);
    // The comparison only holds while both worlds hold the same things.
    if (unmirrored > 0)
        std::printf("warning: %d frames where the game made bodies or joints after the clone\n", unmirrored);
    std::printf("target: ratio <= 1.3 and 0 allocations per frame once warm: %s\n",
                ratio <= 1.3 && worstAllocs == 0 ? "met" : "NOT met");
    return 0;
}
