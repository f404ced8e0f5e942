/*
 * Builds a small but complete world for the boss tests: a scene with physics, null audio, pools, a
 * game manager with its spawner, and a player whose health records damage. SetUp registers the
 * templates first, because Spawn later asks the pool manager for a boss by template name. A test
 * then moves time on with Run or Frame in steps of 1/60 s and reads the outcome from the boss's
 * components and from playerHealth->hits. Time, layers and logging are global, so both SetUp and
 * TearDown set them, while the parsed skeleton library is kept for the whole process.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/ConfigAssets.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/boss/BossAnim.h"
#include "game/enemy/boss/BossAttack.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossBody.h"
#include "game/enemy/boss/BossHealth.h"
#include "game/enemy/boss/BossSprayPosion.h"
#include "game/enemy/boss/BossThorwnAttack.h"
#include "game/enemy/boss/Rock.h"
#include "game/enemy/boss/SkidibiLazer.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/prefabs/BossPrefabs.h"

namespace ll::test {

// TakeDame does not call the base, so a hit is stored and nothing else happens to the player.
// Tests can check the number, order and size of the hits; three hits of 2 make Total() return 6.
struct BossRecordingHealth : PlayerHealth {
    std::vector<float> hits;
    void TakeDame(float damage) override { hits.push_back(damage); }
    float Total() const {
        float t = 0;
        for (float h : hits) t += h;
        return t;
    }
};

// The player member is inherited from GameManager; this setter lets SetUp assign it from outside
// the class.
struct BossTestGameManager : GameManager {
    void SetPlayer(Player* p) { player = p; }
};

// A small rig with every bone the boss templates look up, facing left, and
// short animations with the events the attacks wait for.
inline const char* FIXTURE_SKELETON = R"({
  "bones": [
    {"name": "hip", "position": [0, 1.2]},
    {"name": "body", "parent": "hip", "position": [0, 0.1]},
    {"name": "head", "parent": "body", "position": [-0.3, 1.5]},
    {"name": "eye", "parent": "head", "position": [-0.4, 0.3]},
    {"name": "laserTarget", "parent": "eye", "position": [-4, 0]},
    {"name": "mouth", "parent": "head", "position": [-0.3, 0.1], "rotation": 200},
    {"name": "armL", "parent": "body", "position": [0.4, 1.3]},
    {"name": "armR", "parent": "body", "position": [-0.5, 1.3]},
    {"name": "handR", "parent": "armR", "position": [0, -0.9]},
    {"name": "rock", "parent": "handR", "position": [0, -0.5]},
    {"name": "attackPos", "parent": "handR", "position": [-0.6, -0.2]},
    {"name": "legL", "parent": "hip", "position": [0.2, -0.1]},
    {"name": "legR", "parent": "hip", "position": [-0.2, -0.1]}
  ],
  "animations": {
    "idle": {"duration": 1.0},
    "move": {"duration": 1.0, "events": [{"time": 0.0, "name": "eFootstep"}, {"time": 0.5, "name": "eFootstep"}]},
    "attack": {"duration": 1.0, "events": [{"time": 0.5, "name": "eAttack"}, {"time": 0.9, "name": "eAttackdone"}]},
    "die": {"duration": 1.0},
    "throw": {"duration": 2.0, "events": [{"time": 0.3, "name": "eTake"}, {"time": 1.0, "name": "eThrow"},
                                          {"time": 1.8, "name": "eThrowDone"}]},
    "spray": {"duration": 2.0, "events": [{"time": 0.6, "name": "eSpray"}, {"time": 1.8, "name": "eSprayDone"}]},
    "laser": {"duration": 3.0, "events": [{"time": 0.6, "name": "eLaser"}, {"time": 2.8, "name": "eLaserDone"}]}
  }
})";

// GoogleTest makes a new object of this class for each test, so no test sees the scene or the
// pointers of another.
class BossTest : public ::testing::Test {
  protected:
    static constexpr float DT = 1.0f / 60;

    void SetUp() override {
        Time::Reset();
        // A fixed seed makes the random draws repeat from run to run.
        Random::Seed(3);
        Physics2D::ResetLayers();
        // The layer names have to be set up before NameToLayer is asked for the player's layer
        // below.
        SetupZombieLayers();
        Log::SetEnabled(false);
        RegisterEffects();
        // Being static, the library is parsed once per process, and the skeletons lambda below can
        // use it without a capture.
        static auto lib = [] {
            auto l = std::make_shared<SkeletonLibrary>();
            l->LoadString(FIXTURE_SKELETON, "fixture", "fixture.json");
            return l;
        }();
        BossTemplateOptions options;
        // The requested name is ignored: each boss gets the same rig, so the event times in
        // FIXTURE_SKELETON hold for all of them.
        options.skeletons = [](const std::string&) { return lib->Find("fixture"); };
        RegisterBossTemplates(TemplateRegistry::Default(), options);

        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        PhysicsWorld::Of(*scene).SetGravity({0, -9.81f});
        scene->AddSystem<AudioSystem>(AudioBackendKind::Null);
        pools = scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        // The strings must match the template names that RegisterEffects registers.
        pools->poolAsset.poolDataList = {{PoolType::Blood_Hit, "bt_blood_hit"},
                                         {PoolType::Blood, "bt_blood"}};
        scene->CreateNode("AudioManager")->AddComponent<AudioManager>();
        Node* gmNode = scene->CreateNode("GameManager");
        gm = gmNode->AddComponent<BossTestGameManager>();
        spawner = scene->CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
        gm->spawner = spawner;
        spawner->OnInits();

        Node* p = scene->CreateNode("Player");
        p->SetTag("Player");
        p->SetLayer(Physics2D::NameToLayer(ZombieLayers::PLAYER));
        p->SetPosition({-8, 0});
        // A kinematic body is not pulled down by gravity, so the player stays where a test puts
        // it.
        p->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        auto* box = p->AddComponent<BoxCollider2D>();
        box->size = {0.5f, 1.8f};
        // Half of the height 1.8, so the box spans y 0 to 1.8 and the node's position marks the
        // feet.
        box->offset = {0, 0.9f};
        box->SetTrigger(true);
        box->Refresh();
        player = p->AddComponent<Player>();
        playerHealth = p->AddComponent<BossRecordingHealth>();
        player->componentList = {playerHealth};
        gm->SetPlayer(player);
    }

    void TearDown() override {
        // The nodes and components go with the scene, so the raw pointers kept by the fixture must
        // not be used after this.
        scene.reset();
        Log::SetEnabled(true);
        Physics2D::ResetLayers();
        Time::Reset();
    }

    static void RegisterEffects() {
        TemplateRegistry& reg = TemplateRegistry::Default();
        reg.Register("bt_blood_hit", [](Scene& s) {
            Node* n = s.CreateNode("bt_blood_hit");
            n->SetActive(false);
            n->AddComponent<BloodSplash>();
            return n;
        });
        reg.Register("bt_blood", [](Scene& s) {
            Node* n = s.CreateNode("bt_blood");
            n->SetActive(false);
            n->AddComponent<PoolElement>();
            return n;
        });
    }

    // Leaves dataSkillList untouched; a test that depends on skill damage, dps or time rate fills
    // it in itself.
    static BossConfig Config(std::vector<float> thresholds = {0.75f, 0.5f, 0.25f}) {
        BossConfig c;
        c.hp = 1000;
        c.damage = 20;
        c.speed = 1;
        c.hpActiveSkillList = std::move(thresholds);
        return c;
    }

    // A boss from its pool at `pos`, set up as the spawner does.
    BossBase* Spawn(const char* name, Vec2 pos, const BossConfig& config) {
        Node* n = pools->SpawnObject(name, pos, 0, spawner->enemyBodyTf);
        auto* boss = n ? n->GetComponent<BossBase>() : nullptr;
        if (!boss) return nullptr;
        // The boss gets its own copy before OnInits runs, so set-up can read it, and a test may
        // later change boss->config without touching other bosses.
        boss->config = config;
        boss->OnInits();
        return boss;
    }
    BossBase* Spawn(const char* name, Vec2 pos) { return Spawn(name, pos, Config()); }

    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.55 s gives 33 frames, where plain truncation
        // could lose one to float error.
        int frames = static_cast<int>(seconds / DT + 0.5f);
        for (int i = 0; i < frames; ++i) scene->Frame(DT);
    }
    void Frame() { scene->Frame(DT); }

    static WeaponConfig Weapon(float damage, float forceBack = 0, float breakValue = 0) {
        WeaponConfig w;
        w.damage = damage;
        w.forceBack = forceBack;
        // Equal bounds leave no range to draw from, so each shot has a known break value.
        w.minBreak = w.maxBreak = breakValue;
        return w;
    }
    static BossBody* Box(BossBase* boss, size_t i = 0) {
        auto* h = boss->GetCom<BossHealth>();
        // Gives nullptr when the boss has no BossHealth or the index is past the last body part.
        return h && i < h->bodyList.size() ? h->bodyList[i] : nullptr;
    }
    // Plays the special attack's animation at once, as a crossed threshold does.
    static void StartSpecial(BossBase* boss) { boss->SetState(BossState::SpecialAttack); }
    static SkeletonAnimation* Skel(BossBase* boss) { return boss->node().GetComponent<SkeletonAnimation>(); }
    static std::string Playing(BossBase* boss) {
        auto e = Skel(boss)->GetCurrent();
        // An empty name means that no animation is current.
        return e ? e->animationName : "";
    }

    std::unique_ptr<Scene> scene;
    // The pointers below are borrowed from nodes in the scene and are set in SetUp.
    PoolManager* pools = nullptr;
    BossTestGameManager* gm = nullptr;
    Spawner* spawner = nullptr;
    Player* player = nullptr;
    BossRecordingHealth* playerHealth = nullptr;
};

}  // namespace ll::test
