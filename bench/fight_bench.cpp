// A minute of heavy fire into a crowd of zombies (40 unless --zombies names
// other counts) in the real game scene (camera, HUD, managers, map, player),
// headless: the machine gun held on the nearest chest, the shotgun tapped, bombs
// thrown by the player and fire walls lit among the crowd, with a fresh zombie
// for every one killed so the crowd stays whole (the corpses go as the game's
// own clean-up takes them). The minute runs twice: once to warm the pools and
// scratch buffers, once measured. With several counts, each count's frame cost
// is also given against the cost at 40 (or the first count), so the way the
// cost grows with the crowd is read in one run.
//
// Reported per frame (1/60 s of game time, as the headless program runs):
// whole-frame wall time and fps, the fixed steps (component fixed ticks, body
// sync, Box2D, joint breaks, poses, triggers, contacts), Box2D's own b2World::Step
// of the same world (its profile timer, in the same run), their ratios, and heap
// allocations once warm. Optionally the same with the software renderer drawing
// every frame into a 1280x720 surface.
#include <SDL.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CountingAllocator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "game/bomb/BombContext.h"
#include "game/bomb/FireWall.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/GameLevelAsset.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/level/Spawner.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"
#include "game/prefabs/BombPrefabs.h"
#include "game/weapon/WeaponGun.h"

using namespace ll;

namespace {

constexpr float DT = 1.0f / 60;  // the headless program's frame
constexpr int MINUTE = 3600;     // frames
int g_frames = MINUTE;           // of each minute; --frames shortens it
int g_zombies = 40;              // the crowd of this fight
bool g_pairs = false;            // --pairs: the broad phase's overlaps at the end of each fight
constexpr int BOOT_FRAMES_MAX = 600;
const PoolType KINDS[] = {PoolType::Normal_zombie, PoolType::Run_zombie, PoolType::Dog_zombie,
                          PoolType::Tank_zombie, PoolType::Vomit_zombie};
constexpr float LANE_TOP = -2.3f, LANE_BOTTOM = -4.2f;
constexpr float CORPSE_TIME = 2.5f;  // seconds from a death to the fresh zombie that takes its place
constexpr float GUN_PERIOD = 20;     // machine gun, then shotgun, in each period
constexpr float MACHINE_GUN_FOR = 12;
constexpr float SHOTGUN_TAP = 0.5f;  // a tap every half second (the pump takes 0.9 s)
constexpr float BOMB_EVERY = 5;
constexpr float FIRE_WALL_EVERY = 7;
constexpr float FIRE_WALL_DAMAGE = 4;

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// This thread's processor time: on a shared machine it leaves out the time
// other programs held the core, which wall time counts.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Times the fixed steps: each from the end of the frame's PostUpdate (or the
// previous fixed step) to the end of the physics system's FixedStep, and reads
// Box2D's own timing of the world step it just took.
struct Probe : SceneSystem {
    int order() const override { return INT_MAX; }
    void PostUpdate() override { start = Clock::now(); }
    void FixedStep() override {
        Clock::time_point now = Clock::now();
        fixedMs += Ms(now - start);
        start = now;
        const b2Profile& p = world->b2world().GetProfile();
        b2Ms += p.step;
        collideMs += p.collide;
        solveMs += p.solve;
        broadphaseMs += p.broadphase;
        toiMs += p.solveTOI;
        ++steps;
    }
    void Reset() { fixedMs = b2Ms = collideMs = solveMs = broadphaseMs = toiMs = 0, steps = 0; }
    PhysicsWorld* world = nullptr;
    Clock::time_point start;
    double fixedMs = 0, b2Ms = 0;
    // Box2D's own split of its step: narrow phase, island solve (its broad
    // phase pass inside), continuous collision.
    double collideMs = 0, solveMs = 0, broadphaseMs = 0, toiMs = 0;
    int steps = 0;
};

// The fight, driven through the player's own operations the HUD calls.
class FightScript : public Component {
  public:
    int kills = 0, shots = 0, bombs = 0, walls = 0, spawns = 0;

