#include "body/BodyFixture.h"
#include "engine/anim/Animator.h"
#include "game/item/Egg.h"
#include "game/item/ItemManager.h"
#include "game/prefabs/WeaponPrefabs.h"

namespace ll::test {
namespace {

// A melee weapon as the templates lay it out: the blade's trigger under the
// root, off until a swing shows it, and the real melee controller.
template <typename T>
T* MakeMelee(Scene& scene, Vec2 bladeCenter, Vec2 bladeSize) {
    Node* root = scene.CreateNode("Melee");
    auto* anim = root->AddComponent<Animator>();
    anim->SetController(WeaponController("weapon_melee"));
    auto* melee = root->AddComponent<T>();
    melee->anim = anim;
    Node* pivot = scene.CreateNode(WeaponNodes::PIVOT, root);
    Node* hit = scene.CreateNode(WeaponNodes::HIT_BOX, pivot);
    hit->SetTag(SaveKey::meleeWp);
    hit->SetPosition(bladeCenter);
    auto* box = hit->AddComponent<BoxCollider2D>();
    box->size = bladeSize;
    box->SetTrigger(true);
    box->SetEnabled(false);
    melee->hitBox = box;
    melee->body = pivot;
    WeaponConfig c;
    c.damage = 10;
    c.forceBack = 5;
    melee->OnInit(c);
    return melee;
}

}  // namespace

TEST_F(BodyTest, SwingsNeedMoreThanAnimTimeBetweenTaps) {
    struct Case {
        float gap;
        bool second;
    };
    for (Case c : {Case{0.2f, false}, Case{0.21f, true}, Case{0.1f, false}}) {
        SCOPED_TRACE(c.gap);
        auto* bat = MakeMelee<BaseballBat>(*scene, {0, 0}, {0.2f, 0.2f});
        Time::time = 10;
        bat->OnFire();
        EXPECT_TRUE(bat->anim->GetTrigger(WeaponMelee::attack));
        bat->anim->ResetTrigger(WeaponMelee::attack);
        Time::time = 10 + c.gap;
        bat->OnFire();
        EXPECT_EQ(bat->anim->GetTrigger(WeaponMelee::attack), c.second);
        bat->OnRapidFire();  // a held finger never repeats
        scene->Destroy(bat->GetNode());
        scene->Frame(DT);
    }
}

TEST_F(BodyTest, OneSwingHurtsAtMostThreeEnemiesAndClearsOnHide) {
    BodyRig z[4];
    for (int i = 0; i < 4; ++i) z[i] = Build({.at = {i * 1.5f, 0}});
    // A long blade across every zombie's thighs.
    auto* blade = MakeMelee<WeaponMelee>(*scene, {2.25f, -0.3f}, {6.0f, 0.2f});
    scene->Frame(DT);
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = z[i].health->currentHp;
    blade->ShowHitBox();
    scene->Frame(DT);
    int hurt = 0;
    for (int i = 0; i < 4; ++i) hurt += z[i].health->currentHp < before[i];
    EXPECT_EQ(hurt, 3);
    EXPECT_TRUE(blade->CheckMaxHit());
    blade->HideHitBox();
    EXPECT_TRUE(blade->hitList.empty());
    EXPECT_FALSE(blade->hitBox->enabled());
}

TEST_F(BodyTest, PanEggsForEveryCorpseContactWhileTheSwingHasRoom) {
    Node* items = scene->CreateNode("Items");
    gm->itemManager = items->AddComponent<ItemManager>();
    TemplateRegistry::Default().Register("wt_egg", [](Scene& s) {
        Node* n = s.CreateNode("wt_egg");
        n->SetActive(false);
        auto* egg = n->AddComponent<Egg>();
        egg->r2d = n->AddComponent<Rigidbody2D>();
        n->AddComponent<CircleCollider2D>()->radius = 0.05f;
        return n;
    });
    BodyRig r = Build();
    auto* pan = MakeMelee<Pan>(*scene, {0, 0.3f}, {0.6f, 0.8f});  // chest, hip and neck
    pan->eggPf = "wt_egg";
    pan->dropTF = scene->CreateNode("Drop", pan->GetNode());
    pan->dropTF->SetPosition({0.4f, 0.5f});
    r.health->OnDead(r.part("ChestRb"), {});
    for (ZombieBody* p : r.skin->bodyList) p->r2d->SetBodyType(RigidbodyType2D::Kinematic);  // hold still
    Run(0.6f);
    pan->ShowHitBox();
    scene->Frame(DT);
    size_t eggs = gm->itemManager->itemDropList.size();
    EXPECT_GE(eggs, 2u) << "every touched part of the corpse reports the kill";
    Egg* egg = dynamic_cast<Egg*>(gm->itemManager->itemDropList.front());
    ASSERT_TRUE(egg);
    EXPECT_NEAR(egg->node().position().x, 0.4f, 1e-4f);
    EXPECT_EQ(egg->r2d->bodyType(), RigidbodyType2D::Dynamic) << "it falls";

    // It stops dead where it lands; walking over it heals and removes it.
    Egg* first = egg;
    first->OnCollisionEnter2D({});
    EXPECT_EQ(first->r2d->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(first->r2d->velocity(), Vec2{});
    first->TakeItem(nullptr);
    EXPECT_EQ(gm->itemManager->itemDropList.size(), eggs - 1);
    EXPECT_FALSE(first->node().activeInHierarchy());
    gm->itemManager->ClearItem();
    EXPECT_TRUE(gm->itemManager->itemDropList.empty());
    EXPECT_EQ(Live("wt_egg"), 0);
}

TEST_F(BodyTest, PuttingAMeleeWeaponAwayEndsTheSwing) {
    auto* axe = MakeMelee<WeaponMelee>(*scene, {0, 0}, {0.2f, 0.2f});
    axe->ShowHitBox();
    axe->hitList.push_back(nullptr);
    axe->body->SetLocalPositionAndRotation({0.1f, 0.2f}, 40);
    axe->OnBackPack(nullptr);
    EXPECT_FALSE(axe->hitBox->enabled());
    EXPECT_TRUE(axe->hitList.empty());
    EXPECT_FALSE(axe->anim->enabled());
    EXPECT_EQ(axe->body->localPosition(), Vec2{});
    EXPECT_EQ(axe->body->localRotation(), 0);
}

}  // namespace ll::test
