#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/prefabs/WeaponPrefabs.h"
#include "game/weapon/WeaponMelee.h"
#include "game/weapon/WeaponReload.h"
#include "weapons/WeaponFixture.h"

namespace ll::test {

class WeaponTemplateTest : public GunTest {
  public:
    void SetUp() override {
        GunTest::SetUp();
        RegisterWeaponTemplates(TemplateRegistry::Default());
        pools->poolAsset.poolDataList = {{PoolType::BulletHit, "BulletHit"},
                                         {PoolType::Bullet_Sell, "Bullet_Sell"}};
    }
    template <typename T>
    T* Spawn(const char* name, int maxBullet = 5) {
        Node* n = pools->SpawnObject(name);
        T* w = n ? n->GetComponent<T>() : nullptr;
        if (w) w->OnInit(Config(0.1f, maxBullet));
        return w;
    }
    int Dropped() const {
        int n = 0;
        for (size_t i = 0; i < scene->rootCount(); ++i)
            n += scene->rootAt(i)->name().find("(dropped)") != std::string::npos &&
                 scene->rootAt(i)->activeSelf();
        return n;
    }
};

TEST_F(WeaponTemplateTest, EveryWeaponTemplateBuildsItsFamily) {
    struct Case {
        const char* name;
        bool (*is)(Weapon*);
    };
    const Case cases[] = {
        {"Weapon_AKM", [](Weapon* w) { return dynamic_cast<MachineGun*>(w) != nullptr; }},
        {"Weapon_FN_P90", [](Weapon* w) { return dynamic_cast<MachineGun*>(w) != nullptr; }},
        {"Weapon_MiniGun", [](Weapon* w) { return dynamic_cast<MachineGun*>(w) != nullptr; }},
        {"Weapon_DESERT", [](Weapon* w) { return typeid(*w) == typeid(WeaponGun); }},
        {"Weapon_GLOCK_17", [](Weapon* w) { return typeid(*w) == typeid(WeaponGun); }},
        {"Weapon_Rifle", [](Weapon* w) { return dynamic_cast<Rifle*>(w) != nullptr; }},
        {"Weapon_REMINGTON_870", [](Weapon* w) { return dynamic_cast<ShotGun*>(w) != nullptr; }},
        {"Weapon_AXE", [](Weapon* w) { return typeid(*w) == typeid(WeaponMelee); }},
        {"Weapon_KNIFE", [](Weapon* w) { return typeid(*w) == typeid(WeaponMelee); }},
        {"Weapon_MURAMASA", [](Weapon* w) { return typeid(*w) == typeid(WeaponMelee); }},
        {"Weapon_BASE_BALL_BAT", [](Weapon* w) { return dynamic_cast<BaseballBat*>(w) != nullptr; }},
        {"Weapon_Pan", [](Weapon* w) { return dynamic_cast<Pan*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weapon* w = Spawn<Weapon>(c.name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(c.is(w));
        ASSERT_TRUE(w->anim && w->anim->controller()) << "has its animations";
        EXPECT_TRUE(w->leftPos && w->rightPos && w->localBackPos && w->localHandPos);
        if (auto* gun = dynamic_cast<WeaponGun*>(w)) {
            EXPECT_TRUE(gun->shootTf && gun->bulletFire && gun->weaponReload && gun->dropBullet);
            EXPECT_GE(gun->anim->controller()->FindState(gun->animReload), 0);
            EXPECT_FALSE(gun->bulletFire->activeSelf());
        }
        if (auto* melee = dynamic_cast<WeaponMelee*>(w)) {
            EXPECT_TRUE(melee->hitBox && melee->hitBox->node().CompareTag("MeleeWeapon"));
            EXPECT_FALSE(melee->hitBox->enabled());
            EXPECT_GE(melee->anim->controller()->FindState(WeaponMelee::change), 0);
        }
    }
}

// The authored reload: the old magazine falls out, the fresh one is seated, and
// the clip's last event completes it; a second request meanwhile changes nothing.
TEST_F(WeaponTemplateTest, ReloadAnimationRunsItsEventsAndEndsOnce) {
    for (const char* name : {"Weapon_GLOCK_17", "Weapon_AKM", "Weapon_Rifle"}) {
        SCOPED_TRACE(name);
        auto* gun = Spawn<WeaponGun>(name, 5);
        ASSERT_TRUE(gun);
        gun->SetBulletCount(0);
        int droppedBefore = Dropped();
        gun->Reload();
        Run(0.1f);
        float stateTime = gun->anim->StateTime();
        gun->Reload();
        Run(0.02f);
        EXPECT_GT(gun->anim->StateTime(), stateTime) << "not restarted";
        Run(1.0f);
        EXPECT_FALSE(gun->IsReload());
        EXPECT_EQ(gun->bulletCount, 5);
        EXPECT_EQ(Dropped(), droppedBefore + 1);
        EXPECT_FALSE(gun->weaponReload->objMagazine_1->activeSelf());
        EXPECT_TRUE(gun->weaponReload->objMagazine_2->activeSelf());
        EXPECT_EQ(gun->weaponReload->objMagazine_1->parent(), gun->weaponReload->MagazinePos_1);
    }
    Run(5.5f);
    EXPECT_EQ(Dropped(), 0) << "dropped magazines last 5 s";
}

// Every reload throws a magazine out; a long fight reuses a few of them
// instead of building a physics object per reload.
TEST_F(WeaponTemplateTest, DroppedMagazinesAreReusedOldestFirst) {
    auto* gun = Spawn<WeaponGun>("Weapon_GLOCK_17", 5);
    ASSERT_TRUE(gun);
    std::vector<Node*> thrown;
    for (int i = 0; i < 5; ++i) {
        gun->SetBulletCount(0);
        gun->Reload();
        Run(1.2f);
        size_t before = thrown.size();
        for (size_t r = 0; r < scene->rootCount(); ++r) {
            Node* n = scene->rootAt(r);
            if (n->name().find("(dropped)") != std::string::npos && n->activeSelf() &&
                std::find(thrown.begin(), thrown.end(), n) == thrown.end())
                thrown.push_back(n);
        }
        EXPECT_LE(thrown.size(), WeaponReload::DROPPED_KEPT);
        if (i < static_cast<int>(WeaponReload::DROPPED_KEPT)) {
            EXPECT_EQ(thrown.size(), before + 1);
        }
    }
    EXPECT_EQ(Dropped(), static_cast<int>(WeaponReload::DROPPED_KEPT)) << "all in the air or on the road";
    Run(5.5f);
    EXPECT_EQ(Dropped(), 0);
}

TEST_F(WeaponTemplateTest, DroppedMagazinesAreBuiltBeforeTheFirstReload) {
    auto* gun = Spawn<WeaponGun>("Weapon_GLOCK_17", 5);
    ASSERT_TRUE(gun);
    size_t kept = 0;
    for (size_t r = 0; r < scene->rootCount(); ++r)
        kept += scene->rootAt(r)->name().find("(dropped)") != std::string::npos;
    EXPECT_EQ(kept, WeaponReload::DROPPED_KEPT) << "made as the gun comes into play, not mid-fight";
    EXPECT_EQ(Dropped(), 0) << "none shown yet";
}

TEST_F(WeaponTemplateTest, RifleCockEjectsOneShellAndMakesItReady) {
    auto* rifle = Spawn<Rifle>("Weapon_Rifle", 5);
    ASSERT_TRUE(rifle);
    rifle->OnFire();
    EXPECT_EQ(LiveShellsNamed(), 0);
    EXPECT_FALSE(rifle->allowShoot);
    Run(1.0f);
    EXPECT_EQ(LiveShellsNamed(), 1);
    EXPECT_TRUE(rifle->allowShoot);
}

// Pooled weapons die with their animator switched off or frozen; the pool's
// next life must not inherit that state, a queued swing or a stopped clock.
TEST_F(WeaponTemplateTest, AWeaponBackFromItsPoolStartsFromItsTemplatesAnimatorState) {
    Node* hand = scene->CreateNode("Hand");
    auto* axe = Spawn<WeaponMelee>("Weapon_AXE");
    ASSERT_TRUE(axe);
    axe->OnHand(hand);
    Run(1);
    ASSERT_EQ(axe->anim->CurrentStateName(), "Hold");
    Time::time += 10;
    axe->OnFire();
    ASSERT_TRUE(axe->anim->GetTrigger(WeaponMelee::attack));
    axe->OnDead();
    pools->DespawnObject(axe->GetNode());
    Run(0.1f);
    auto* again = Spawn<WeaponMelee>("Weapon_AXE");
    ASSERT_EQ(again, axe) << "the same instance, reused";
    EXPECT_EQ(
        again->anim->CurrentStateName(),
        again->anim->controller()->states[static_cast<size_t>(again->anim->controller()->entryState)].name);
    EXPECT_FALSE(again->anim->GetTrigger(WeaponMelee::attack));

    auto* gun = Spawn<WeaponGun>("Weapon_GLOCK_17");
    ASSERT_TRUE(gun);
    const float speed = gun->anim->speed;
    // Frozen as while the hand fetches the magazine (here no hand would come).
    gun->animSpeed = speed;
    gun->anim->speed = 0;
    gun->OnDead();
    pools->DespawnObject(gun->GetNode());
    Run(0.1f);
    auto* gunAgain = Spawn<WeaponGun>("Weapon_GLOCK_17");
    ASSERT_EQ(gunAgain, gun);
    EXPECT_EQ(gunAgain->anim->speed, speed);
}

}  // namespace ll::test