    void Begin() {
        zombies_.reserve(2 * static_cast<size_t>(g_zombies));
        kinds_.reserve(2 * static_cast<size_t>(g_zombies));
        corpses_.reserve(2 * static_cast<size_t>(g_zombies));
        t0_ = Time::time;
        // The fight replaces the level's waves: test mode keeps the spawner from
        // ending the level, and the level's own first announcement never comes.
        if (Spawner* spawner = GameManager::Instance()->spawner) {
            spawner->StartTest();
            spawner->spawnTween.Kill();
            // The pools sized as a level sizes them: the crowd as one wave
            // following another of its size, whose corpses still lie about.
            GameLevelConfig level;
            WaveConfig wave;
            for (int i = 0; i < g_zombies; ++i)
                wave.enemyConfigList.push_back({static_cast<EnemyType>(KINDS[i % std::size(KINDS)]), 0});
            level.WaveList = {wave, wave};
            spawner->PreloadPools(level);
        }
        nextBomb_ = 2;
        nextWall_ = 3;
        Camera* cam = Camera::Main();
        float x0 = cam ? cam->node().position().x : 0;
        for (int i = 0; i < g_zombies; ++i) Spawn(x0 + 3.5f + 0.35f * static_cast<float>(i));
    }

    void Update() override {
        if (t0_ < 0) return;
        auto* gm = GameManager::Instance();
        Player* player = gm ? gm->GetPlayer() : nullptr;
        if (!player || !gm->spawner) return;
        // The player stands through the minute: the fire is what is measured. A
        // full bar alone does not hold when a big crowd bites at once.
        player->isImmortal = true;
        if (auto* health = player->GetCom<PlayerHealth>()) health->currentHp = health->maxHp;
        Recycle();
        if (player->isDead || !player->isActive) return;
        auto* input = player->GetCom<PlayerInput>();
        auto* weapon = player->GetCom<PlayerWeapon>();
        if (!input || !weapon) return;
        const float t = Time::time - t0_;
        const float inPeriod = std::fmod(t, GUN_PERIOD);
        WeaponGun* want = inPeriod < MACHINE_GUN_FOR ? weapon->wp1 : weapon->wp2;
        if (want && weapon->currentWp != want && !weapon->Busy()) {
            if (input->touchDown) Release(input);
            input->OnBtnChangeGunClick();
        }
        Aim(input, weapon, want == weapon->wp1, t);
        if (t >= nextBomb_) {
            nextBomb_ += BOMB_EVERY;
            if (input->touchDown) Release(input);
            input->OnBtnBombClick();
            ++bombs;
        }
        if (t >= nextWall_) {
            nextWall_ += FIRE_WALL_EVERY;
            LightWall(player);
        }
    }

  private:
    struct Corpse {
        Zombie* zombie;
        float diedAt;
        PoolType kind;
    };

    Zombie* Nearest(Vec2 from) const {
        Zombie* best = nullptr;
        float d = 1e9f;
        for (Zombie* z : zombies_) {
            if (z->isDead) continue;
            float dz = Vec2::Distance(z->node().position(), from);
            if (dz < d) d = dz, best = z;
        }
        return best;
    }

    void Aim(PlayerInput* input, PlayerWeapon* weapon, bool machineGun, float t) {
        Camera* cam = Camera::Main();
        Zombie* target = Nearest(input->control->node().position());
        if (!cam || !target || weapon->Busy()) {
            Release(input);
            return;
        }
        Node* chest = target->node().FindDeep("ChestRb");
        Vec2 px = cam->WorldToScreen(chest ? chest->position() : target->node().position() + Vec2{0, 1});
        lastPx_ = px;
        if (machineGun) {
            // Held down: sustained fire following the target.
            if (!input->touchDown) {
                input->TouchDown(px);
                ++shots;
            } else {
                input->TouchDrag(px);
            }
            return;
        }
        // Taps: down for a tenth of a second, one shot each.
        if (!input->touchDown && t >= nextTap_) {
            input->TouchDown(px);
            ++shots;
            tapUntil_ = t + 0.1f;
            nextTap_ = t + SHOTGUN_TAP;
        } else if (input->touchDown) {
            input->TouchDrag(px);
            if (t >= tapUntil_) Release(input);
        }
    }

    void Release(PlayerInput* input) {
        if (input->touchDown) input->TouchUp(lastPx_);
    }

    // A burning patch where the crowd is thickest near the player: at the
    // nearest zombie, a little past it.
    void LightWall(Player* player) {
        Zombie* z = Nearest(player->node().position());
        if (!z) return;
        Vec2 at = z->node().position() + Vec2{0.8f, 0};
        if (Node* wall = bomb::Spawn(BombTemplates::FIRE_WALL, at, bomb::ProjectileContainer())) {
            if (auto* fire = wall->GetComponent<FireWall>()) fire->damage = FIRE_WALL_DAMAGE;
            ++walls;
        }
    }

