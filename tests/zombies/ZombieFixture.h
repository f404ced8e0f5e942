#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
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
#include "engine/render/Renderable.h"
#include "engine/tween/TweenSystem.h"
#include "game/data/ConfigAssets.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/zombie/AnimationKey.h"
#include "game/enemy/zombie/Vomit.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieAttack.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieMove.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/enemy/zombie/ZombieVomit.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerParts.h"
#include "support/SceneDriver.h"
#include "support/TreeWalk.h"

namespace ll::test {

struct RecordingHealth : PlayerHealth {
    std::vector<float> hits;
    void TakeDame(float damage) override { hits.push_back(damage); }
};

// The controller the game controller hands its player out from.
struct TestGameManager : GameManager {
    void SetPlayer(Player* p) { player = p; }
};

// A part that records what the death sequence asks of it, with the game time of each call.
struct RecordingPart : ZombieBody {
    std::vector<std::pair<std::string, float>> calls;
    void Awake() override {}
    void OnDead() override { calls.emplace_back("OnDead", Time::time); }
    void ForceBreak(Vec2) override { calls.emplace_back("ForceBreak", Time::time); }
    void IncreaseDrag() override { calls.emplace_back("IncreaseDrag", Time::time); }
    void DisableR2d() override { calls.emplace_back("DisableR2d", Time::time); }
    float TimeOf(const std::string& what) const {
        for (auto& c : calls)
            if (c.first == what) return c.second;
        return -1;
    }
};

// Pooled effects spawned by kind, counted by template.
inline void RegisterEffectTemplates() {
    TemplateRegistry& reg = TemplateRegistry::Default();
    for (const char* name : {"zt_blood_hit", "zt_blood", "zt_vomit_impact"})
        reg.Register(name, [name](Scene& s) {
            Node* n = s.CreateNode(name);
            n->SetActive(false);
            if (std::string(name) == "zt_blood_hit")
                n->AddComponent<BloodSplash>();
            else
                n->AddComponent<PoolElement>();
            return n;
        });
    reg.Register("zt_vomit", [](Scene& s) {
        Node* n = s.CreateNode("zt_vomit");
        n->SetActive(false);
        n->AddComponent<Vomit>()->damage = 7;
        return n;
    });
}

inline std::shared_ptr<const AnimatorController> ZombieController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "zt_zombie";
    auto add = [&](const char* name, AnimatorParamType type) { c->parameters.push_back({name, type}); };
    for (const char* f : {AnimationKey::velocity, AnimationKey::random}) add(f, AnimatorParamType::Float);
    for (const char* b : {AnimationKey::isAttackAble, AnimationKey::isMoveable, AnimationKey::isStandable,
                          AnimationKey::isTouchPlayer, AnimationKey::isPlayerDead, AnimationKey::isResting})
        add(b, AnimatorParamType::Bool);
    for (const char* t : {AnimationKey::knockback, AnimationKey::protectHead, AnimationKey::protectChest,
                          AnimationKey::kneelDown, AnimationKey::fallDownFront, AnimationKey::fallDownBack,
                          AnimationKey::vomit})
        add(t, AnimatorParamType::Trigger);
    AnimatorState idle;
    idle.name = "Idle";
    c->states.push_back(idle);
    return c;
}

// A dog that counts the ends of its force-back pushes.
struct CountingDog : Zombie {
    int forceBackDone = 0;
    void OnForceBackDone() override {
        ++forceBackDone;
        Zombie::OnForceBackDone();
    }
};

enum class Kind { Dog, Human, Vomit, CountingDog };

struct Rig {
    Node* root = nullptr;
    Zombie* zombie = nullptr;
    ZombieMove* move = nullptr;
    ZombieHealth* health = nullptr;
    ZombieAttack* attack = nullptr;
    Animator* anim = nullptr;
    ZombieSkin* skin = nullptr;
    Node* mouth = nullptr;
    Node* hand = nullptr;
    std::vector<RecordingPart*> parts;

    ZombieHuman* human() const { return dynamic_cast<ZombieHuman*>(zombie); }
    ZombieHumanAttack* humanAttack() const { return dynamic_cast<ZombieHumanAttack*>(attack); }
    ZombieVomitAttack* vomitAttack() const { return dynamic_cast<ZombieVomitAttack*>(attack); }
    RecordingPart* part(BodyType type) const {
        for (RecordingPart* p : parts)
            if (p->bodyType == type) return p;
        return nullptr;
    }
    bool Trigger(const char* name) const { return anim->GetTrigger(name); }
    bool Bool(const char* name) const { return anim->GetBool(name); }
};

// A road with a player at x = 0 and zombies built in code: a root body and
// collider, an animator with every zombie parameter, the walking, health and
// attack components and, when asked, a look component with recording parts.
class ZombieTest : public SceneTest {
  protected:
    static constexpr float DT = 0.02f;  // one fixed step per frame

