/*
 * Shared fixture for bomb and launcher tests, built on BodyTest. SetUp registers the bomb
 * templates and points the game manager's spawner at a container node; Spawn places pooled objects
 * under that same container, and LiveIn counts them there. BuildPlayer assembles a player with a
 * launcher and makes it the current one, while AddMove gives a zombie rig a speed that tests can
 * watch.
 */
#pragma once
#include "body/BodyFixture.h"
#include "engine/render/Light2D.h"
#include "engine/tween/Tween.h"
#include "game/bomb/Bomb.h"
#include "game/bomb/FireBomb.h"
#include "game/bomb/FireWall.h"
#include "game/bomb/RocketController.h"
#include "game/bomb/WeaponThrow.h"
#include "game/enemy/EnemyMove.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/prefabs/BombPrefabs.h"
#include "game/weapon/Weapon.h"

namespace ll::test {

// The game controller's current player is protected; tests set it through here.
struct GameManagerAccess : GameManager {
    // Naming the member through the derived class satisfies protected access, yet the resulting
    // pointer has type Player* GameManager::*. It therefore works on a plain GameManager without a
    // cast.
    static void SetPlayer(GameManager* gm, Player* p) { gm->*(&GameManagerAccess::player) = p; }
};

struct StubGun : Weapon {
    // Set by the test to put the gun in or out of reloading, with no real reload to wait for.
    bool reloading = false;
    bool IsReload() const override { return reloading; }
};

// A player as the launcher sees it: a root with the range marker, a left hand
// (a kinematic body) carrying the projectile mount, a belt and a wind-up point.
struct ThrowRig {
    Player* player = nullptr;
    PlayerWeapon* weapons = nullptr;
    StubGun* gun = nullptr;
    Node* hand = nullptr;
    Node* belt = nullptr;
    Node* windUp = nullptr;
    WeaponThrow* launcher = nullptr;
};

class BombTest : public BodyTest {
  protected:
    // A derived fixture that overrides this must call it first, or container stays null and the
    // templates are unregistered.
    void SetUp() override {
        BodyTest::SetUp();
        RegisterBombTemplates(TemplateRegistry::Default());
        container = scene->CreateNode("Bullets");
        auto* spawner = scene->CreateNode("Spawner")->AddComponent<Spawner>();
        spawner->bulletTf = container;
        gm->spawner = spawner;
    }

    ThrowRig BuildPlayer(bool fire = false) {
        ThrowRig r;
        Node* root = scene->CreateNode("Player");
        root->SetPosition({-6, 0});
        r.player = root->AddComponent<Player>();
        r.player->objRange = scene->CreateNode("Range", root);
        r.player->objRange->SetActive(false);
        r.weapons = root->AddComponent<PlayerWeapon>();
        r.weapons->control = r.player;
        Node* arm = scene->CreateNode("Arm", root);
        arm->SetLocalPosition({0, 1});
        r.hand = scene->CreateNode("LeftHand", arm);
        // With the root at (-6, 0) and the arm 1 above it, the hand is at (-5.6, 1) in the world.
        r.hand->SetLocalPosition({0.4f, 0});
        auto* rb = r.hand->AddComponent<Rigidbody2D>();
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        r.weapons->playerLeftHand = rb;
        Node* gunNode = scene->CreateNode("Gun", root);
        r.gun = gunNode->AddComponent<StubGun>();
        r.weapons->currentWp = r.gun;
        r.belt = scene->CreateNode("Belt", root);
        r.belt->SetLocalPosition({0.1f, 0});  // 1 unit below the hand (and 0.3 back)
        r.windUp = scene->CreateNode("ThrowPos", root);
        r.windUp->SetLocalPosition({-0.5f, 1.5f});
        r.launcher = AddWeaponThrow(*root, fire);
        // Launcher and PlayerWeapon point at each other, so both links are needed: this one and
        // weaponThrow below.
        r.launcher->playerWeapon = r.weapons;
        r.launcher->magazineHolder = r.belt;
        r.launcher->throwPos = r.windUp;
        r.launcher->weaponPos = scene->CreateNode("Mount", r.hand);
        r.weapons->weaponThrow = r.launcher;
        GameManagerAccess::SetPlayer(gm, r.player);
        return r;
    }

    // Adds a movement component so slows show on the zombie's speed.
    EnemyMove* AddMove(BodyRig& r, float speed = 1) {
        auto* move = r.root->AddComponent<EnemyMove>();
        r.zombie->componentList.push_back(move);
        // Runs before the speeds are set, so nothing it writes to them can override the test's
        // values. UpdateMoveSpeed comes last to work from those values.
        move->OnInits(r.zombie);
        move->baseSpeed = speed;
        move->speedRate = 1;
        move->UpdateMoveSpeed();
        return move;
    }

    Node* Spawn(const char* prefab, Vec2 at) { return pools->SpawnObject(prefab, at, 0, container); }

    void RunReal(float seconds) { Run(seconds); }

    // Active instances of a template under the projectile container.
    int LiveIn(const std::string& name) const {
        int n = 0;
        for (size_t i = 0; i < container->childCount(); ++i) {
            Node* c = container->child(i);
            if (c->name() == name && c->activeInHierarchy()) ++n;
        }
        return n;
    }

    Node* container = nullptr;
};

}  // namespace ll::test
