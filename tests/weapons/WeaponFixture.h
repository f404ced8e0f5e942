#pragma once
#include <gtest/gtest.h>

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
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenSystem.h"
#include "game/enemy/body/IBody.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/weapon/DropBullet.h"
#include "game/weapon/WeaponGun.h"
#include "support/SceneDriver.h"

namespace ll::test {

// A damageable target that writes down every hit.
struct FakeBody : Component, IBody {
    Node* control = nullptr;  // what the rifle counts; the own node when null
    std::vector<Vec2> hits;
    Node* GetControl() override { return control ? control : GetNode(); }
    void TakeDame(const WeaponConfig&, Vec2 dir) override { hits.push_back(dir); }
};

class GunTest : public SceneTest {
  public:
    static constexpr int TARGET = 10;
    static constexpr int WALL = 11;

    void SetUp() override {
        step = 0.02f;
        Time::Reset();
        Random::Seed(5);
        Log::SetEnabled(false);
        Physics2D::ResetLayers();
        Physics2D::SetLayerName(TARGET, "Target");
        Physics2D::SetLayerName(WALL, "Wall");
        TemplateRegistry& reg = TemplateRegistry::Default();
        reg.Register("wt_hit", [](Scene& s) {
            Node* n = s.CreateNode("wt_hit");
            n->SetActive(false);
            n->AddComponent<PoolElement>();
            return n;
        });
        reg.Register("wt_shell", [](Scene& s) {
            Node* n = s.CreateNode("wt_shell");
            n->SetActive(false);
            n->AddComponent<BulletShell>();
            n->AddComponent<Rigidbody2D>()->SetMass(0.01f);
            n->AddComponent<BoxCollider2D>()->size = {0.05f, 0.02f};
            return n;
        });
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        PhysicsWorld::Of(*scene);
        scene->AddSystem<AudioSystem>(AudioBackendKind::Null);
        pools = scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
        pools->poolAsset.poolDataList = {{PoolType::BulletHit, "wt_hit"},
                                         {PoolType::Bullet_Sell, "wt_shell"}};
        scene->CreateNode("AudioManager")->AddComponent<AudioManager>();
    }

    void TearDown() override {
        scene.reset();
        Physics2D::ResetLayers();
        Time::Reset();
        Log::SetEnabled(true);
    }

    static WeaponConfig Config(float rate, int maxBullet) {
        WeaponConfig c;
        c.damage = 10;
        c.gunConfig = std::make_shared<GunConfig>();
        c.gunConfig->rate = rate;
        c.gunConfig->maxBullet = maxBullet;
        return c;
    }

    // A gun at the origin aiming along +x, with a flash, a muzzle and a shell port.
    template <typename G>
    G* MakeGun(float rate, int maxBullet) {
        Node* n = scene->CreateNode("Gun");
        auto* gun = n->AddComponent<G>();
        gun->shootTf = scene->CreateNode("Muzzle", n);
        gun->bulletFire = scene->CreateNode("Flash", n);
        gun->dropBullet = n->AddComponent<DropBullet>();
        gun->dropBullet->bulletPos = scene->CreateNode("Port", n);
        gun->zombieLayer = 1u << TARGET;
        gun->OnInit(Config(rate, maxBullet));
        return gun;
    }

    FakeBody* Target(Vec2 pos, Vec2 size = {0.2f, 0.2f}, int layer = TARGET) {
        Node* n = scene->CreateNode("Target");
        n->SetActive(false);  // the collider's shape is read when it wakes
        n->SetLayer(layer);
        n->SetPosition(pos);
        n->AddComponent<BoxCollider2D>()->size = size;
        auto* body = n->AddComponent<FakeBody>();
        n->SetActive(true);
        return body;
    }

    // Spent bullets are the plainest record of shots that went off.
    static int Fired(const WeaponGun* gun, int maxBullet) { return maxBullet - gun->bulletCount; }

    int LiveSparks() const {
        return static_cast<int>(
            pools->poolDestroy ? pools->poolDestroy->SpawnedCount(pools->poolDestroy->Find("wt_hit")) : 0);
    }
    int LiveShells() const {
        return static_cast<int>(
            pools->poolDestroy ? pools->poolDestroy->SpawnedCount(pools->poolDestroy->Find("wt_shell")) : 0);
    }

    int LiveShellsNamed() const {
        return static_cast<int>(
            pools->poolDestroy ? pools->poolDestroy->SpawnedCount(pools->poolDestroy->Find("Bullet_Sell"))
                               : 0);
    }

    PoolManager* pools = nullptr;
};

}  // namespace ll::test
