#include "BodyFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// A trigger tagged `tag` below `holder`, switched off until a test turns it on.
Collider2D* HitBox(Scene& scene, Node* holder, const char* tag, Vec2 pos, Vec2 size) {
    Node* n = scene.CreateNode("HitBox", holder);
    n->SetTag(tag);
    n->SetPosition(pos);
    auto* box = n->AddComponent<BoxCollider2D>();
    box->size = size;
    box->SetTrigger(true);
    box->SetEnabled(false);
    return box;
}

}  // namespace

TEST_F(BodyTest, OneBlastDamagesAZombieOncePerFrameAndThrowsEveryPartItTouches) {
    BodyRig r = Build({.freeParts = true});
    Node* bombNode = scene->CreateNode("Bomb");
    bombNode->SetPosition({-3, 0.5f});
    auto* bomb = bombNode->AddComponent<Bomb>();
    bomb->weaponConfig = Weapon(10, 0, 0);
    bomb->forceStr = 200;
    // Covers every part but the head and neck.
    Collider2D* blast = HitBox(*scene, bombNode, SaveKey::bomb, {0, 0}, {1.5f, 1.5f});
    scene->Frame(DT);

    blast->SetEnabled(true);
    scene->Frame(DT);
    float lost = 100 - r.health->currentHp;
    EXPECT_TRUE(lost == 10 || lost == 5) << "one part's rate once, lost " << lost;
    EXPECT_EQ(Live("bt_blood_hit"), 1);
    for (ZombieBody* p : r.skin->bodyList) {
        const std::string& name = p->node().name();
        SCOPED_TRACE(name);
        Vec2 v = p->r2d->velocity();
        if (name == "HeadRb" || name == "NeckRb") {
            EXPECT_LT(v.Length(), 1e-3f) << "outside the blast";
            continue;
        }
        // 200 N for one step on 1 kg, away from the bomb.
        Vec2 dir = (p->node().position() - bombNode->position()).Normalized();
        EXPECT_NEAR(v.x, dir.x * 4, 0.3f);
        EXPECT_NEAR(v.y, dir.y * 4, 0.3f);
    }

    // The record lasts one frame: the same bomb blasting again later hurts again,
    // and a second bomb in the same frame hurts once more.
    blast->SetEnabled(false);
    scene->Frame(DT);
    Node* second = scene->CreateNode("Bomb2");
    second->SetPosition({3, 0.5f});
    second->AddComponent<Bomb>()->weaponConfig = Weapon(10, 0, 0);
    Collider2D* blast2 = HitBox(*scene, second, SaveKey::bomb, {0, 0}, {1.5f, 1.5f});
    float before = r.health->currentHp;
    blast->SetEnabled(true);
    blast2->SetEnabled(true);
    scene->Frame(DT);
    EXPECT_EQ(Live("bt_blood_hit"), 3) << "one damage per bomb in this frame";
    EXPECT_LT(r.health->currentHp, before);
}

