// A boss fight: each boss in turn with 20 zombies walking at a player who
// stands and takes the hits. Every 3 s the boss performs its special attack
// (the rock, the spray with its puddle, the beam), so the measured frames hold
// strikes, special attacks, shouts and footsteps. Reports per frame, after a
// warm-up: the heap allocations of the whole game, and the cost of one boss
// next to one zombie (frame time with the boss alone less an empty road; and
// 20 zombies less an empty road, per zombie).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/ContentLoader.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/prefabs/BombPrefabs.h"
#include "game/prefabs/BossPrefabs.h"
#include "game/prefabs/EffectPrefabs.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/WeaponPrefabs.h"
#include "game/prefabs/ZombiePrefabs.h"

using namespace ll;

namespace {

constexpr float DT = 1.0f / 60;
constexpr int ZOMBIES = 20;
constexpr int WARMUP = 600;  // two of each special attack, pools and lists grown
constexpr int FRAMES = 900;
constexpr int SPECIAL_EVERY = 180;
const char* const KINDS[] = {"Zombie_Normal", "Zombie_Run", "Zombie_Vomit"};

using Clock = std::chrono::steady_clock;

// The player's health never runs out: the fight goes on for the whole run.
struct EndlessHealth : PlayerHealth {
    void TakeDame(float) override {}
};

struct TestGameManager : GameManager {
    void SetPlayer(Player* p) { player = p; }
};

const ContentSet& Data() {
    static ContentSet data;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        LoadContent(
            ll::SourceContentDir(), [](const std::string&) { return true; }, data);
    }
    return data;
}

struct Fight {
    Scene scene;
    BossBase* boss = nullptr;
    std::vector<Zombie*> zombies;

    Fight(const char* bossName, int zombieCount) {
        Time::Reset();
        TweenSystem::Of(scene);
        PhysicsWorld::Of(scene);
        scene.AddSystem<AudioSystem>(AudioBackendKind::Null);
        // The pools as the game boots them, preloaded copies included.
        Node* poolNode = scene.CreateNode("PoolManager");
        poolNode->SetActive(false);
        std::vector<std::string> errors;
        poolNode->AddComponent<PoolManager>()->poolAsset.Load(
            std::string(ll::SourceContentDir()) + "/data/pools.json", errors);
        poolNode->SetActive(true);
        Node* gmNode = scene.CreateNode("GameManager");
        auto* gm = gmNode->AddComponent<TestGameManager>();
        scene.CreateNode("AudioManager")->AddComponent<AudioManager>();
        gm->spawner = scene.CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
        gm->spawner->enemyBodyTf = scene.CreateNode("EnemyBody");
        gm->spawner->effectTf = scene.CreateNode("Effects");
        if (Node* map = PoolManager::Instance()->SpawnObject("Map_City")) map->SetActive(true);

        Node* p = scene.CreateNode("Player");
        p->SetActive(false);
        p->SetTag("Player");
        p->SetLayer(Physics2D::NameToLayer(ZombieLayers::PLAYER));
        p->SetPosition({-6.5f, -3.2f});
        p->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        auto* box = p->AddComponent<BoxCollider2D>();
        box->size = {0.5f, 1.8f};
        box->offset = {0, 0.9f};
        box->SetTrigger(true);
        auto* player = p->AddComponent<Player>();
        player->componentList = {p->AddComponent<EndlessHealth>()};
        p->SetActive(true);
        gm->SetPlayer(player);

        for (int i = 0; i < zombieCount; ++i) {
            Vec2 at{0.0f + 1.5f * static_cast<float>(i / 4), -2.4f - 0.5f * static_cast<float>(i % 4)};
            Node* n = PoolManager::Instance()->SpawnObject(KINDS[i % 3], at, 0, gm->spawner->enemyBodyTf);
            auto* z = n ? n->GetComponent<Zombie>() : nullptr;
            if (!z) continue;
            z->OnInits();
            z->SetRate(1000);  // they stay alive all run
            zombies.push_back(z);
        }
        if (!bossName) return;
        const BossKind* kind = nullptr;
        for (const BossKind& k : Data().bosses)
            if (k.pf == bossName) kind = &k;
        Node* n = PoolManager::Instance()->SpawnObject(bossName, {-2.5f, -3.2f}, 0, gm->spawner->enemyBodyTf);
        boss = n ? n->GetComponent<BossBase>() : nullptr;
        if (!boss || !kind) return;
        boss->config = kind->asset->data;
        boss->config.hp = 1e9f;  // the bench ends it, not the bullets
        boss->OnInits();
        gm->spawner->bossList.push_back(boss);
    }