    // As the arena does: place, set up, rate, sort by lane, and let the zombies
    // already on the road pass through the newcomer's ground.
    // A fresh zombie takes the place of one of its own kind, so the crowd keeps
    // the mix it started with (the tough kinds would otherwise gather in it).
    void Spawn(float x) { Spawn(x, KINDS[(kind_++) % std::size(KINDS)]); }
    void Spawn(float x, PoolType kind) {
        auto* gm = GameManager::Instance();
        auto* pm = PoolManager::Instance();
        Spawner* spawner = gm->spawner;
        float y = Random::Range(LANE_BOTTOM, LANE_TOP);
        Node* n = pm->SpawnObject(kind, {x, y}, 0, spawner->enemyBodyTf);
        Zombie* z = spawner->AddZombie(n, 1);
        if (!z) return;
        if (auto* g = n->GetComponent<SortingGroup>())
            g->sortingOrder = 20 + static_cast<int>((LANE_TOP - y) * 20);
        zombies_.push_back(z);
        kinds_.push_back(kind);
        ++spawns;
    }

    void Recycle() {
        const float now = Time::time;
        for (size_t i = 0; i < zombies_.size();) {
            Zombie* z = zombies_[i];
            if (!z->isDead) {
                ++i;
                continue;
            }
            corpses_.push_back({z, now, kinds_[i]});
            zombies_[i] = zombies_.back();
            zombies_.pop_back();
            kinds_[i] = kinds_.back();
            kinds_.pop_back();
            ++kills;
        }
        Camera* cam = Camera::Main();
        float right = (cam ? cam->node().position().x : 0) + 10.2f;
        for (size_t i = 0; i < corpses_.size();) {
            Corpse c = corpses_[i];
            if (now - c.diedAt < CORPSE_TIME) {
                ++i;
                continue;
            }
            corpses_[i] = corpses_.back();
            corpses_.pop_back();
            Spawn(right + Random::Range(0.0f, 1.5f), c.kind);
        }
    }

    std::vector<Zombie*> zombies_;
    std::vector<PoolType> kinds_;  // of each in zombies_
    std::vector<Corpse> corpses_;
    size_t kind_ = 0;
    float t0_ = -1;
    float nextBomb_ = 0, nextWall_ = 0, nextTap_ = 0, tapUntil_ = 0;
    Vec2 lastPx_{};
};

// What the broad phase finds for each proxy of a body that moves (awake, not
// static), as the world stands: the overlaps of its fat box, by how Box2D or
// the filter turns them down. Every one of them costs a tree visit and a pair.
struct PairCensus {
    const b2BroadPhase* broadPhase;
    b2Fixture* fixture;
    int child;
    long* counts;  // same body, neither dynamic, same group, groups apart, to the filter
    bool QueryCallback(int32 id) {
        auto* other = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(id));
        if (other->fixture == fixture && other->childIndex == child) return true;
        const b2Body* a = fixture->GetBody();
        const b2Body* b = other->fixture->GetBody();
        auto* ca = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        auto* cb = reinterpret_cast<const Collider2D*>(other->fixture->GetUserData().pointer);
        const uint32_t ga = ca ? ca->collisionGroup() : 0, gb = cb ? cb->collisionGroup() : 0;
        int k = 4;
        if (a == b)
            k = 0;
        else if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody)
            k = 1;
        else if (ga && ga == gb)
            k = 2;
        else if (ga && gb)
            k = 3;
        ++counts[k];
        return true;
    }
};

void PrintPairs(const b2World& w) {
    const char* KIND_NAMES[] = {"zombie roots", "living parts", "corpse parts", "others"};
    long counts[4][5] = {}, proxies[4] = {};
    const b2BroadPhase& bp = w.GetContactManager().m_broadPhase;
    for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        for (b2Fixture* f = const_cast<b2Body*>(b)->GetFixtureList(); f; f = f->GetNext()) {
            auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
            const std::string& layer = c ? Physics2D::LayerToName(c->node().layer()) : std::string();
            const int kind = layer == "ZombieRoot"       ? 0
                             : layer == "ZombieBody"     ? 1
                             : layer == "ZombieDeadBody" ? 2
                                                         : 3;
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                ++proxies[kind];
                b2AABB box = f->GetAABB(i);
                const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
                box.lowerBound -= margin;
                box.upperBound += margin;
                PairCensus census{&bp, f, i, counts[kind]};
                bp.Query(&census, box);
            }
        }
    }
    std::printf(
        "          broad-phase overlaps of moving proxies (same body, neither dynamic, same group, "
        "groups apart, to the filter):\n");
    for (int k = 0; k < 4; ++k)
        std::printf("            %-13s %5ld proxies: %6ld %7ld %6ld %6ld %6ld\n", KIND_NAMES[k], proxies[k],
                    counts[k][0], counts[k][1], counts[k][2], counts[k][3], counts[k][4]);
}