    void SetUp() override {
        step = DT;
        Time::Reset();
        Random::Seed(7);
        Physics2D::ResetLayers();
        Physics2D::SetLayerName(PLAYER_LAYER, "Player");
        // Zombies stand in the player's reach without shoving the player around.
        Physics2D::IgnoreLayerCollision(PLAYER_LAYER, ZOMBIE_LAYER);
        RegisterZombieAnimationEvents();
        static bool registered = false;
        if (!registered) RegisterEffectTemplates();
        registered = true;
        // The sound table is not loaded here; its complaints would drown the output.
        Log::SetEnabled(false);
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        PhysicsWorld::Of(*scene).SetGravity({0, 0});
        scene->AddSystem<AudioSystem>(AudioBackendKind::Null);

        pools = scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        pools->poolAsset.poolDataList = {{PoolType::Blood_Hit, "zt_blood_hit"},
                                         {PoolType::Blood, "zt_blood"},
                                         {PoolType::Vomit, "zt_vomit"},
                                         {PoolType::Vomit_Impact, "zt_vomit_impact"}};
        scene->CreateNode("AudioManager")->AddComponent<AudioManager>();

        Node* gmNode = scene->CreateNode("GameManager");
        gm = gmNode->AddComponent<TestGameManager>();
        spawner = scene->CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
        gm->spawner = spawner;
        spawner->OnInits();

        Node* p = scene->CreateNode("Player");
        p->SetTag("Player");
        p->SetLayer(PLAYER_LAYER);
        p->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        p->AddComponent<BoxCollider2D>()->size = {0.6f, 1.8f};
        player = p->AddComponent<Player>();
        playerHealth = p->AddComponent<RecordingHealth>();
        player->componentList = {playerHealth};
        gm->SetPlayer(player);

        asset = std::make_shared<EnemyAsset>();
        asset->data.hp = 100;
        asset->data.damage = 12;
        asset->data.speed = 1;
    }

    void TearDown() override {
        scene.reset();
        Log::SetEnabled(true);
        Physics2D::ResetLayers();
        Time::Reset();
    }

    Rig Build(Kind kind, Vec2 pos, bool withSkin = false) {
        Rig r;
        r.root = scene->CreateNode("Zombie");
        r.root->SetActive(false);
        r.root->SetPosition(pos);
        r.root->SetLayer(ZOMBIE_LAYER);
        auto* rb = r.root->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetFreezeRotation(true);
        auto* col = r.root->AddComponent<BoxCollider2D>();
        col->size = {0.6f, 1.8f};
        auto* group = r.root->AddComponent<SortingGroup>();
        r.anim = r.root->AddComponent<Animator>();
        r.anim->SetController(ZombieController());
        switch (kind) {
            case Kind::Dog:
                r.zombie = r.root->AddComponent<Zombie>();
                break;
            case Kind::Human:
                r.zombie = r.root->AddComponent<ZombieHuman>();
                break;
            case Kind::Vomit:
                r.zombie = r.root->AddComponent<ZombieVomit>();
                break;
            case Kind::CountingDog:
                r.zombie = r.root->AddComponent<CountingDog>();
                break;
        }
        r.zombie->body = rb;
        r.zombie->bodyCollider = col;
        r.zombie->sortingGroup = group;
        r.zombie->anim = r.anim;
        r.zombie->asset = asset;
        r.move = r.root->AddComponent<ZombieMove>();
        r.health = r.root->AddComponent<ZombieHealth>();
        switch (kind) {
            case Kind::Dog:
            case Kind::CountingDog:
                r.attack = r.root->AddComponent<ZombieAttack>();
                break;
            case Kind::Human:
                r.attack = r.root->AddComponent<ZombieHumanAttack>();
                break;
            case Kind::Vomit:
                r.attack = r.root->AddComponent<ZombieVomitAttack>();
                break;
        }
        if (kind == Kind::Vomit) {
            static_cast<ZombieVomit*>(r.zombie)->attack = r.vomitAttack();
            r.vomitAttack()->mounthPos = scene->CreateNode("MouthPos", r.root);
        }
        r.mouth = scene->CreateNode("AttackPos", r.root);
        r.hand = scene->CreateNode("HandPos", r.root);
        r.attack->attackPos = r.mouth;
        r.attack->playerLayer = 1u << PLAYER_LAYER;
        if (auto* ha = r.humanAttack()) ha->handAttackPos = r.hand;
        r.zombie->componentList = {r.move, r.health, r.attack};
        if (withSkin) {
            r.skin = r.root->AddComponent<ZombieSkin>();
            r.skin->allowChangeColor = false;
            struct P {
                const char* name;
                BodyType type;
                float rate;
            };
            for (P p : {P{"HeadRb", BodyType::Head, 2.0f}, P{"ChestRb", BodyType::Chest, 1.0f},
                        P{"ForearmRb", BodyType::Forearm, 0.5f}, P{"CalfRb", BodyType::Calf, 0.75f}}) {
                Node* n = scene->CreateNode(p.name, r.root);
                auto* part = n->AddComponent<RecordingPart>();
                part->bodyType = p.type;
                part->dameRate = p.rate;
                part->control = r.zombie;
                r.parts.push_back(part);
                r.skin->bodyList.push_back(part);
            }
            r.zombie->componentList.push_back(r.skin);
        }
        r.root->SetActive(true);
        r.zombie->OnInits();
        r.zombie->SetRate(1);
        return r;
    }

    // An event raised by one of the zombie's clips.
    static bool Raise(const Rig& r, const char* event) {
        AnimationEventArgs args;
        args.name = event;
        return AnimationEvents::Dispatch(*r.root, args);
    }

    // Spawned and not yet returned instances of a pooled kind's template.
    int Live(const std::string& name) const { return CountLive(*scene, name); }

    static WeaponConfig Weapon(float damage, float forceBack = 0) {
        WeaponConfig w;
        w.damage = damage;
        w.forceBack = forceBack;
        return w;
    }

    static constexpr int PLAYER_LAYER = 9;
    static constexpr int ZOMBIE_LAYER = 10;
    PoolManager* pools = nullptr;
    TestGameManager* gm = nullptr;
    Spawner* spawner = nullptr;
    Player* player = nullptr;
    RecordingHealth* playerHealth = nullptr;
    std::shared_ptr<EnemyAsset> asset;
};

}  // namespace ll::test
