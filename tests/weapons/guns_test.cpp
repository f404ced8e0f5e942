#include <cmath>

#include "weapons/WeaponFixture.h"

namespace ll::test {
namespace {

struct GateCase {
    const char* family;
    std::function<WeaponGun*(GunTest&)> make;
};

}  // namespace

// Taps at 0, 0.125, 0.25 (exactly the rate), 0.3 and 0.5 with a rate of 0.25:
// only the taps at least a rate after the previous shot go off.
TEST_F(GunTest, TapsFireOnlyOnceTheRateHasPassed) {
    const GateCase cases[] = {
        {"WeaponGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<WeaponGun>(0.25f, 10); }},
        {"MachineGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<MachineGun>(0.25f, 10); }},
        {"ShotGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<ShotGun>(0.25f, 10); }},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.family);
        WeaponGun* gun = c.make(*this);
        const float taps[] = {0, 0.125f, 0.25f, 0.3f, 0.5f};
        const int expected[] = {1, 1, 2, 2, 3};
        for (int i = 0; i < 5; ++i) {
            Time::time = 100 + taps[i];
            gun->OnFire();
            EXPECT_EQ(Fired(gun, 10), expected[i]) << "tap at " << taps[i];
        }
    }
}

TEST_F(GunTest, RifleIgnoresRateAndWaitsForItsCockingToEnd) {
    auto* rifle = MakeGun<Rifle>(5.0f, 5);
    rifle->OnFire();
    EXPECT_EQ(Fired(rifle, 5), 1);
    Time::time = 10;  // long past any rate
    rifle->OnFire();
    EXPECT_EQ(Fired(rifle, 5), 1) << "still cocking";
    rifle->OnClockDone();  // the cocking animation ends
    rifle->OnFire();
    EXPECT_EQ(Fired(rifle, 5), 2) << "no rate test once cocked";
    rifle->OnBackPack(nullptr);
    rifle->OnFire();
    EXPECT_EQ(Fired(rifle, 5), 3) << "putting it away makes it ready";
}

TEST_F(GunTest, EmptyMagazineStartsOneReloadAndTheClockRefills) {
    const GateCase cases[] = {
        {"WeaponGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<WeaponGun>(0, 2); }},
        {"MachineGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<MachineGun>(0, 2); }},
        {"ShotGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<ShotGun>(0, 2); }},
        {"Rifle", [](GunTest& t) -> WeaponGun* { return t.MakeGun<Rifle>(0, 2); }},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.family);
        WeaponGun* gun = c.make(*this);
        for (int i = 0; i < 2; ++i) {
            Time::time += 1;
            gun->OnFire();
            gun->OnClockDone();  // the rifle's cock; a no-op for the others
        }
        ASSERT_EQ(gun->bulletCount, 0);
        EXPECT_FALSE(gun->IsReload());
        gun->OnFire();
        EXPECT_TRUE(gun->IsReload()) << "an empty trigger pull reloads";
        Time::time += 1;
        gun->OnFire();
        gun->OnRapidFire();
        EXPECT_EQ(gun->bulletCount, 0) << "nothing fires while reloading";
        gun->FastReload();
        gun->OnFire();
        EXPECT_EQ(gun->bulletCount, 2) << "a fast reload does not end the reload";
        gun->OnClockDone();
        EXPECT_FALSE(gun->IsReload());
        EXPECT_EQ(gun->bulletCount, 2);
        gun->OnFire();
        EXPECT_EQ(gun->bulletCount, 1);
    }
}

TEST_F(GunTest, PuttingAwayCancelsTheReloadAndKeepsTheBullets) {
    auto* gun = MakeGun<WeaponGun>(0, 6);
    gun->OnFire();
    gun->Reload();
    ASSERT_TRUE(gun->IsReload());
    gun->OnBackPack(nullptr);
    EXPECT_FALSE(gun->IsReload());
    gun->OnClockDone();  // a stray end event after the cancel
    EXPECT_EQ(gun->bulletCount, 5) << "no refill from a cancelled reload";
}

// Holding the finger: the touch fires, then every rate while held, until the
// magazine is empty; the next attempt reloads. Other guns fire once per touch.
TEST_F(GunTest, MachineGunFiresWhileHeldAtItsRate) {
    auto* mg = MakeGun<MachineGun>(0.1f, 6);
    const float frame = 1.0f / 60;
    std::vector<float> shots;
    Time::time = 50;
    mg->OnFire();
    shots.push_back(Time::time);
    for (int f = 1; f <= 120; ++f) {
        Time::time = 50 + f * frame;
        int before = mg->bulletCount;
        mg->OnRapidFire();
        if (mg->bulletCount < before) shots.push_back(Time::time);
    }
    ASSERT_EQ(shots.size(), 6u) << "the whole magazine, no more";
    for (size_t i = 1; i < shots.size(); ++i) {
        float gap = shots[i] - shots[i - 1];
        EXPECT_GE(gap, 0.1f - 1e-4f);
        EXPECT_LT(gap, 0.1f + frame + 1e-4f) << "fires on the first frame the rate allows";
    }
    EXPECT_TRUE(mg->IsReload()) << "holding on an empty magazine reloads";

    for (int kind = 0; kind < 3; ++kind) {
        WeaponGun* gun = kind == 0   ? static_cast<WeaponGun*>(MakeGun<WeaponGun>(0.1f, 6))
                         : kind == 1 ? static_cast<WeaponGun*>(MakeGun<ShotGun>(0.1f, 6))
                                     : static_cast<WeaponGun*>(MakeGun<Rifle>(0.1f, 6));
        gun->OnFire();
        for (int f = 1; f <= 60; ++f) {
            Time::time += frame;
            gun->OnRapidFire();
        }
        EXPECT_EQ(gun->bulletCount, 5) << "kind " << kind;
    }
}

TEST_F(GunTest, PlainShotHitsTheFirstBodyAndStopsOnAnyCollider) {
    auto* gun = MakeGun<WeaponGun>(0, 10);
    FakeBody* near = Target({3, 0});
    FakeBody* far = Target({5, 0});
    gun->OnFire();
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_EQ(LiveSparks(), 1);
    ASSERT_FALSE(near->hits.empty());
    EXPECT_NEAR(near->hits[0].x, 1, 1e-5f);

    // Out of reach, or behind a collider without a body: nothing is hurt.
    gun->distaceShoot = 2;
    gun->OnFire();
    EXPECT_EQ(near->hits.size(), 1u);
    gun->distaceShoot = 10;
    Node* shield = scene->CreateNode("Shield");
    shield->SetActive(false);
    shield->SetLayer(TARGET);
    shield->SetPosition({1.5f, 0});
    shield->AddComponent<BoxCollider2D>()->size = {0.2f, 2};
    shield->SetActive(true);
    gun->OnFire();
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_EQ(LiveSparks(), 1) << "no spark on a body-less collider";
    // Layers outside the gun's mask are not seen at all.
    shield->SetActive(false);
    Target({2, 0}, {0.2f, 2}, WALL);
    gun->OnFire();
    EXPECT_EQ(near->hits.size(), 2u);
}

// Four zombies in a line: the rifle's ray damages the first three body parts
// it crosses, whoever they belong to, and each part once.
TEST_F(GunTest, RiflePiercesThreeBodyPartsAlongTheRay) {
    struct Case {
        const char* what;
        std::vector<float> partsPerZombieX[4];
        int hurtZombies;
    };
    const Case cases[] = {
        {"one part each", {{2}, {4}, {6}, {8}}, 3},
        {"first zombie shows two parts", {{2, 2.4f}, {4}, {6}, {8}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = nullptr;
        SetUp();
        auto* rifle = MakeGun<Rifle>(0, 5);
        std::vector<FakeBody*> zombies[4];
        for (int z = 0; z < 4; ++z)
            for (float x : c.partsPerZombieX[z]) zombies[z].push_back(Target({x, 0}));
        rifle->OnFire();
        int hurt = 0, parts = 0;
        for (auto& z : zombies) {
            int h = 0;
            for (FakeBody* p : z) {
                EXPECT_LE(p->hits.size(), 1u);
                h += static_cast<int>(p->hits.size());
            }
            parts += h;
            hurt += h > 0;
        }
        EXPECT_EQ(parts, 3);
        EXPECT_EQ(hurt, c.hurtZombies);
        EXPECT_TRUE(zombies[3][0]->hits.empty()) << "the fourth is never reached";
        EXPECT_EQ(rifle->targetList.size(), 3u);
    }
}

TEST_F(GunTest, RifleCountsTwoCollidersOfOneTargetOnce) {
    auto* rifle = MakeGun<Rifle>(0, 5);
    Node* shared = scene->CreateNode("Zombie");
    FakeBody* a = Target({2, 0});
    FakeBody* b = Target({2.5f, 0});
    a->control = b->control = shared;
    FakeBody* c = Target({4, 0});
    FakeBody* d = Target({6, 0});
    FakeBody* e = Target({8, 0});
    rifle->OnFire();
    EXPECT_EQ(a->hits.size() + b->hits.size(), 1u);
    EXPECT_EQ(c->hits.size(), 1u);
    EXPECT_EQ(d->hits.size(), 1u);
    EXPECT_TRUE(e->hits.empty());
}

// With extraBullet n the pellets go at angleRate × (i − trunc(n / 2)) for
// i = 1..n, plus the centre ray: the fan leans upwards and doubles the aim line.
TEST_F(GunTest, ShotgunFanAngles) {
    struct Case {
        int extra;
        std::vector<int> hitsPerAngle;  // targets at -10, -5, 0, 5, 10, 15, 20 degrees
    };
    const Case cases[] = {
        {4, {0, 1, 2, 1, 1, 0, 0}},
        {5, {0, 1, 2, 1, 1, 1, 0}},
        {1, {0, 0, 1, 1, 0, 0, 0}},
    };
    const int angles[] = {-10, -5, 0, 5, 10, 15, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        scene = nullptr;
        SetUp();
        auto* shotgun = MakeGun<ShotGun>(0, 6);
        shotgun->extraBullet = c.extra;
        shotgun->angleRate = 5;
        std::vector<FakeBody*> targets;
        for (int a : angles)
            targets.push_back(Target(Vec2::Right().Rotated(static_cast<float>(a)) * 5, {0.15f, 0.15f}));
        shotgun->OnFire();
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(static_cast<int>(targets[i]->hits.size()), c.hitsPerAngle[i])
                << angles[i] << " degrees";
            for (Vec2 dir : targets[i]->hits) {
                float deg = std::atan2(dir.y, dir.x) * 180 / 3.14159265f;
                EXPECT_NEAR(deg, angles[i], 0.01f) << "each pellet pushes along its own ray";
            }
        }
        EXPECT_EQ(shotgun->bulletCount, 5) << "the whole fan is one bullet";
    }
}

TEST_F(GunTest, FlashHidesOnTheFirstFrameEffectTimeHasPassed) {
    auto* gun = MakeGun<WeaponGun>(0, 10);
    gun->effectTime = 0.0625f;  // exact in binary, so the boundary frame is exact too
    Time::time = 2;
    gun->OnFire();
    EXPECT_TRUE(gun->bulletFire->activeSelf());
    Time::time = 2.0546875f;
    gun->OnUpdate(0);
    EXPECT_TRUE(gun->bulletFire->activeSelf());
    Time::time = 2.0625f;
    gun->OnUpdate(0);
    EXPECT_FALSE(gun->bulletFire->activeSelf());
    EXPECT_FALSE(gun->isShowFire);
}

TEST_F(GunTest, FlashOfAGunPutAwayHidesInRealTimeEvenWhilePaused) {
    auto* gun = MakeGun<WeaponGun>(0, 10);
    gun->effectTime = 0.05f;
    gun->OnFire();
    Time::timeScale = 0;
    gun->OnBackPack(nullptr);
    scene->Frame(0.03f);
    EXPECT_TRUE(gun->bulletFire->activeSelf());
    scene->Frame(0.03f);
    EXPECT_FALSE(gun->bulletFire->activeSelf());
}

// Each spark returns itself after its life of game time: the gun need not be
// in hand (put away, its player dead or the level left), and a pause holds it.
TEST_F(GunTest, SparksReturnAfterTheirLifeOfGameTimeWithoutTheGun) {
    auto* gun = MakeGun<WeaponGun>(0, 10);
    Target({3, 0});
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 100)); ++i) scene->Frame(0.01f);
    };
    gun->OnFire();
    run(0.1f);
    gun->OnFire();
    ASSERT_EQ(LiveSparks(), 2);
    run(0.08f);
    EXPECT_EQ(LiveSparks(), 2);
    run(0.04f);
    EXPECT_EQ(LiveSparks(), 1) << "the first is 0.22 s old; the gun never updated";
    Time::timeScale = 0;
    run(1);
    EXPECT_EQ(LiveSparks(), 1) << "a pause holds the second";
    Time::timeScale = 1;
    run(0.1f);
    EXPECT_EQ(LiveSparks(), 0);
    gun->OnUpdate(0);
    EXPECT_TRUE(gun->hitList.empty() && gun->hitTimeList.empty()) << "the gun forgets them";
}

TEST_F(GunTest, ShellsEjectWithTheirOwnForceAndReturnInRealTime) {
    auto* gun = MakeGun<WeaponGun>(0, 10);
    gun->dropBullet->force = 1;
    gun->dropBullet->dropDir = {0, 1};
    Node* a = gun->dropBullet->OnDrop();
    ASSERT_TRUE(a);
    Vec2 va = a->GetComponent<Rigidbody2D>()->velocity();
    Node* b = gun->dropBullet->OnDrop();
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);
    Vec2 vb = b->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_GT(va.y, 0);
    EXPECT_NE(va.y, vb.y) << "each shell draws its own force";
    Time::timeScale = 0;
    for (int i = 0; i < 160; ++i) scene->Frame(0.02f);
    EXPECT_EQ(LiveShells(), 0) << "gone after 3 s of real time, paused or not";

    // The shotgun and the rifle eject from their cocking, not on the shot.
    Time::timeScale = 1;
    auto* shotgun = MakeGun<ShotGun>(0, 6);
    auto* rifle = MakeGun<Rifle>(0, 6);
    shotgun->OnFire();
    rifle->OnFire();
    auto* plain = MakeGun<WeaponGun>(0, 6);
    auto* mg = MakeGun<MachineGun>(0, 6);
    EXPECT_EQ(LiveShells(), 0);
    plain->OnFire();
    mg->OnFire();
    EXPECT_EQ(LiveShells(), 2);
    rifle->OnDropBullet();
    EXPECT_EQ(LiveShells(), 3);
}

TEST_F(GunTest, BonusDamageChangesOnlyTheWeaponsOwnCopy) {
    WeaponConfig shared = Config(0.1f, 5);
    auto* gun = MakeGun<WeaponGun>(0.1f, 5);
    gun->OnInit(shared);
    gun->BonusDame(0.5f);
    EXPECT_FLOAT_EQ(gun->weaponConfig.damage, 15);
    EXPECT_FLOAT_EQ(shared.damage, 10);
}

// A muzzle inside a zombie's part (it is biting the player) hits that part.
TEST_F(GunTest, PointBlankShotsHitThePartAroundTheMuzzle) {
    const GateCase guns[] = {
        {"WeaponGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<WeaponGun>(0, 10); }},
        {"ShotGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<ShotGun>(0, 10); }},
        {"Rifle", [](GunTest& t) -> WeaponGun* { return t.MakeGun<Rifle>(0, 10); }},
        {"MachineGun", [](GunTest& t) -> WeaponGun* { return t.MakeGun<MachineGun>(0, 10); }},
    };
    for (const GateCase& c : guns) {
        const std::string name = c.family;
        WeaponGun* gun = c.make(*this);
        FakeBody* around = Target({0.05f, 0}, {0.4f, 0.4f});
        FakeBody* behind = Target({3, 0});
        gun->OnFire();
        EXPECT_FALSE(around->hits.empty()) << name;
        if (name != "Rifle") {
            EXPECT_TRUE(behind->hits.empty()) << name << " stops at the muzzle";
        }
        around->node().SetActive(false);
        behind->node().SetActive(false);
    }
}

// Held fire keeps its cadence at any frame rate: shots fall due every `rate`
// from the last one, not on the first frame after it (0.12 s at 60 fps is
// 8.3 shots a second, not 7.5).
TEST_F(GunTest, HeldFireKeepsItsRateAtAnyFrameRate) {
    struct Case {
        float rate;
        float fps;
    };
    for (const Case& c :
         {Case{0.12f, 60}, Case{0.04f, 60}, Case{0.12f, 144}, Case{0.12f, 24}, Case{0.04f, 30}}) {
        auto* mg = MakeGun<MachineGun>(c.rate, 1000);
        const double dt = 1.0 / c.fps;
        Time::time = 20;
        mg->OnFire();
        const int frames = static_cast<int>(6 * c.fps);
        for (int f = 1; f <= frames; ++f) {
            Time::deltaTime = static_cast<float>(dt);
            Time::time = static_cast<float>(20 + f * dt);
            mg->OnRapidFire();
        }
        // The press's shot plus one per rate over the six seconds.
        const int expected = 1 + static_cast<int>(6 / c.rate + 1e-3);
        EXPECT_NEAR(Fired(mg, 1000), expected, 1) << "rate " << c.rate << " at " << c.fps << " fps";
    }
}

// A long frame fires every shot that fell due in it; time the trigger could
// not fire (a reload, a pause) is never made up in a burst.
TEST_F(GunTest, HeldFireCatchesUpOnlyWithinTheFrame) {
    auto* mg = MakeGun<MachineGun>(0.1f, 100);
    Time::time = 10;
    mg->OnFire();
    Time::deltaTime = 0.45f;
    Time::time = 10.45f;
    mg->OnRapidFire();
    EXPECT_EQ(Fired(mg, 100), 5) << "shots due at 0.1, 0.2, 0.3, 0.4 in one frame";

    // Paused: game time stands still, nothing is due.
    Time::deltaTime = 0;
    for (int f = 0; f < 30; ++f) mg->OnRapidFire();
    EXPECT_EQ(Fired(mg, 100), 5);

    // Held through a two-second reload: one shot when it ends, then the rate.
    mg->isReload = true;
    for (int f = 1; f <= 120; ++f) {
        Time::deltaTime = 1.0f / 60;
        Time::time = 10.45f + f / 60.0f;
        mg->OnRapidFire();
    }
    mg->isReload = false;
    Time::time += 1.0f / 60;
    mg->OnRapidFire();
    EXPECT_EQ(Fired(mg, 100), 6) << "no burst for the time spent reloading";
    Time::time += 1.0f / 60;
    mg->OnRapidFire();
    EXPECT_EQ(Fired(mg, 100), 6);
}

}  // namespace ll::test