struct Figures {
    double frameMs = 0, medianMs = 0, worstFrameMs = 0, p99Ms = 0;
    double cpuMs = 0;  // the frame's processor time, mean
    // Drawn runs: the renderer's frame stats, averaged over the measured minute,
    // and the atlas as the minute left it.
    double drawCalls = 0, vertices = 0, textureSwitches = 0, rasters = 0;
    int atlasPages = 0;
    float atlasFill = 0;
    size_t atlasBytes = 0;
    double fixedMs = 0, b2Ms = 0;  // per frame
    double collideMs = 0, solveMs = 0, broadphaseMs = 0, toiMs = 0;
    int steps = 0;
    double allocsPerFrame = 0, bytesPerFrame = 0;
    int framesWithAllocs = 0;
    double bootMs =
        0;  // building the scene (pool preloads included) and the boot frames to the level's start
    uint64_t warmAllocs[6] = {};  // in each sixth of the warm minute
    size_t bodies = 0, contacts = 0;
    int kills = 0, shots = 0, bombs = 0, walls = 0;
};

// One fight in a fresh game scene: boot, a warm minute, a measured minute.
bool Fight(GameBootstrap& boot, const LaunchSettings& options, Renderer* renderer, int sites, bool pools,
           Figures& out) {
    Time::Reset();
    Random::Seed(7);
    Scene scene;
    RenderSystem& rs = RenderSystem::Of(scene);
    rs.SetRenderer(renderer);
    OverlaySystem::Of(scene);
    InputSystem::Of(scene);
    Clock::time_point bootStart = Clock::now();
    BuildGameScene(scene, boot, options);
    auto* script = scene.CreateNode("FightScript")->AddComponent<FightScript>();
    Probe* probe = scene.AddSystem<Probe>();
    probe->world = &PhysicsWorld::Of(scene);

    // The boot routine brings the managers up and the level starts.
    Player* player = nullptr;
    for (int f = 0; f < BOOT_FRAMES_MAX && !(player && player->isActive); ++f) {
        scene.Frame(DT);
        auto* gm = GameManager::Instance();
        player = gm && Master::Instance() && Master::Instance()->isMasterReady ? gm->GetPlayer() : nullptr;
    }
    if (!player || !player->isActive) {
        std::fprintf(stderr, "fight_bench: the level did not start\n");
        return false;
    }
    // Machine gun in the first slot, shotgun in the second.
    DataPlayer* data = DataManager::Instance()->GetData<DataPlayer>();
    auto* weapon = player->GetCom<PlayerWeapon>();
    if (!data || !weapon) return false;
    data->SetWp1(WeaponType::MiniGun);
    data->SetWp2(WeaponType::REMINGTON_870);
    weapon->InitWeapon();
    if (!weapon->wp1 || !weapon->wp2) {
        std::fprintf(stderr, "fight_bench: the guns did not load\n");
        return false;
    }
    out.bootMs = Ms(Clock::now() - bootStart);
    script->Begin();

    // The warm minute, counted in 10 s parts: how soon the pools and buffers stop growing.
    for (int f = 0; f < g_frames; ++f) {
        bench::AllocationCounter::Start();
        scene.Frame(DT);
        bench::AllocationCounter::Stop();
        out.warmAllocs[f * std::size(out.warmAllocs) / g_frames] += bench::AllocationCounter::Count();
    }

    std::vector<double> frames;
    frames.reserve(g_frames);
    probe->Reset();
    const int kills0 = script->kills, shots0 = script->shots, bombs0 = script->bombs, walls0 = script->walls;
    uint64_t allocs = 0, bytes = 0;
    size_t contacts = 0;
    double cpu = 0;
    if (sites) {
        bench::AllocationCounter::ClearSites();
        bench::AllocationCounter::TraceSites(true);
    }
    for (int f = 0; f < g_frames; ++f) {
        bench::AllocationCounter::Start();
        const double c0 = CpuMs();
        Clock::time_point t0 = Clock::now();
        scene.Frame(DT);
        Clock::time_point t1 = Clock::now();
        cpu += CpuMs() - c0;
        bench::AllocationCounter::Stop();
        frames.push_back(Ms(t1 - t0));
        uint64_t n = bench::AllocationCounter::Count();
        allocs += n;
        bytes += bench::AllocationCounter::Bytes();
        out.framesWithAllocs += n > 0;
        contacts += static_cast<size_t>(probe->world->b2world().GetContactCount());
        if (renderer) {
            const FrameStats& st = renderer->lastFrameStats();
            out.drawCalls += st.drawCalls;
            out.vertices += st.vertices;
            out.textureSwitches += st.textureSwitches;
            out.rasters += st.rasters;
            out.atlasPages = st.atlasPages;
            out.atlasFill = st.atlasFill;
            out.atlasBytes = st.atlasBytes;
        }
    }
    if (g_pairs) PrintPairs(probe->world->b2world());
    out.drawCalls /= g_frames;
    out.vertices /= g_frames;
    out.textureSwitches /= g_frames;
    out.rasters /= g_frames;
    if (sites) {
        bench::AllocationCounter::TraceSites(false);
        bench::AllocationCounter::PrintSites(stdout, sites);
    }
    if (pools) {
        // What the fight needed of each template: the sizes to preload.
        const SpawnPool* pool = PoolManager::Instance()->poolDestroy;
        std::printf("pool instances after the fight (template: built, out now)\n");
        for (size_t i = 0; i < pool->templateCount(); ++i) {
            TemplateId id{static_cast<int>(i)};
            std::printf("  %-24s %5zu %5zu\n", pool->TemplateName(id).c_str(), pool->InstanceCount(id),
                        pool->SpawnedCount(id));
        }
    }
    double total = 0;
    for (double ms : frames) total += ms;
    const double n = g_frames;
    out.frameMs = total / n;
    out.cpuMs = cpu / n;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    out.medianMs = sorted[sorted.size() / 2];
    out.p99Ms = sorted[static_cast<size_t>(0.99 * (n - 1))];
    out.worstFrameMs = sorted.back();
    out.fixedMs = probe->fixedMs / n;
    out.b2Ms = probe->b2Ms / n;
    out.collideMs = probe->collideMs / n;
    out.solveMs = probe->solveMs / n;
    out.broadphaseMs = probe->broadphaseMs / n;
    out.toiMs = probe->toiMs / n;
    out.steps = probe->steps;
    out.allocsPerFrame = static_cast<double>(allocs) / n;
    out.bytesPerFrame = static_cast<double>(bytes) / n;
    out.bodies = static_cast<size_t>(probe->world->b2world().GetBodyCount());
    out.contacts = contacts / static_cast<size_t>(g_frames);
    out.kills = script->kills - kills0;
    out.shots = script->shots - shots0;
    out.bombs = script->bombs - bombs0;
    out.walls = script->walls - walls0;
    scene.ApplicationQuit();
    return true;
}

