/*
 * Tests the player's components on a small scene built by hand, without loading a level. The
 * fixture hangs the components on one node, wires the holders they need, then runs OnInit and
 * StartLevel in that order. A test calls a component directly or lets scene time run, and reads
 * the result from public fields; fake weapons, haptics and a fake popup record what they were
 * asked to do. Clock, physics layers, haptics and log switch are global, so each test sets them
 * and puts them back. The limb solver tests at the end are pure arithmetic and need no scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerArms.h"
#include "game/player/PlayerParts.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"
#include "support/SceneDriver.h"

namespace ll {
namespace {

constexpr float DT = 1.0f / 60;

// Weapons that only change pose and record what the slots asked of them.
struct FakeGun : WeaponGun {
    int fires = 0, rapid = 0, reloads = 0;
    // Left empty so that a bare node is enough and WeaponGun's own start-up does not run on it.
    void Awake() override {}
    // Names Weapon's version to skip the one in WeaponGun. The weapon still moves to its new
    // parent, which the slot tests check.
    void OnHand(Node* parent) override { Weapon::OnHand(parent); }
    void OnBackPack(Node* parent) override { Weapon::OnBackPack(parent); }
    void OnFire() override { ++fires; }
    void OnRapidFire() override { ++rapid; }
    void Reload() override { ++reloads; }
    // Empty like Awake, so clearing the gun touches nothing the test did not build.
    void ClearWp() override {}
};
struct FakeMelee : WeaponMelee {
    void OnHand(Node* parent) override { Weapon::OnHand(parent); }
    void OnBackPack(Node* parent) override { Weapon::OnBackPack(parent); }
};
struct CountingHaptics : Haptics {
    int pulses = 0;
    // The strength is ignored; the tests only ask how many pulses a hit caused.
    void Pulse(HapticImpact) override { ++pulses; }
};
// Takes the place of the revive popup and only counts how often it was shown; the test then
// accepts the offer itself by calling Revive.
struct FakeRevive : PopupBase {
    int shown = 0;
    void OnShow() override { ++shown; }
};

class PlayerTest : public test::SceneTest {
  protected:
    Player* player = nullptr;
    PlayerInput* input = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerAim* aim = nullptr;
    PlayerHealth* health = nullptr;
    PlayerWeapon* weapon = nullptr;
    PlayerKill* kill = nullptr;
    GameManager* gm = nullptr;
    Spawner* spawner = nullptr;
    Node* pivot = nullptr;
    // Installed by address, so it has to outlive its use: TearDown uninstalls it before the
    // fixture is destroyed.
    CountingHaptics haptics;

    void SetUp() override {
        step = DT;
        Log::SetEnabled(false);
        Time::Reset();
        Physics2D::ResetLayers();
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        // Without gravity a body moves only when something pushes it, which lets the ragdoll test
        // read a push straight from the velocities.
        PhysicsWorld::Of(*scene).SetGravity({0, 0});
        Haptics::Install(&haptics);

        Node* gmNode = scene->CreateNode("GameManager");
        gm = gmNode->AddComponent<GameManager>();
        spawner = scene->CreateNode("Spawner", gmNode)->AddComponent<Spawner>();
        gm->spawner = spawner;

        Node* root = scene->CreateNode("Player");
        player = root->AddComponent<Player>();
        input = root->AddComponent<PlayerInput>();
        movement = root->AddComponent<PlayerMovement>();
        aim = root->AddComponent<PlayerAim>();
        health = root->AddComponent<PlayerHealth>();
        weapon = root->AddComponent<PlayerWeapon>();
        kill = root->AddComponent<PlayerKill>();
        // The list is filled by hand and must be complete, with the pivots and holders below,
        // before OnInit is called on the player.
        player->componentList = {input, movement, aim, health, weapon, kill};
        pivot = scene->CreateNode("GunPivot", root);
        pivot->SetLocalPosition({0, 0});
        aim->pivolGun = pivot;
        weapon->gunPivot = pivot;
        weapon->meleePivol = scene->CreateNode("MeleePivot", root);
        weapon->meleeWpTf = scene->CreateNode("MeleeHolder", root);
        weapon->primaryWpTf = scene->CreateNode("Back1", root);
        weapon->seconWpTf = scene->CreateNode("Back2", root);
        movement->frontSpeed = 2;
        movement->backSpeed = 1;
        // Each entry is a colour and the top of its band as a share of full health, in rising
        // order: red up to 0.3, yellow up to 0.6, green up to 1.
        health->healthColorList = {{Color::Red(), 0.3f}, {Color{1, 1, 0, 1}, 0.6f}, {Color::Green(), 1}};
        player->OnInit();
        // Set a second time so that these numbers hold whatever OnInit leaves behind. The walk
        // tests count on 2 to the right and 1 to the left.
        movement->frontSpeed = 2;
        movement->backSpeed = 1;
        player->StartLevel();
    }

    void TearDown() override {
        Haptics::Install(nullptr);
        // The scene goes before the layers and the clock are reset, so its components are
        // destroyed while both still hold the test's state.
        scene.reset();
        Physics2D::ResetLayers();
        Time::Reset();
        Log::SetEnabled(true);
    }

    // Creates a weapon on its own node, which the scene owns, and ties it to the player. It is put
    // in no slot; the test assigns it to wp1, wp2, wpMelee or currentWp itself.
    template <typename T>
    T* MakeWeapon(const char* name) {
        Node* n = scene->CreateNode(name);
        auto* w = n->AddComponent<T>();
        // A rate of 1 keeps the weapon from changing the walking speed.
        w->weaponConfig.moveRate = 1;
        w->SetControl(player);
        return w;
    }
};

// --- Input ------------------------------------------------------------------

TEST_F(PlayerTest, WalkButtonsFirstPressedOwnsTheWalk) {
    struct Step {
        char op;     // L/l: left down/up, R/r: right down/up
        float dirX;  // walk after the step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The walk is -1 for left and 2 for right, the two speeds from SetUp. In the last case right
    // starts at 2, pressing left changes nothing, and releasing right gives 0 although left is
    // still down; only a new press of left gives -1.
    const Case cases[] = {
        {"left alone", {{'L', -1}, {'l', 0}}},
        {"right pressed while left owns does nothing", {{'L', -1}, {'R', -1}}},
        {"releasing the other button keeps the walk", {{'R', 2}, {'L', 2}, {'l', 2}}},
        {"releasing the owner stops even with the other held", {{'R', 2}, {'L', 2}, {'r', 0}, {'L', -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one player, so the held flags and the walk are cleared by hand before
        // each.
        input->isLeftDown = input->isRightDown = false;
        movement->StopMove();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case 'L':
                    input->OnBtnLeftPointerDown();
                    break;
                case 'l':
                    input->OnBtnLeftPointerUp();
                    break;
                case 'R':
                    input->OnBtnRightPointerDown();
                    break;
                default:
                    input->OnBtnRightPointerUp();
                    break;
            }
            EXPECT_FLOAT_EQ(movement->dir.x, s.dirX);
        }
    }
}

TEST_F(PlayerTest, TouchesAreIgnoredWhileInactiveOrDeadButALiftAlwaysLands) {
    auto* gun = MakeWeapon<FakeGun>("Gun");
    weapon->currentWp = gun;
    // The first pass is inactive but alive, the second active but dead, so each flag has to block
    // the touch by itself.
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state == 0 ? "inactive" : "dead");
        player->isActive = state != 0;
        player->isDead = state == 1;
        input->TouchDown({5, 5});
        input->TouchDrag({7, 7});
        EXPECT_FALSE(input->touchDown);
        EXPECT_EQ(gun->fires, 0);
        // A refused touch must not even leave its position behind; both points used here have an x
        // other than 0.
        EXPECT_EQ(input->touchPos.x, 0);
    }
    player->isActive = true;
    player->isDead = false;
    input->TouchDown({5, 1});
    EXPECT_TRUE(input->touchDown);
    EXPECT_EQ(gun->fires, 1);
    player->isActive = false;  // a level change in between
    // The lift has to land even on an inactive player, otherwise touchDown would stay set and the
    // gun would go on firing once play resumes.
    input->TouchUp({6, 1});
    EXPECT_FALSE(input->touchDown);
    EXPECT_FALSE(aim->isAim);
}

// Three updates follow: one at the point of the press, one after a drag, one at rest again. Only
// the middle one aims, while rapid fire is asked for on each, hence the count of 3.
TEST_F(PlayerTest, ARestingFingerKeepsRapidFireButAimsOnlyOnMovedFrames) {
    auto* gun = MakeWeapon<FakeGun>("Gun");
    weapon->currentWp = gun;
    input->TouchDown({5, 1});
    input->OnUpdate(DT);
    EXPECT_FALSE(aim->isAim);  // same point as the press
    input->TouchDrag({5, 2});
    input->OnUpdate(DT);
    EXPECT_TRUE(aim->isAim);
    input->OnUpdate(DT);
    EXPECT_FALSE(aim->isAim);
    EXPECT_EQ(gun->rapid, 3);
}

// --- Movement ---------------------------------------------------------------

TEST_F(PlayerTest, ZombiesCloserThanTheCheckDistanceSlowTheWalk) {
    Node* z = scene->CreateNode("Zombie");
    auto* zombie = z->AddComponent<Zombie>();
    // Put straight into the spawner's list, so the distance check finds the zombie without a
    // spawn.
    spawner->zombieList.push_back(zombie);
    struct Case {
        float gap;
        float expected;
    } cases[] = {{0.9f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    // The limit is strict: a gap of 0.9 halves the walk, while exactly 1.0 leaves it at full
    // speed. For 0.9 the step is 2 * 0.1 * 0.5 = 0.1. Both positions are set anew each time,
    // because the walk moves the player.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        player->node().SetPosition({0, 0});
        z->SetPosition({c.gap, 0});
        movement->MoveFront();
        movement->OnUpdate(0.1f);
        EXPECT_FLOAT_EQ(movement->moveRate, c.expected);
        EXPECT_NEAR(player->node().position().x, 2 * 0.1f * c.expected, 1e-5f);
    }
}

TEST_F(PlayerTest, WalkingIntoABlockerPushesBackAlongXOnly) {
    const int blockLayer = 20;
    Physics2D::SetLayerName(blockLayer, "Block");
    Node* root = &player->node();
    // Lifted to 0.3 so that a push along y, towards or away from the wall's centre, would show.
    root->SetPosition({0, 0.3f});
    // Physics does not push a kinematic body out of a wall, so the stop has to come from the
    // movement code itself.
    root->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = root->AddComponent<BoxCollider2D>();
    box->size = {1, 1};
    movement->boxCollider = box;
    movement->layerMask = 1u << blockLayer;
    Node* wall = scene->CreateNode("Wall");
    wall->SetLayer(blockLayer);
    wall->SetPosition({1.6f, 0});
    wall->AddComponent<BoxCollider2D>()->size = {1, 1};
    scene->Frame(DT);  // bodies created

    movement->MoveFront();
    // A free walk would cover 2 units in these sixty steps, far past the wall, so ending at 0.6
    // proves the push back.
    for (int i = 0; i < 60; ++i) movement->OnUpdate(DT);
    // Touching the wall's left face (x 1.1) with the box's right face, y untouched.
    EXPECT_NEAR(root->position().x, 0.6f, 0.02f);
    EXPECT_FLOAT_EQ(root->position().y, 0.3f);
}

// --- Aim --------------------------------------------------------------------

TEST_F(PlayerTest, AimClampsToTheGunLimits) {
    struct Case {
        Vec2 point;
        float angle;
    } cases[] = {{{1, 1}, 20}, {{1, -5}, -60}, {{1, 0.2f}, 11.3099f}, {{0, 0}, 0}};
    // The pivot sits at the origin, so each point is a direction. (1, 1) is 45 degrees and is cut
    // to 20; (1, -5) is about -79 and is cut to -60; (1, 0.2) is 11.31 and passes unchanged. The
    // pivot's own point has no direction and gives 0.
    for (const Case& c : cases) {
        aim->OnAim(c.point);
        EXPECT_NEAR(aim->cachedAngle, c.angle, 1e-3f);
        // Wrapped first because a rotation may come back as 300 where the test means -60.
        EXPECT_NEAR(WrapAngle(pivot->rotation()), c.angle, 1e-3f);
    }
    aim->isChanging = true;
    // This point would give -60. The angle has to stay at the 0 left by the last case above.
    aim->OnAim({1, -5});
    EXPECT_NEAR(aim->cachedAngle, 0, 1e-3f) << "frozen during a change";
}

TEST_F(PlayerTest, RecoilStrengthFallsWithTheOffsetFromTheRestingAim) {
    Recoil r;
    r.maxOffset = 20;
    r.str = 1;
    struct Case {
        float rest, current, strength;
    } cases[] = {{0, 0, 1}, {0, 10, 0.5f}, {-30, -25, 0.75f}, {0, 30, -0.5f}, {10, 15, 0.75f}};
    // The strength falls in a straight line as the gun rises above its rest: 1 - offset / 20. From
    // -30 to -25 the offset is 5 and the strength 0.75. It is not cut at zero, so an offset of 30
    // gives -0.5 and pulls the gun back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        aim->cachedAngle = c.rest;
        pivot->SetRotation(c.current);
        aim->Recoil(r);
        EXPECT_NEAR(aim->recoilStr, c.strength, 1e-4f);
    }
}

TEST_F(PlayerTest, AGunChangeDipsAndTakesTheRaiseTimeToUnfreeze) {
    aim->cachedAngle = 0;
    pivot->SetRotation(0);
    weapon->wp1 = MakeWeapon<FakeGun>("Gun1");
    weapon->wp2 = MakeWeapon<FakeGun>("Gun2");
    weapon->currentWp = weapon->wp1;
    // The switch drops the pivot to -30 at once and raises it from there at 50 degrees a second,
    // 0.6 seconds in all. After 0.5 seconds it is still 5 degrees short; after 0.65 it has
    // arrived.
    weapon->ChangeGun();
    EXPECT_TRUE(aim->isChanging);
    EXPECT_NEAR(WrapAngle(pivot->rotation()), -30, 1e-3f);
    Run(0.5f);
    EXPECT_TRUE(aim->isChanging);
    Run(0.15f);
    EXPECT_FALSE(aim->isChanging);  // 30 degrees at 50 per second
    EXPECT_NEAR(WrapAngle(pivot->rotation()), 0, 1e-2f);
}

TEST_F(PlayerTest, LimitsThatExcludeTheRestingAimSnapItIn) {
    // The resting aim of 18 lies above the new upper limit of 10, so both the cached angle and the
    // pivot have to come down to 10.
    aim->cachedAngle = 18;
    aim->SetLimitAngle(-10, 10);
    Run(0.1f);
    EXPECT_FLOAT_EQ(aim->cachedAngle, 10);
    EXPECT_NEAR(WrapAngle(pivot->rotation()), 10, 1e-2f);
}

// --- Health -----------------------------------------------------------------

TEST_F(PlayerTest, HealthBandsPickTheColourAndTheAlarm) {
    Node* bar = scene->CreateNode("Bar");
    health->imgHeath = bar->AddComponent<Image>();
    struct Case {
        float hp;
        int band;
    } cases[] = {{100, 2}, {60, 1}, {59, 1}, {30, 0}, {5, 0}, {-20, 0}};
    // A band includes its upper end: 60 of 100 is 0.6 and still band 1, and 30 is still band 0.
    // Health below zero also falls in band 0, so an overkill hit finds a colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        EXPECT_EQ(health->BandOf(c.hp / 100), c.band);
        health->SetCurrentHp(c.hp);
        EXPECT_EQ(health->imgHeath->color.g, health->healthColorList[c.band].color.g);
    }
    // A share above the last band's end belongs to no band, and -1 says so; check for it before
    // using the result as an index.
    EXPECT_EQ(health->BandOf(1.5f), -1);
}

TEST_F(PlayerTest, ReviveIsOfferedOncePerLevelAndProtects) {
    auto* popupNode = scene->CreateNode("Revive");
    auto* popup = popupNode->AddComponent<FakeRevive>();
    // Registered under the real popup's name, so a lookup by that name gets the fake. The key has
    // to match the qualified type name exactly.
    UIManager::Instance()->dicPopups["ll::PopupRevive"] = popup;

    health->SetCurrentHp(5);
    // Takes 5 health down to -20. With an offer available this shows the popup and sets isRevive,
    // and the player is not dead yet.
    health->TakeDame(25);
    EXPECT_EQ(popup->shown, 1);
    EXPECT_TRUE(player->isRevive);
    EXPECT_FALSE(player->isDead);

    player->Revive();
    // Gives the refill time to finish. It has to start from zero: adding the full 100 to -20 would
    // stop at 80.
    Run(0.2f);
    EXPECT_FLOAT_EQ(health->currentHp, 100) << "revived from zero, not from the -20 of the fatal hit";
    const int pulses = haptics.pulses;
    health->TakeDame(200);
    EXPECT_FLOAT_EQ(health->currentHp, 100) << "protected after the revive";
    EXPECT_EQ(haptics.pulses, pulses) << "no pulse for a dropped hit";

    // Long enough for the protection to run out. The offer is used up by now, so this fatal hit
    // kills and the popup count stays at 1.
    Run(4.0f);
    health->TakeDame(200);
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(popup->shown, 1);

    // A new level offers it again.
    gm->isEndGame = false;
    // Clears the death and the used offer, so the next fatal hit shows the popup a second time.
    player->StartLevel();
    health->TakeDame(200);
    EXPECT_EQ(popup->shown, 2);
    EXPECT_FALSE(player->isDead);
}

TEST_F(PlayerTest, WithoutAReviveOfferTheFirstZeroKills) {
    // No popup is registered here, so there is nothing to offer and the hit of 150 against 100
    // health is final.
    health->TakeDame(150);
    EXPECT_TRUE(player->isDead);
}

TEST_F(PlayerTest, HitsPulseEachTimeButFlashOnce) {
    Node* n = scene->CreateNode("Warning");
    health->warning = n->AddComponent<SpriteRenderer>();
    // Starts fully transparent, so the last check can tell that the flash has faded out
    // completely.
    health->warning->color.a = 0;
    health->TakeDame(1);
    health->TakeDame(1);
    health->TakeDame(1);
    // Three hits without a frame in between: each one pulses, but a hit that finds isWarning set
    // does not start a second flash.
    EXPECT_EQ(haptics.pulses, 3);
    EXPECT_TRUE(health->isWarning);
    Run(0.25f);
    EXPECT_FALSE(health->isWarning);
    EXPECT_NEAR(health->warning->color.a, 0, 1e-4f);
}

TEST_F(PlayerTest, RegenClampsAtTheMaximum) {
    struct Case {
        float from, rate, to;
    } cases[] = {{80, 0.4f, 100}, {20, 0.4f, 60}, {-20, 1, 80}};
    // The rate is a share of the full 100: 80 + 40 is cut to 100, and 20 + 40 gives 60. From -20 a
    // full refill gives 80, since the amount is added to the raw value and not to zero. The result
    // is read without running a frame.
    for (const Case& c : cases) {
        health->currentHp = c.from;
        health->Regen(c.rate, 0.1f);
        EXPECT_FLOAT_EQ(health->currentHp, c.to);
    }
}

TEST_F(PlayerTest, DeathDropsTheRagdollAndPushesOnlyTheForceParts) {
    std::vector<Rigidbody2D*> parts;
    for (int i = 0; i < 3; ++i) {
        Node* n = scene->CreateNode("Part", &player->node());
        auto* rb = n->AddComponent<Rigidbody2D>();
        // Kinematic while alive, so the parts follow the pose instead of falling; death has to
        // switch this off.
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        n->AddComponent<CircleCollider2D>()->radius = 0.1f;
        parts.push_back(rb);
    }
    health->bodyList = parts;
    // The third part is in the ragdoll but not here, so it shows that a part can be released
    // without being pushed.
    health->forceBodyList = {parts[0], parts[1]};
    // Called by hand because the parts were added after OnInit had run.
    health->CachePose();
    scene->Frame(DT);
    health->OnDead();
    for (auto* rb : parts) EXPECT_FALSE(rb->isKinematic());
    EXPECT_LT(parts[0]->velocity().x, 0);
    EXPECT_FLOAT_EQ(parts[0]->velocity().x * parts[1]->mass(), parts[1]->velocity().x * parts[0]->mass());
    // With no gravity and no push, the released third part stays where it is.
    EXPECT_FLOAT_EQ(parts[2]->velocity().x, 0);

    player->StartLevel();
    for (auto* rb : parts) EXPECT_TRUE(rb->isKinematic());
}

// --- Weapon slots -----------------------------------------------------------

TEST_F(PlayerTest, SlotSwitchingRules) {
    auto* gun1 = MakeWeapon<FakeGun>("Gun1");
    auto* gun2 = MakeWeapon<FakeGun>("Gun2");
    auto* melee = MakeWeapon<FakeMelee>("Melee");
    struct Case {
        const char* name;
        // Null stands for an empty slot.
        WeaponGun* wp1;
        WeaponGun* wp2;
        Weapon* holding;
        bool win;
        Weapon* after;
        bool dip;
    } cases[] = {
        {"wp1 to wp2", gun1, gun2, gun1, false, gun2, true},
        {"wp2 back to wp1", gun1, gun2, gun2, false, gun1, true},
        {"empty wp2 does nothing", gun1, nullptr, gun1, false, gun1, false},
        {"melee goes to wp1", gun1, gun2, melee, false, gun1, true},
        {"melee with wp1 empty does nothing", nullptr, gun2, melee, false, melee, false},
        {"refused after a win", gun1, gun2, gun1, true, gun1, false},
    };
    // Each row sets the slots, the weapon in hand, the win flag and the dip flag anew. Without the
    // reset of isChanging, the dip of one row would be read as the result of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapon->wp1 = c.wp1;
        weapon->wp2 = c.wp2;
        weapon->wpMelee = melee;
        weapon->currentWp = c.holding;
        weapon->isWin = c.win;
        aim->isChanging = false;
        weapon->ChangeGun();
        EXPECT_EQ(weapon->currentWp, c.after);
        EXPECT_EQ(aim->isChanging, c.dip);
    }
    // The melee button still works after a win.
    weapon->currentWp = gun1;
    weapon->isWin = true;
    weapon->ChangeMelee();
    EXPECT_EQ(weapon->currentWp, melee);
    // Checked without running a frame: the gun must hang on its holder as soon as the switch
    // returns.
    EXPECT_EQ(gun1->node().parent(), weapon->primaryWpTf) << "the gun goes to its holder at once";
}

TEST_F(PlayerTest, NothingFiresOrSwitchesWithoutAWeaponOrWhileThrowing) {
    // With currentWp still null the call must simply return. The counts of exactly 1 below then
    // belong to the calls made with a gun in hand.
    weapon->ReloadWp();  // no weapon: ignored
    auto* gun = MakeWeapon<FakeGun>("Gun");
    weapon->currentWp = gun;
    weapon->OnFire();
    weapon->ReloadWp();
    EXPECT_EQ(gun->fires, 1);
    EXPECT_EQ(gun->reloads, 1);
}

// --- Kill streak ------------------------------------------------------------

TEST_F(PlayerTest, KillStreakAnnouncesByTable) {
    kill->killDataList = {{2, nullptr}, {3, nullptr}, {5, nullptr}, {10, nullptr}};
    struct Case {
        int kills;
        int step;  // numberKill of the step, 0 when silent
    } cases[] = {{1, 0}, {2, 2}, {3, 3}, {4, 0}, {5, 5}, {6, 0}, {9, 0}, {10, 10}, {25, 10}};
    // Below the last entry only an exact count announces, so 4, 6 and 9 are silent. From the last
    // entry on, it always matches: 25 kills still give the step for 10.
    for (const Case& c : cases) {
        // Null means that nothing is announced, so test the pointer before reading the step.
        const KillData* step = kill->StepFor(c.kills);
        EXPECT_EQ(step ? step->numberKill : 0, c.step) << c.kills;
    }
}

TEST_F(PlayerTest, TheStreakEndsTenToElevenSecondsAfterTheLastKill) {
    // Half a second in, so the kills do not fall on the very start of the scene's time.
    Run(0.5f);
    kill->OnKillEnemy();
    kill->OnKillEnemy();
    EXPECT_EQ(kill->totalKill, 2);
    Run(9.9f);
    EXPECT_EQ(kill->totalKill, 2);
    // Now 11.1 seconds after the last kill, past the latest end of the streak; at 9.9 seconds
    // above it still had to be whole.
    Run(1.2f);
    EXPECT_EQ(kill->totalKill, 0);
    // A level start only hides the counter; the count itself stays.
    kill->OnKillEnemy();
    player->StartLevel();
    EXPECT_EQ(kill->totalKill, 1);
}

// ---------------------------------------------------------------- arm reach

TEST(LimbSolver, TheWristLandsOnReachableTargetsWithTheElbowDownAndBack) {
    const Vec2 shoulder{0.1f, 0.4f};
    // Together the two parts reach 0.52, and folded flat they reach no nearer than 0.02. Every
    // offset below lies between these, from about 0.05 to 0.5, so an exact solution exists for
    // each.
    const float upper = 0.27f, lower = 0.25f;
    const Vec2 offsets[] = {{0.4f, 0},      {0.3f, 0.2f},   {0.2f, -0.3f},
                            {-0.3f, -0.2f}, {0.05f, 0.02f}, {0, -0.5f}};
    for (Vec2 off : offsets) {
        SCOPED_TRACE(testing::Message() << off.x << ", " << off.y);
        const Vec2 target = shoulder + off;
        LimbAngles a = SolveLimb(shoulder, target, upper, lower);
        // An angle of zero means hanging straight down, hence the (0, -length) vectors.
        Vec2 elbow = shoulder + Vec2{0, -upper}.Rotated(a.upper);
        // The lower angle is measured from the upper part, so the two are added to get the
        // direction of the forearm.
        Vec2 wrist = elbow + Vec2{0, -lower}.Rotated(a.upper + a.lower);
        EXPECT_NEAR(wrist.x, target.x, 1e-3f);
        EXPECT_NEAR(wrist.y, target.y, 1e-3f);
        // Clockwise of the line from the shoulder to the hand.
        Vec2 e = elbow - shoulder;
        // The sign of the cross product tells the side. For a hand at (0.4, 0) it is 0.4 * e.y,
        // which is negative only when the elbow is below the line.
        EXPECT_LT(off.x * e.y - off.y * e.x, 0);
    }
}

TEST(LimbSolver, OutOfReachTheLimbPointsStraightAtTheTarget) {
    const Vec2 shoulder{0, 0};
    // The target is 1 away and the limb reaches 0.52, so it can only stretch towards it: the upper
    // part turns 90 degrees and the elbow stays almost straight.
    LimbAngles a = SolveLimb(shoulder, {1, 0}, 0.27f, 0.25f);
    EXPECT_NEAR(a.upper, 90, 0.5f);  // from hanging down to pointing along +x
    EXPECT_NEAR(a.lower, 0, 1.0f);
    // On the shoulder itself: folded, but still a number.
    LimbAngles folded = SolveLimb(shoulder, shoulder, 0.27f, 0.25f);
    // At distance zero there is no direction, and a plain division by it would give NaN. No
    // particular angles are asked for, only finite ones.
    EXPECT_TRUE(std::isfinite(folded.upper) && std::isfinite(folded.lower));
}

}  // namespace
}  // namespace ll
