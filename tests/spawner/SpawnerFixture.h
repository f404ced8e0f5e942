/*
 * Builds a small running game for the spawner tests: zombies and bosses that record calls, helpers
 * that write wave and level data, a world that wires managers, HUD, camera and pools, and a test
 * class that owns this world. The level data goes to the world's constructor, which registers the
 * templates before it makes the pools and the game manager. Spawned nodes come from those
 * templates, which is why the accessors can cast the spawner's entries back to the recording
 * types. Play then starts a level, and tests read the counters and lists as time runs.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "gameflow/FlowFixture.h"

namespace ll::test {

// A body part that remembers the colliders it was told to pass through and its resets.
struct SpawnPart : ZombieBody {
    std::vector<Collider2D*> ignored;
    int resets = 0;
    // Left empty so that ZombieBody::Awake does not run on this part, whose node carries nothing
    // else.
    void Awake() override {}
    // Calls that switch ignoring on are kept in call order, repeats included; none is passed to
    // the base class.
    void IgnoreCollision(Collider2D* other, bool ignore) override {
        if (ignore) ignored.push_back(other);
    }
    void ResetBody() override { ++resets; }
};

// Counts the calls and then passes them on, so it still reacts as a Zombie does.
struct SpawnZombie : Zombie {
    int playerDead = 0, clears = 0;
    void OnPlayerDead() override {
        ++playerDead;
        Zombie::OnPlayerDead();
    }
    void OnClear() override {
        ++clears;
        Zombie::OnClear();
    }
    // The unchecked cast holds because BuildSpawnZombie puts a SpawnPart first in bodyList.
    SpawnPart* part() const { return static_cast<SpawnPart*>(GetCom<ZombieSkin>()->bodyList[0]); }
    Collider2D* ground() const { return GetCom<ZombieHealth>()->ground; }
    float hp() const { return GetCom<ZombieHealth>()->currentHp; }
};

struct SpawnBoss : BossBase {
    int inits = 0, playerDead = 0, clears = 0;
    void OnInits() override {
        ++inits;
        BossBase::OnInits();
    }
    void OnPlayerDead() override {
        ++playerDead;
        BossBase::OnPlayerDead();
    }
    void OnClear() override {
        ++clears;
        BossBase::OnClear();
    }
};

inline constexpr float ZOMBIE_HP = 100;

// A zombie with its own ground strip, health and a look holding one recording part.
inline Node* BuildSpawnZombie(Scene& s, const char* name) {
    // Made at the first call and shared by the zombies built here, so a change to it would reach
    // all of them.
    static const auto asset = [] {
        auto a = std::make_shared<EnemyAsset>();
        a->data.hp = static_cast<int>(ZOMBIE_HP);
        return a;
    }();
    Node* root = s.CreateNode(name);
    // Switched off before the components are added and handed back that way, so the links between
    // them are set while the zombie is inactive.
    root->SetActive(false);
    auto* z = root->AddComponent<SpawnZombie>();
    z->asset = asset;
    Node* ground = s.CreateNode("Ground", root);
    ground->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    auto* health = root->AddComponent<ZombieHealth>();
    health->ground = ground->AddComponent<BoxCollider2D>();
    auto* skin = root->AddComponent<ZombieSkin>();
    skin->allowChangeColor = false;
    skin->bodyList.push_back(s.CreateNode("ChestRb", root)->AddComponent<SpawnPart>());
    z->componentList = {health, skin};
    return root;
}

inline void RegisterSpawnerTemplates() {
    TemplateRegistry& reg = TemplateRegistry::Default();
    // The builder copies the pointer, and string literals last as long as the program, so it can
    // run after this loop has ended. The name also goes to the root node, where tests read it to
    // tell the kinds apart.
    for (const char* kind : {"sp_normal", "sp_dog", "sp_run"})
        reg.Register(kind, [kind](Scene& s) { return BuildSpawnZombie(s, kind); });
    reg.Register("sp_boss", [](Scene& s) {
        Node* n = s.CreateNode("sp_boss");
        n->SetActive(false);
        n->AddComponent<SpawnBoss>();
        return n;
    });
    reg.Register("sp_item", [](Scene& s) {
        Node* n = s.CreateNode("sp_item");
        n->SetActive(false);
        n->AddComponent<Item>();
        return n;
    });
    reg.Register("sp_effect", [](Scene& s) {
        Node* n = s.CreateNode("sp_effect");
        n->SetActive(false);
        n->AddComponent<PoolElement>();
        return n;
    });
}

// The delay counts from the entry before: 0, 0.5 and 0.5 bring the third entry 1 s after the wave
// starts.
inline EnemyWaveConfig Entry(EnemyType type, float delay = 0) {
    EnemyWaveConfig e;
    e.type = type;
    e.delaySpawn = delay;
    return e;
}

inline std::shared_ptr<const BossAsset> TestBossAsset() {
    static const auto asset = [] {
        auto a = std::make_shared<BossAsset>();
        a->data.hp = 900;
        a->data.speed = 0.5f;
        return a;
    }();
    return asset;
}

// A name without a registered template gives an entry whose boss cannot be built.
inline BossWaveConfig BossEntry(float delay, std::string pf = "sp_boss") {
    BossWaveConfig b;
    b.delaySpawn = delay;
    b.asset = TestBossAsset();
    b.pf = std::move(pf);
    return b;
}

inline WaveConfig WaveOf(float interval, std::vector<EnemyWaveConfig> enemies,
                         std::vector<BossWaveConfig> bosses = {}, float hpRate = 1) {
    WaveConfig w;
    w.config.interval = interval;
    w.config.hpRate = hpRate;
    w.enemyConfigList = std::move(enemies);
    w.bossConfigList = std::move(bosses);
    return w;
}

// Levels 1, 2, ... with these waves.
inline std::shared_ptr<GameLevelAsset> Levels(std::vector<std::vector<WaveConfig>> levels) {
    auto asset = std::make_shared<GameLevelAsset>();
    for (size_t i = 0; i < levels.size(); ++i) {
        GameLevelConfig c;
        // Ids count from 1 and the list from 0, so levelList[0] is level 1.
        c.levelConfig.level = static_cast<int>(i) + 1;
        c.WaveList = std::move(levels[i]);
        asset->levelList.push_back(std::move(c));
    }
    return asset;
}

// The game controller with its managers, a HUD with the wave and warning
// read-outs, a camera with the spawn areas, and the zombie, boss, item and
// effect templates of this folder in the pools.
struct SpawnerWorld : FlowWorld {
    Spawner* spawner = nullptr;

    SpawnerWorld(Scene& scene, std::shared_ptr<GameLevelAsset> levels) {
        RegisterTestTemplates();
        RegisterSpawnerTemplates();
        PhysicsWorld::Of(scene);
        data = DataManager::Create(scene, {TestArmory(), std::move(levels), TestMaps()});
        pools = scene.CreateNode("PoolManager")->AddComponent<PoolManager>();
        // Just these three kinds are mapped to a template, so a Tank entry has none here.
        pools->poolAsset.poolDataList = {{PoolType::Normal_zombie, "sp_normal"},
                                         {PoolType::Dog_zombie, "sp_dog"},
                                         {PoolType::Run_zombie, "sp_run"}};
        // The warning and win tones are much longer than the others, so that their voices can
        // still be counted seconds after they start.
        audio = AddAudioManager(scene, {{AudioType::BG_MUSIC, Tone("bg", 2)},
                                        {AudioType::Warning, Tone("warning", 60)},
                                        {AudioType::WIN, Tone("win", 60)},
                                        {AudioType::PlayerDead, Tone("dead", 0.5f)}});
        Light2D* light = scene.CreateNode("Global Light")->AddComponent<Light2D>();
        follow = AddMainCamera(scene);

        AddViews(scene);
        // The read-outs are assigned before ui->OnInit runs.
        inGame->objWave = scene.CreateNode("ObjWave", &inGame->node());
        inGame->tmpWave = scene.CreateNode("TmpWave", inGame->objWave)->AddComponent<Text>();
        inGame->objWarning = scene.CreateNode("ObjWarning", &inGame->node());
        inGame->tmpWarning = scene.CreateNode("TmpWarning", inGame->objWarning)->AddComponent<Text>();
        ui->OnInit();

        // The layout, the light and the death sound are set before the node is switched on and
        // OnInit is called.
        gm = GameManager::CreateWithManagers(scene);
        Node* gmNode = &gm->node();
        spawner = gm->spawner;
        spawner->BuildSceneLayout(&follow->node());
        gm->mapManager->mapLight = light;
        gm->deadAudio = scene.CreateNode("DeadAudio", gmNode)->AddComponent<AudioSource>();
        gmNode->SetActive(true);
        gm->OnInit();
    }

    MapController* map() const { return gm->mapManager->currentMap; }
    // Starts level `level` from the armory, as its start button does.
    void Play(int level) {
        // StartLevel takes no number, so the level has to be chosen here first.
        levels()->levelSave.currentLevel = level;
        ui->HideScreen<ScreenHome>();
        ui->ShowScreen<ScreenInGame>();
        gm->StartLevel();
    }
    const std::string& waveText() const { return inGame->tmpWave->text; }
    const std::string& warningText() const { return inGame->tmpWarning->text; }
    // An index past the end throws from at(), which fails the test instead of reading stray
    // memory.
    SpawnZombie* zombie(size_t i) const { return static_cast<SpawnZombie*>(spawner->zombieList.at(i)); }
    SpawnBoss* boss(size_t i) const { return static_cast<SpawnBoss*>(spawner->bossList.at(i)); }
    void KillAll() {
        // OnDead takes the zombie out of zombieList, so the loop walks a copy.
        std::vector<Zombie*> living = spawner->zombieList;
        for (Zombie* z : living) z->OnDead();
    }
};

// One world per test; Restart keeps the data folder, as a relaunch of the game does.
class SpawnerTest : public FlowTest {
  protected:
    void TearDown() override {
        // The world is built on the scene of the base fixture and has to go before that is torn
        // down.
        world.reset();
        FlowTest::TearDown();
    }
    void Start(std::shared_ptr<GameLevelAsset> levels) {
        // Copied before the move below empties the parameter, because Restart needs the same
        // levels again.
        levels_ = levels;
        world = std::make_unique<SpawnerWorld>(*scene, std::move(levels));
    }
    // The game quits and starts again.
    void Restart() {
        // The old world goes before the relaunch, and *scene is read again after it for the new
        // one.
        world.reset();
        Relaunch();
        world = std::make_unique<SpawnerWorld>(*scene, levels_);
    }
    size_t VoicesOf(const std::string& clip) const {
        size_t n = 0;
        for (const VoiceInfo& v : audio->backend().Voices())
            if (v.clip == clip) ++n;
        return n;
    }

    std::unique_ptr<SpawnerWorld> world;
    std::shared_ptr<GameLevelAsset> levels_;
};

}  // namespace ll::test