TEST_F(BodyTest, MeleeSwingHurtsTheLivingOnceAndMaulsACorpseOnEveryPart) {
    BodyRig r = Build();
    Node* weaponNode = scene->CreateNode("Bat");
    auto* bat = weaponNode->AddComponent<CountingMelee>();
    bat->weaponConfig = Weapon(10, 0, 7);
    Node* blade = scene->CreateNode("Blade", weaponNode);
    // The thigh and the calf only.
    Collider2D* hit = HitBox(*scene, blade, SaveKey::meleeWp, {-0.1f, -0.5f}, {0.3f, 0.5f});
    scene->Frame(DT);

    hit->SetEnabled(true);
    scene->Frame(DT);
    EXPECT_FLOAT_EQ(r.health->currentHp, 95) << "one leg hit at rate 0.5";
    EXPECT_EQ(Live("bt_blood_hit"), 1);
    EXPECT_EQ(r.zombie->Count("KnowBack"), 2) << "every touched part knocks back";
    EXPECT_EQ(bat->hitList, std::vector<Enemy*>{r.zombie});
    EXPECT_EQ(bat->kills, 0);

    // A new swing through the corpse: every part bleeds and counts as a kill.
    hit->SetEnabled(false);
    bat->hitList.clear();
    r.health->OnDead(r.part("ChestRb"), {});
    for (ZombieBody* p : r.skin->bodyList) p->r2d->SetBodyType(RigidbodyType2D::Kinematic);  // hold still
    Run(0.6f);
    int splashes = Live("bt_blood_hit");
    hit->SetEnabled(true);
    scene->Frame(DT);
    EXPECT_EQ(Live("bt_blood_hit") - splashes, 2);
    EXPECT_EQ(bat->kills, 2);

    // A swing that already hit its most enemies does nothing.
    hit->SetEnabled(false);
    scene->Frame(DT);
    Enemy* others[3] = {nullptr, nullptr, nullptr};
    bat->hitList.assign(std::begin(others), std::end(others));
    bat->kills = 0;
    r.zombie->calls.clear();
    hit->SetEnabled(true);
    scene->Frame(DT);
    EXPECT_EQ(bat->kills, 0);
    EXPECT_TRUE(r.zombie->calls.empty());
}

TEST_F(BodyTest, CorpseAndTornLimbFallThroughOtherGroundsAndRestOnTheirOwn) {
    BodyRig r = Build();
    // Another zombie's strip between this one's feet and its own strip (top at -2).
    Collider2D* foreign = Strip("OtherGround", -1.0f);
    auto* calf = r.as<HumanCalf>("CalfRb");
    calf->currentForce = 100;
    calf->TakeDame(Weapon(1), {0.05f, 0});  // a weak throw: the prop drops almost straight
    auto* prop = calf->cachedFake->GetComponent<FakeCalf>();
    r.part("ChestRb")->TakeDame(Weapon(100), {});
    Run(1.5f);
    for (ZombieBody* p : r.skin->bodyList) {
        if (!p->node().activeInHierarchy()) continue;
        SCOPED_TRACE(p->node().name());
        EXPECT_TRUE(Physics2D::GetIgnoreCollision(*p->col2d, *foreign));
        EXPECT_FALSE(Physics2D::GetIgnoreCollision(*p->col2d, *r.ground));
        EXPECT_LT(p->node().position().y, -1.0f) << "passed the other strip";
        EXPECT_GT(p->node().position().y, -2.1f) << "rests on its own";
    }
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*prop->col2d, *foreign));
    EXPECT_LT(calf->cachedFake->position().y, -1.5f);
    EXPECT_GT(calf->cachedFake->position().y, -2.1f);
    EXPECT_FLOAT_EQ(prop->r2d->mass(), 0.4f * gm->deadMassRate) << "heavy once it landed";
    EXPECT_EQ(prop->r2d->bodyType(), RigidbodyType2D::Dynamic);
    Run(2.1f);
    EXPECT_EQ(prop->r2d->bodyType(), RigidbodyType2D::Kinematic) << "2 s after landing it lies still";
    EXPECT_LT(prop->r2d->velocity().Length(), 1e-4f);
}

TEST_F(BodyTest, LookIgnoresANewGroundForEveryPartAndItsProps) {
    BodyRig r = Build();
    Collider2D* fresh = Strip("NewGround", -3.0f);
    r.skin->IgnoreCollision(fresh, true);
    auto* calf = r.as<HumanCalf>("CalfRb");
    auto* hand = r.as<HumanForearm>("ForearmRb");
    for (ZombieBody* p : r.skin->bodyList) EXPECT_TRUE(Physics2D::GetIgnoreCollision(*p->col2d, *fresh));
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*calf->cachedFake->GetComponent<Collider2D>(), *fresh));
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*hand->cachedFake->GetComponent<Collider2D>(), *fresh));
    r.skin->IgnoreCollision(fresh, false);
    for (ZombieBody* p : r.skin->bodyList) EXPECT_FALSE(Physics2D::GetIgnoreCollision(*p->col2d, *fresh));
}