void Print(const char* label, const Figures& f) {
    std::printf(
        "%-9s %5d %8.3f %7.0f %8.3f %8.3f %7.3f  %8.3f %7.3f %6.2f %6.2f  %6zu %8zu  %5d %5d %5d %5d  %9.2f "
        "%6d\n",
        label, g_zombies, f.frameMs, 1000 / f.frameMs, f.medianMs, f.p99Ms, f.worstFrameMs, f.fixedMs, f.b2Ms,
        f.fixedMs / f.b2Ms, f.frameMs / f.b2Ms, f.bodies, f.contacts, f.kills, f.shots, f.bombs, f.walls,
        f.allocsPerFrame, f.framesWithAllocs);
    std::printf(
        "          frame cpu %.3f ms; Box2D per frame: collide %.3f, solve %.3f (broad phase %.3f), time of "
        "impact %.3f ms\n",
        f.cpuMs, f.collideMs, f.solveMs, f.broadphaseMs, f.toiMs);
    std::printf("          boot %.0f ms; allocations in each sixth of the warm minute:", f.bootMs);
    for (uint64_t n : f.warmAllocs) std::printf(" %llu", static_cast<unsigned long long>(n));
    std::printf("\n");
    if (f.drawCalls > 0)
        std::printf(
            "          per frame: %.1f draw calls, %.0f vertices, %.1f texture switches, %.2f rasters; "
            "atlas %d pages, %.0f %% full, %.1f MB\n",
            f.drawCalls, f.vertices, f.textureSwitches, f.rasters, f.atlasPages, f.atlasFill * 100.0,
            static_cast<double>(f.atlasBytes) / 1048576.0);
}