    void Frame(int f) {
        if (boss && f % SPECIAL_EVERY == SPECIAL_EVERY / 2) boss->SetState(BossState::SpecialAttack);
        scene.Frame(DT);
    }
};

// Milliseconds per frame over FRAMES warm frames, and the allocations.
struct Run {
    double ms = 0;
    double allocs = 0;
};

Run Measure(const char* bossName, int zombies, bool countAllocs) {
    Fight fight(bossName, zombies);
    for (int f = 0; f < WARMUP; ++f) fight.Frame(f);
    if (countAllocs) bench::AllocationCounter::Start();
    auto t0 = Clock::now();
    for (int f = WARMUP; f < WARMUP + FRAMES; ++f) fight.Frame(f);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / FRAMES;
    Run r{ms, 0};
    if (countAllocs) {
        bench::AllocationCounter::Stop();
        r.allocs = static_cast<double>(bench::AllocationCounter::Count()) / FRAMES;
    }
    return r;
}

double Best(const char* bossName, int zombies) {
    double best = 1e300;
    for (int rep = 0; rep < 5; ++rep) best = std::min(best, Measure(bossName, zombies, false).ms);
    return best;
}

}  // namespace

int main() {
    Log::SetEnabled(false);  // the bench loads no sounds; their misses would swamp the table
    const std::string content = ll::SourceContentDir();
    SpriteLibrary::Default().LoadFolder(content + "/sprites");
    Data();
    TemplateRegistry& reg = TemplateRegistry::Default();
    RegisterMapTemplates(reg);
    ZombieTemplateOptions zombieOptions;
    zombieOptions.assets = [](EnemyType t) -> std::shared_ptr<const EnemyAsset> {
        const ZombieKind* k = Data().GetZombie(t);
        return k ? k->asset : nullptr;
    };
    RegisterZombieTemplates(reg, zombieOptions);
    RegisterEffectTemplates(reg);
    RegisterWeaponTemplates(reg);
    RegisterBombTemplates(reg);
    RegisterBossTemplates(reg);

    const double empty = Best(nullptr, 0);
    const double horde = Best(nullptr, ZOMBIES);
    const double perZombie = (horde - empty) / ZOMBIES;
    std::printf("one zombie: %.4f ms/frame (20 zombies %.3f ms, empty road %.3f ms)\n", perZombie, horde,
                empty);
    std::printf("boss           boss ms/frame  x zombie  allocs/frame (after %d frames)\n", WARMUP);
    double worst = 0;
    for (const std::string& name : BossTemplateNames()) {
        // Alone on the road: with zombies around, the horde's own cost moves
        // with where they stand, and swamps the boss's.
        const double bossMs = Best(name.c_str(), 0) - empty;
        const Run counted = Measure(name.c_str(), ZOMBIES, true);
        worst = std::max(worst, counted.allocs);
        std::printf("%-14s %13.4f  %8.1f  %.3f\n", name.c_str(), bossMs,
                    perZombie > 0 ? bossMs / perZombie : 0, counted.allocs);
    }
    std::printf("worst allocations per frame: %.3f\n", worst);
    // Where a warm frame still allocates, when asked for (LL_BENCH_SITES=1).
    if (std::getenv("LL_BENCH_SITES")) {
        bench::AllocationCounter::TraceSites(true);
        std::printf("20 zombies alone: %.3f allocs/frame\n", Measure(nullptr, ZOMBIES, true).allocs);
        bench::AllocationCounter::ClearSites();
        for (const std::string& name : BossTemplateNames()) Measure(name.c_str(), ZOMBIES, true);
        bench::AllocationCounter::PrintSites(stdout, 8);
    }
    return 0;
}
