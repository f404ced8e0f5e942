#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/bomb/Bomb.h"
#include "game/data/ConfigAssets.h"
#include "game/data/SaveKey.h"
#include "game/data/WeaponAsset.h"
#include "game/enemy/body/BloodSplash.h"
#include "game/enemy/body/DogHead.h"
#include "game/enemy/body/FakeCalf.h"
#include "game/enemy/body/FakeHand.h"
#include "game/enemy/body/HumanCalf.h"
#include "game/enemy/body/RandomBlood.h"
#include "game/enemy/body/ZombieBodyHuman.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHumanSkin.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/weapon/WeaponMelee.h"
#include "support/SceneDriver.h"
#include "support/TreeWalk.h"

namespace ll::test {

// A zombie root that writes down what its parts ask of it.
struct RecZombie : Zombie {
    std::vector<std::string> calls;
    void ForceBack(float) override { calls.push_back("ForceBack"); }
    void KnowBack(float) override { calls.push_back("KnowBack"); }
    void Protected(BodyType t) override {
        calls.push_back("Protected" + std::to_string(static_cast<int>(t)));
    }
    void FallDownBack() override { calls.push_back("FallDownBack"); }
    void FallDownFront() override { calls.push_back("FallDownFront"); }
    void KneelDown() override { calls.push_back("KneelDown"); }
    void OnBreakBody(BodyType t) override {
        calls.push_back("OnBreakBody" + std::to_string(static_cast<int>(t)));
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

struct CountingMelee : WeaponMelee {
    int kills = 0;
    void OnKillEnemy(Enemy*) override { ++kills; }
};

// Node layout of the test ragdoll: name, parent, world position (zombie at the
// origin), box size. Calves and forearms carry their clothes, foot or hand.
struct PartDef {
    const char* name;
    const char* parent;  // nullptr: the zombie root
    Vec2 pos;
    Vec2 size;
};
inline const PartDef PARTS[] = {
    {"ChestRb", nullptr, {0, 0.5f}, {0.4f, 0.6f}},
    {"NeckRb", "ChestRb", {0, 0.9f}, {0.1f, 0.2f}},
    {"HeadRb", "NeckRb", {0, 1.2f}, {0.4f, 0.4f}},
    {"HipRb", "ChestRb", {0, 0.1f}, {0.35f, 0.2f}},
    {"LeftArmRb", "ChestRb", {-0.3f, 0.6f}, {0.1f, 0.35f}},
    {"ForearmRb", "LeftArmRb", {-0.3f, 0.25f}, {0.1f, 0.3f}},
    {"LeftThighRb", "HipRb", {-0.1f, -0.2f}, {0.14f, 0.4f}},
    {"CalfRb", "LeftThighRb", {-0.1f, -0.6f}, {0.12f, 0.4f}},
};

struct BodyRig {
    Node* root = nullptr;
    RecZombie* zombie = nullptr;
    ZombieHealth* health = nullptr;
    ZombieHumanSkin* skin = nullptr;
    Collider2D* ground = nullptr;
    std::map<std::string, Node*> node;
    ZombieBody* part(const std::string& name) const { return node.at(name)->GetComponent<ZombieBody>(); }
    template <typename T>
    T* as(const std::string& name) const {
        return dynamic_cast<T*>(part(name));
    }
    SpriteRenderer* sprite(const std::string& partName, const std::string& child) const {
        return node.at(partName)->Find(child)->GetComponent<SpriteRenderer>();
    }
};

struct RigOptions {
    // Living parts as the game has them (kinematic, jointed) or free dynamic
    // bodies without joints, so a push on one part shows on that part alone.
    bool freeParts = false;
    Vec2 at{0, 0};
};

class BodyTest : public SceneTest {
  protected:
    static constexpr float DT = 0.02f;
    static constexpr int BODY = 10, DEAD = 11, GROUND = 12;

    void SetUp() override {
        step = DT;
        Time::Reset();
        Random::Seed(11);
        Log::SetEnabled(false);  // the audio manager lists every clip it lacks
        Physics2D::ResetLayers();
        Physics2D::SetLayerName(BODY, SaveKey::layerBody);
        Physics2D::SetLayerName(DEAD, SaveKey::layerDeadBody);
        Physics2D::SetLayerName(GROUND, "Ground");
        // A ragdoll's parts never meet each other; everything meets the ground.
        for (int a : {BODY, DEAD})
            for (int b : {BODY, DEAD}) Physics2D::SetLayerCollision(a, b, false);
        RegisterTemplates();
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        scene->AddSystem<AudioSystem>(AudioBackendKind::Null);
        pools = scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        pools->poolAsset.poolDataList = {{PoolType::Blood_Hit, "bt_blood_hit"},
                                         {PoolType::Blood, "bt_blood"},
                                         {PoolType::Blood_Explosion, "bt_blood_explosion"},
                                         {PoolType::Cafl_Fake, "bt_calf"},
                                         {PoolType::Hand_fake, "bt_hand"}};
        scene->CreateNode("AudioManager")->AddComponent<AudioManager>();
        gm = scene->CreateNode("GameManager")->AddComponent<GameManager>();

        asset = std::make_shared<EnemyAsset>();
        EnemyConfig& c = asset->data;
        c.hp = 100;
        c.breakDau = 100;
        c.breakCangTay = 60;
        c.breakCangChan = 80;
        c.forceNatDau = 50;
        c.forceFallDownBack = 175;
        c.forceFallDownFont = 37.5f;
        c.forceKneelDown = 37.5f;
    }

    void TearDown() override {
        scene.reset();
        Physics2D::ResetLayers();
        Time::Reset();
        Log::SetEnabled(true);
    }

    static void RegisterTemplates() {
        TemplateRegistry& reg = TemplateRegistry::Default();
        for (const char* name : {"bt_blood_hit", "bt_blood_explosion"})
            reg.Register(name, [name](Scene& s) {
                Node* n = s.CreateNode(name);
                n->SetActive(false);
                n->AddComponent<BloodSplash>();
                return n;
            });
        reg.Register("bt_blood", [](Scene& s) {
            Node* n = s.CreateNode("bt_blood");
            n->SetActive(false);
            auto* blood = n->AddComponent<RandomBlood>();
            blood->spriteRendererList = {n->AddComponent<SpriteRenderer>()};
            blood->spriteList = {&DecalSprite()};
            return n;
        });
        auto prop = [](const char* name, bool calf) {
            return [name, calf](Scene& s) {
                Node* n = s.CreateNode(name);
                n->SetActive(false);
                n->SetLayer(DEAD);
                auto* rb = n->AddComponent<Rigidbody2D>();
                rb->SetMass(0.4f);
                n->AddComponent<BoxCollider2D>()->size = {0.12f, 0.4f};
                auto* sr = n->AddComponent<SpriteRenderer>();
                auto child = [&](const char* c) {
                    return s.CreateNode(c, n)->AddComponent<SpriteRenderer>();
                };
                if (calf) {
                    auto* f = n->AddComponent<FakeCalf>();
                    f->bodyRender = sr;
                    f->bloodRender = child("Blood");
                    f->weafRender = child("Wear");
                    f->footRender = child("Foot");
                    f->wearFootRender = child("WearFoot");
                } else {
                    auto* f = n->AddComponent<FakeHand>();
                    f->bodyRender = sr;
                    f->bloodRender = child("Blood");
                    f->weafRender = child("Wear");
                    f->handRender = child("Hand");
                }
                return n;
            };
        };
        reg.Register("bt_calf", prop("bt_calf", true));
        reg.Register("bt_hand", prop("bt_hand", false));
    }

    static const Sprite& DecalSprite() {
        static Sprite s = [] {
            Sprite x;
            x.name = "decal";
            return x;
        }();
        return s;
    }

    // A ground strip tagged "Ground" whose top is at y = top.
    Collider2D* Strip(const char* name, float top, float x = 0) {
        Node* g = scene->CreateNode(name);
        g->SetTag(SaveKey::ground);
        g->SetLayer(GROUND);
        g->SetPosition({x, top - 0.25f});
        auto* box = g->AddComponent<BoxCollider2D>();
        box->size = {100, 0.5f};
        box->Refresh();
        return box;
    }

    // A human zombie built like a template (parts named, joints authored, the
    // authoring steps run while it is inactive), then spawned.
    BodyRig Build(RigOptions opt = {}) {
        BodyRig r;
        r.root = scene->CreateNode("Zombie");
        r.root->SetActive(false);
        r.root->SetPosition(opt.at);
        r.zombie = r.root->AddComponent<RecZombie>();
        r.zombie->asset = asset;
        r.health = r.root->AddComponent<ZombieHealth>();
        r.skin = r.root->AddComponent<ZombieHumanSkin>();
        r.skin->allowChangeColor = false;
        r.zombie->componentList = {r.health, r.skin};
        r.ground = Strip("OwnGround", opt.at.y - 2.0f, opt.at.x);
        r.ground->node().SetParent(r.root);
        r.health->ground = r.ground;

        for (const PartDef& d : PARTS) {
            Node* parent = d.parent ? r.node[d.parent] : r.root;
            Node* n = scene->CreateNode(d.name, parent);
            n->SetLayer(BODY);
            n->SetPosition(opt.at + d.pos);
            auto* rb = n->AddComponent<Rigidbody2D>();
            rb->SetBodyType(opt.freeParts ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
            rb->SetGravityScale(opt.freeParts ? 0.0f : 1.0f);
            rb->SetMass(1);
            rb->SetAngularDrag(0.5f);
            n->AddComponent<BoxCollider2D>()->size = d.size;
            n->AddComponent<SpriteRenderer>();
            r.node[d.name] = n;
            auto child = [&](const char* c) { scene->CreateNode(c, n)->AddComponent<SpriteRenderer>(); };
            child("Blood");
            std::string name = d.name;
            if (name == "HeadRb") {
                child("Eyes");
                child("Mouth");
            } else if (name == "ForearmRb") {
                child("Wearforearm");
                child("Hand");
            } else if (name == "CalfRb") {
                child("WearCalf");
                child("Foot");
                child("WearFoot");
            }
            if (!d.parent || opt.freeParts) continue;
            auto* j = n->AddComponent<HingeJoint2D>();
            j->anchor = {0, d.size.y * 0.5f};
            j->SetConnectedBody(r.node[d.parent]->GetComponent<Rigidbody2D>());
            j->SetLimits(-30, 30);
            j->useLimits = true;
            j->breakForce = name == "HeadRb" ? 300.0f : 500.0f;
            j->breakTorque = 40;
        }
        r.skin->SetupHumanBody();
        r.skin->bloodList = ComponentsUnder<SpriteRenderer>(r.root);
        r.skin->ClearBlood();
        r.root->SetActive(true);
        r.zombie->OnInits();
        r.zombie->SetRate(1);
        return r;
    }

    static WeaponConfig Weapon(float damage, float breakForce = 0, float forceBack = 5) {
        WeaponConfig w;
        w.damage = damage;
        w.minBreak = w.maxBreak = breakForce;
        w.forceBack = forceBack;
        return w;
    }

    // Active instances of a pooled template.
    int Live(const std::string& name) const { return CountLive(*scene, name); }

    PoolManager* pools = nullptr;
    GameManager* gm = nullptr;
    std::shared_ptr<EnemyAsset> asset;
};

}  // namespace ll::test