// "20,40,80" into counts; false on anything that is not a positive count.
bool ParseCounts(const char* text, std::vector<int>& out) {
    out.clear();
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p || v <= 0 || v > 10000) return false;
        out.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
        if (*end && *end != ',') return false;
    }
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // --zombies 20,40,80,160,320: one fight per crowd size (40 by default);
    // --frames N: minutes of N frames instead of 3600;
    // --render: also a minute drawn by the software renderer; --sites [N]: the N
    // call sites (10 by default) that allocate most in the measured minute;
    // --pools: how many instances each template of the game's pool ended with;
    // --pairs: what the broad phase finds for each moving proxy, by kind.
    bool withRender = false, pools = false;
    int sites = 0;
    std::vector<int> counts{40};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--render") == 0) withRender = true;
        if (std::strcmp(argv[i], "--pools") == 0) pools = true;
        if (std::strcmp(argv[i], "--pairs") == 0) g_pairs = true;
        if (std::strcmp(argv[i], "--sites") == 0)
            sites = i + 1 < argc && std::atoi(argv[i + 1]) > 0 ? std::atoi(argv[++i]) : 10;
        if (std::strcmp(argv[i], "--zombies") == 0 && (i + 1 >= argc || !ParseCounts(argv[++i], counts))) {
            std::fprintf(stderr, "fight_bench: --zombies takes counts like 20,40,80\n");
            return 2;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            g_frames = i + 1 < argc ? std::atoi(argv[++i]) : 0;
            if (g_frames < 60) {
                std::fprintf(stderr, "fight_bench: --frames takes a count of 60 or more\n");
                return 2;
            }
        }
    }
    Log::SetMinLevel(LogLevel::Error);
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("ll_fight_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);

    LaunchSettings options;
    options.headless = true;
    options.level = 1;
    options.dataDir = dataDir.string();
    const std::string content = ll::SourceContentDir();
    App::LoadSprites(content);
    GameBootstrap boot;
    if (!boot.Prepare(options, content)) {
        std::fprintf(stderr, "fight_bench: broken content\n%s", FormatContentErrors(boot.errors).c_str());
        return 1;
    }

    std::printf("Fire into a crowd for %d frames of 1/60 s (after as many warm frames); per-frame figures\n",
                g_frames);
    std::printf(
        "          crowd frame ms     fps median ms   p99 ms  max ms  fixed ms   b2 ms  fix/b2 frm/b2  "
        "bodies "
        "contacts  kills shots bombs walls  allocs/fr frames-with-allocs\n");
    bool ok = true;
    std::vector<Figures> undrawn;
    for (int count : counts) {
        g_zombies = count;
        Figures none;
        if (!Fight(boot, options, nullptr, sites, pools, none)) return 1;
        Print("no draw", none);
        ok = ok && none.allocsPerFrame == 0;
        undrawn.push_back(none);
    }
    if (counts.size() > 1) {
        // Against 40 when it was run, else against the first count.
        size_t base = 0;
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] == 40) base = i;
        std::printf("crowd  frame/frame@%d  cpu/cpu@%d  fixed/b2  p99/median  max/median\n", counts[base],
                    counts[base]);
        for (size_t i = 0; i < counts.size(); ++i) {
            const Figures& f = undrawn[i];
            std::printf("%5d  %13.2f  %11.2f  %8.2f  %10.2f  %10.2f\n", counts[i],
                        f.frameMs / undrawn[base].frameMs, f.cpuMs / undrawn[base].cpuMs, f.fixedMs / f.b2Ms,
                        f.p99Ms / f.medianMs, f.worstFrameMs / f.medianMs);
        }
    }
    if (withRender) {
        g_zombies = counts.front();
        if (TTF_WasInit() == 0) TTF_Init();
        // The headless program's target: a software renderer on a 1280x720 surface.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) {
            std::fprintf(stderr, "fight_bench: no software renderer: %s\n", SDL_GetError());
            return 1;
        }
        {
            Renderer renderer(sdl);
            renderer.SetSoftwareTarget(surface);
            renderer.SetViewport(Viewport::Fit(1280, 720));
            Camera::SetScreen(renderer.viewport());
            Figures drawn;
            if (!Fight(boot, options, &renderer, sites, pools, drawn)) return 1;
            Print("sw 720p", drawn);
            ok = ok && drawn.allocsPerFrame == 0;
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::printf("target: 0 allocations per frame once warm: %s\n", ok ? "met" : "NOT met");
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
