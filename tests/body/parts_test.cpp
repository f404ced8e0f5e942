#include <cmath>

#include "BodyFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

Vec2 AnchorGap(const HingeJoint2D& j) {
    return j.node().TransformPoint(j.anchor) - j.connectedBody()->node().TransformPoint(j.connectedAnchor);
}

}  // namespace

TEST_F(BodyTest, HumanAuthoringStepPicksThePartClassTypeAndRateByName) {
    BodyRig r = Build();
    struct Row {
        const char* node;
        const char* cls;
        BodyType type;
        float rate;
    };
    const Row rows[] = {
        {"HeadRb", "HumanHead", BodyType::Head, 2.0f},
        {"NeckRb", "HumanChest", BodyType::Head, 2.0f},
        {"ChestRb", "HumanChest", BodyType::Chest, 1.0f},
        {"HipRb", "HumanChest", BodyType::Chest, 1.0f},
        {"LeftArmRb", "HumanArm", BodyType::Arm, 0.5f},
        {"ForearmRb", "HumanForearm", BodyType::Forearm, 0.5f},
        {"LeftThighRb", "HumanThigh", BodyType::Thigh, 0.5f},
        {"CalfRb", "HumanCalf", BodyType::Calf, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        ZombieBody* p = r.part(row.node);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->TypeName(), row.cls);
        EXPECT_EQ(p->bodyType, row.type);
        EXPECT_FLOAT_EQ(p->dameRate, row.rate);
        EXPECT_EQ(p->control, r.zombie);
        EXPECT_EQ(p->bloodRender, r.sprite(row.node, "Blood")) << "first child named Blood";
        EXPECT_EQ(p->bodyRender, r.node[row.node]->GetComponent<SpriteRenderer>());
    }
    EXPECT_EQ(r.skin->bodyList.size(), std::size(rows))
        << "overlays, clothes, hands, feet, eyes are no parts";
    for (const char* child : {"Blood", "Eyes", "Mouth"})
        EXPECT_EQ(r.sprite("HeadRb", child)->GetNode()->GetComponent<ZombieBody>(), nullptr) << child;

    auto* head = r.as<HumanHead>("HeadRb");
    // The head's own sprite bursts with it and comes back at reset.
    EXPECT_EQ(head->hideList, (std::vector<SpriteRenderer*>{head->bodyRender, r.sprite("HeadRb", "Blood"),
                                                            r.sprite("HeadRb", "Mouth")}));
    EXPECT_EQ(head->showList, (std::vector<SpriteRenderer*>{head->bodyRender, r.sprite("HeadRb", "Eyes"),
                                                            r.sprite("HeadRb", "Mouth")}));
    auto* calf = r.as<HumanCalf>("CalfRb");
    EXPECT_EQ(calf->weafRender, r.sprite("CalfRb", "WearCalf"));
    EXPECT_EQ(calf->footRender, r.sprite("CalfRb", "Foot"));
    EXPECT_EQ(calf->wearFootRender, r.sprite("CalfRb", "WearFoot"));
    EXPECT_EQ(r.as<HumanForearm>("ForearmRb")->footRender, r.sprite("ForearmRb", "Hand"));

    // The authored joint is parked; the live one holds.
    ZombieBody* neck = r.part("NeckRb");
    EXPECT_FALSE(neck->join2d->enabled());
    ASSERT_NE(neck->cloneJoin, nullptr);
    EXPECT_TRUE(neck->cloneJoin->HasJoint());
    EXPECT_EQ(neck->cloneJoin->connectedBody(), r.node["ChestRb"]->GetComponent<Rigidbody2D>());
    // Each limb owns one prop, parked.
    ASSERT_NE(calf->cachedFake, nullptr);
    EXPECT_FALSE(calf->cachedFake->activeSelf());
    EXPECT_EQ(calf->cachedFake->GetComponent<FakeCalf>()->control, r.zombie);
    EXPECT_NE(r.as<HumanForearm>("ForearmRb")->cachedFake->GetComponent<FakeHand>(), nullptr);
}

TEST_F(BodyTest, DogAuthoringStepMakesPlainPartsAndABurstingHead) {
    Node* root = scene->CreateNode("Dog");
    root->SetActive(false);
    auto* dog = root->AddComponent<Zombie>();
    auto* skin = root->AddComponent<ZombieSkin>();
    for (const char* name : {"HeadRb", "NeckRb", "ChestRb", "ThighRb", "CalfRb", "Tail"}) {
        Node* n = scene->CreateNode(name, root);
        n->AddComponent<Rigidbody2D>();
        n->AddComponent<SpriteRenderer>();
        scene->CreateNode("Blood", n)->AddComponent<SpriteRenderer>();
        scene->CreateNode("WearCollar", n)->AddComponent<SpriteRenderer>();
    }
    scene->CreateNode("Shadow", root)->AddComponent<SpriteRenderer>();  // no body: not a part
    skin->SetupBody();
    ASSERT_EQ(skin->bodyList.size(), 6u);
    struct Row {
        const char* node;
        bool head;
        BodyType type;
        float rate;
    };
    for (Row row : {Row{"HeadRb", true, BodyType::Head, 2}, Row{"NeckRb", false, BodyType::Head, 2},
                    Row{"ChestRb", false, BodyType::Chest, 1}, Row{"ThighRb", false, BodyType::Thigh, 0.5f},
                    Row{"CalfRb", false, BodyType::Calf, 0.5f}, Row{"Tail", false, BodyType::Chest, 1}}) {
        SCOPED_TRACE(row.node);
        auto* p = root->Find(row.node)->GetComponent<ZombieBody>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dynamic_cast<DogHead*>(p) != nullptr, row.head);
        EXPECT_EQ(dynamic_cast<ZombieBodyHuman*>(p), nullptr) << "a dog counts no down force";
        EXPECT_EQ(p->bodyType, row.type);
        EXPECT_FLOAT_EQ(p->dameRate, row.rate);
        EXPECT_EQ(p->control, dog);
    }
}

TEST_F(BodyTest, BreakForceGrowsUntilItPassesTheCapAndNotAfter) {
    BodyRig r = Build();
    ZombieBody* chest = r.part("ChestRb");
    struct Row {
        float before, after;
    };
    // The cap is tested before adding: 175 still gains, so one hit may overshoot.
    for (Row row : {Row{0, 30}, Row{174.9f, 204.9f}, Row{175, 205}, Row{175.01f, 175.01f}, Row{300, 300}}) {
        SCOPED_TRACE(row.before);
        chest->currentForce = row.before;
        chest->TakeDame(Weapon(0, 30), {1, 0});
        EXPECT_FLOAT_EQ(chest->currentForce, row.after);
    }
    // Down force follows every gain on human parts.
    auto* thigh = r.as<HumanThigh>("LeftThighRb");
    thigh->downForce = 0;
    thigh->TakeDame(Weapon(0, 12), {1, 0});
    EXPECT_FLOAT_EQ(thigh->downForce, 12);
    EXPECT_FLOAT_EQ(thigh->currentForce, 12);
}

TEST_F(BodyTest, EachPartPushesProtectsOrFellsItsZombieByItsOwnRule) {
    BodyRig r = Build();
    // Break force 0 per hit: the preset down force decides.
    struct Row {
        const char* part;
        float downForce;
        std::vector<std::string> calls;
        float downAfter;
    };
    const Row rows[] = {
        {"HeadRb", 0, {"ForceBack", "Protected0"}, 0},
        {"HeadRb", 175, {"ForceBack", "Protected0", "FallDownBack"}, 0},
        {"NeckRb", 0, {"ForceBack", "Protected0"}, 0},  // a neck protects the head
        {"ChestRb", 174, {"ForceBack", "Protected1"}, 174},
        {"ChestRb", 175, {"ForceBack", "FallDownBack"}, 0},
        {"LeftArmRb", 500, {"ForceBack"}, 500},
        {"LeftThighRb", 37, {"ForceBack"}, 37},
        {"LeftThighRb", 37.5f, {"KneelDown"}, 0},  // kneels, no push
        {"CalfRb", 37.5f, {"ForceBack", "FallDownFront"}, 0},
        {"ForearmRb", 500, {}, 500},  // never pushes, never fells
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.part) + " " + std::to_string(row.downForce));
        ZombieBody* p = r.part(row.part);
        float* down = dynamic_cast<ZombieBodyHuman*>(p) ? &static_cast<ZombieBodyHuman*>(p)->downForce
                                                        : &static_cast<HumanHead*>(p)->downForce;
        *down = row.downForce;
        p->currentForce = 0;
        r.zombie->calls.clear();
        p->TakeDame(Weapon(1, 0), {1, 0});
        EXPECT_EQ(r.zombie->calls, row.calls);
        EXPECT_FLOAT_EQ(*down, row.downAfter);
    }
}

TEST_F(BodyTest, HitBleedsThenLeavesADecalInRealTime) {
    BodyRig r = Build();
    ZombieBody* chest = r.part("ChestRb");
    chest->bloodRender->SetEnabled(false);
    Time::timeScale = 0;  // a paused game still cleans its splashes
    chest->TakeDame(Weapon(10), {1, 0});
    EXPECT_TRUE(chest->bloodRender->enabled());
    EXPECT_FLOAT_EQ(r.health->currentHp, 90);
    EXPECT_EQ(Live("bt_blood_hit"), 1);
    Run(0.4f);
    EXPECT_EQ(Live("bt_blood_hit"), 1);
    Run(0.2f);
    EXPECT_EQ(Live("bt_blood_hit"), 0);
    EXPECT_EQ(Live("bt_blood"), 1);
    Run(29);
    EXPECT_EQ(Live("bt_blood"), 1);
    Run(1.2f);
    EXPECT_EQ(Live("bt_blood"), 0) << "the decal returns after its 30 s";
}

// A splash's hand-over to its decal is the splash's own timer: swept off the
// road (a level clear) it leaves no decal, and taken again by a new hit it
// lives that hit's full time.
TEST_F(BodyTest, ASplashSweptOffOrReusedIsNotTouchedByItsLastHandOver) {
    {
        SCOPED_TRACE("hit swept, then reused");
        BodyRig r = Build();
        ZombieBody* chest = r.part("ChestRb");
        chest->TakeDame(Weapon(1), {1, 0});
        Run(0.2f);
        pools->DeSpawnAll();
        Run(0.1f);
        chest->TakeDame(Weapon(1), {1, 0});  // the same splash again, due 0.5 s from now
        Run(0.3f);                           // past the first hit's hand-over
        EXPECT_EQ(Live("bt_blood_hit"), 1);
        EXPECT_EQ(Live("bt_blood"), 0);
        Run(0.3f);
        EXPECT_EQ(Live("bt_blood_hit"), 0);
        EXPECT_EQ(Live("bt_blood"), 1) << "one decal, from the second hit";
        pools->DeSpawnAll();
    }
    {
        SCOPED_TRACE("burst swept");
        BodyRig r = Build();
        auto* head = r.as<HumanHead>("HeadRb");
        head->currentForce = 80;
        head->TakeDame(Weapon(500), {1, 0});
        ASSERT_EQ(Live("bt_blood_explosion"), 1);
        Run(0.3f);
        pools->DeSpawnAll();
        Run(1);
        EXPECT_EQ(Live("bt_blood"), 0) << "no decal dropped into the next level";
        EXPECT_EQ(Live("bt_blood_explosion"), 0);
    }
}

TEST_F(BodyTest, LimbsTearStrictlyAboveTheirLimitAndOnlyFromTheLiving) {
    struct Row {
        const char* part;
        float force;  // accumulated before the hit (the hit adds none)
        bool dead;
        bool torn;
        const char* prop;
    };
    const Row rows[] = {
        {"CalfRb", 80, false, false, "bt_calf"},  // exactly breakCangChan: stays on
        {"CalfRb", 80.5f, false, true, "bt_calf"},
        {"CalfRb", 500, true, false, "bt_calf"},  // a corpse keeps its legs
        {"ForearmRb", 60, false, false, "bt_hand"},
        {"ForearmRb", 61, false, true, "bt_hand"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.part) + " " + std::to_string(row.force));
        BodyRig r = Build();
        auto* limb = r.as<HumanCalf>(row.part);
        if (row.dead) r.health->OnDead(r.part("ChestRb"), {});
        limb->currentForce = row.force;
        r.zombie->calls.clear();
        limb->TakeDame(Weapon(1), {1, 0});
        EXPECT_EQ(!limb->node().activeSelf(), row.torn);
        EXPECT_EQ(limb->cachedFake->activeSelf(), row.torn);
        EXPECT_EQ(r.zombie->Count("OnBreakBody" + std::to_string(static_cast<int>(limb->bodyType))),
                  row.torn ? 1 : 0);
        if (!row.torn) continue;
        EXPECT_EQ(limb->cachedFake->name(), row.prop);
        auto* fake = limb->cachedFake->GetComponent<FakeLimb>();
        EXPECT_EQ(fake->r2d->bodyType(), RigidbodyType2D::Dynamic);
        EXPECT_FLOAT_EQ(fake->r2d->mass(), 0.4f);
        auto* hinge = limb->cachedFake->GetComponent<HingeJoint2D>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_FLOAT_EQ(hinge->breakForce, 65) << "authored 500, capped";
        EXPECT_FLOAT_EQ(hinge->breakTorque, 40) << "authored 40, under the cap";
        EXPECT_TRUE(hinge->useLimits);
        EXPECT_EQ(hinge->connectedBody(), limb->join2d->connectedBody()) << "hinged to the stump";
        EXPECT_NEAR(Vec2::Distance(limb->cachedFake->position(), limb->node().position()), 0, 1e-4f);
        // A second ray of the same shot finds the limb gone.
        limb->TakeDame(Weapon(1), {1, 0});
        EXPECT_EQ(r.zombie->Count("OnBreakBody" + std::to_string(static_cast<int>(limb->bodyType))), 1);
        // The throw breaks the weak hinge and the prop flies along the hit.
        Run(0.1f);
        EXPECT_TRUE(hinge->broken());
        EXPECT_GT(fake->r2d->velocity().x, 1);
    }
}

TEST_F(BodyTest, TornPropCopiesTheLimbsLookAndIsDynamicAgainInASecondLife) {
    BodyRig r = Build();
    auto* calf = r.as<HumanCalf>("CalfRb");
    Sprite skin, shoe;
    calf->bodyRender->SetSprite(&skin);
    calf->bodyRender->color = {0.2f, 0.6f, 0.3f, 1};
    calf->wearFootRender->SetSprite(&shoe);
    calf->bloodRender->SetEnabled(false);
    calf->weafRender->node().SetActive(false);  // shorts: a bare calf
    calf->currentForce = 100;
    calf->TakeDame(Weapon(1), {1, 0});
    auto* fake = calf->cachedFake->GetComponent<FakeCalf>();
    EXPECT_EQ(fake->bodyRender->sprite, &skin);
    EXPECT_FLOAT_EQ(fake->bodyRender->color.g, 0.6f);
    EXPECT_EQ(fake->wearFootRender->sprite, &shoe);
    EXPECT_TRUE(fake->bloodRender->enabled()) << "the hit that tore it bled";
    EXPECT_FALSE(fake->weafRender->enabled());

    // It lands, settles kinematic; the reset parks it; a second tear throws it again.
    Run(5);
    EXPECT_EQ(fake->r2d->bodyType(), RigidbodyType2D::Kinematic);
    r.skin->ResetBody();
    EXPECT_TRUE(calf->node().activeSelf());
    EXPECT_FALSE(calf->cachedFake->activeSelf());
    Run(0.1f);
    calf->currentForce = 100;
    calf->TakeDame(Weapon(1), {1, 0});
    EXPECT_EQ(fake->r2d->bodyType(), RigidbodyType2D::Dynamic);
    Vec2 start = calf->cachedFake->position();
    Run(0.3f);
    EXPECT_GT(Vec2::Distance(calf->cachedFake->position(), start), 0.1f);
}

TEST_F(BodyTest, KillingHeadShotBurstsStrictlyAboveTheBurstForceAndTheHeadFliesOff) {
    for (float force : {50.0f, 50.5f}) {
        SCOPED_TRACE(force);
        BodyRig r = Build();
        auto* head = r.as<HumanHead>("HeadRb");
        SpriteRenderer* eyes = r.sprite("HeadRb", "Eyes");
        SpriteRenderer* mouth = r.sprite("HeadRb", "Mouth");
        bool burst = force > asset->data.forceNatDau;
        int explosionsBefore = Live("bt_blood_explosion");
        head->currentForce = force;
        head->TakeDame(Weapon(100), {1, 0});
        ASSERT_TRUE(r.zombie->isDead);
        EXPECT_TRUE(eyes->enabled());
        EXPECT_EQ(head->bodyRender->enabled(), !burst) << "all the head's sprites but the eyes burst";
        EXPECT_EQ(mouth->enabled(), !burst);
        EXPECT_EQ(Live("bt_blood_explosion") - explosionsBefore, burst ? 1 : 0);
        EXPECT_FLOAT_EQ(head->r2d->mass(), 0.35f);
        Run(0.1f);
        EXPECT_TRUE(head->cloneJoin->broken()) << "thrown with (force + joint break) x 3";
        EXPECT_GT(head->r2d->velocity().x, 5);
        Run(0.7f);
        EXPECT_EQ(Live("bt_blood_explosion") - explosionsBefore, 0);
        scene->Frame(DT);
    }
}

TEST_F(BodyTest, CorpsePartsGoLimpThenSettleThenFreeze) {
    BodyRig r = Build();
    ZombieBody* arm = r.part("LeftArmRb");
    ZombieBody* thigh = r.part("LeftThighRb");
    r.part("ChestRb")->TakeDame(Weapon(100), {1, 0});
    for (ZombieBody* p : r.skin->bodyList) {
        SCOPED_TRACE(p->node().name());
        EXPECT_EQ(p->r2d->bodyType(), RigidbodyType2D::Dynamic);
        EXPECT_EQ(p->node().layer(), DEAD);
    }
    Run(2.1f);
    EXPECT_FLOAT_EQ(arm->r2d->angularDrag(), 10);
    EXPECT_FLOAT_EQ(thigh->r2d->mass(), 1 * gm->deadMassRate) << "heavy legs and trunk instead of drag";
    EXPECT_FLOAT_EQ(thigh->r2d->angularDrag(), 0.5f);
    Run(3);
    for (ZombieBody* p : r.skin->bodyList) EXPECT_EQ(p->r2d->bodyType(), RigidbodyType2D::Static);
}

TEST_F(BodyTest, BurningTintsTowardsTheBurnColourClamped) {
    BodyRig r = Build();
    gm->burnColor = {1, 0, 0, 1};
    auto* forearm = r.as<HumanForearm>("ForearmRb");
    struct Row {
        float speed, g;
    };
    for (Row row : {Row{0.25f, 0.75f}, Row{-1, 0.75f}, Row{4, 0}}) {
        SCOPED_TRACE(row.speed);
        forearm->Burning(row.speed);
        EXPECT_NEAR(forearm->bodyRender->color.g, row.g, 1e-5f);
        EXPECT_NEAR(forearm->footRender->color.g, row.g, 1e-5f) << "the hand burns too";
        EXPECT_FLOAT_EQ(forearm->bodyRender->color.r, 1);
    }
}

TEST_F(BodyTest, ResetRestoresJointsPoseLayerBodyAndForce) {
    BodyRig r = Build();
    std::map<std::string, std::pair<Vec2, float>> pose;
    for (ZombieBody* p : r.skin->bodyList)
        pose[p->node().name()] = {p->node().localPosition(), p->node().localRotation()};

    auto* calf = r.as<HumanCalf>("CalfRb");
    calf->currentForce = 100;
    calf->TakeDame(Weapon(1), {1, 0});  // the calf goes
    auto* head = r.as<HumanHead>("HeadRb");
    head->currentForce = 80;
    head->TakeDame(Weapon(500), {1, 0});  // the head bursts and flies
    Run(6);                               // settled and frozen
    ASSERT_TRUE(head->cloneJoin->broken());
    ASSERT_EQ(head->r2d->bodyType(), RigidbodyType2D::Static);

    r.skin->ResetBody();
    for (ZombieBody* p : r.skin->bodyList) {
        const std::string& name = p->node().name();
        SCOPED_TRACE(name);
        EXPECT_FLOAT_EQ(p->currentForce, 0);
        EXPECT_NEAR(Vec2::Distance(p->node().localPosition(), pose[name].first), 0, 1e-5f);
        EXPECT_NEAR(DeltaAngle(p->node().localRotation(), pose[name].second), 0, 1e-3f);
        EXPECT_EQ(p->node().layer(), BODY);
        EXPECT_EQ(p->r2d->bodyType(), RigidbodyType2D::Kinematic);
        EXPECT_FLOAT_EQ(p->r2d->mass(), 1);
        EXPECT_FLOAT_EQ(p->r2d->angularDrag(), 0.5f);
        EXPECT_TRUE(p->node().activeSelf());
        if (!p->join2d) continue;
        EXPECT_TRUE(p->cloneJoin->HasJoint());
        EXPECT_FALSE(p->cloneJoin->broken());
        EXPECT_FALSE(p->join2d->enabled());
    }
    EXPECT_FALSE(calf->cachedFake->activeSelf());
    EXPECT_TRUE(r.sprite("HeadRb", "Mouth")->enabled()) << "burst sprites shown again";
    EXPECT_TRUE(head->bodyRender->enabled());

    // The next life: alive again, the rebuilt joints hold the authored pose.
    r.zombie->OnInits();
    Run(0.5f);
    for (ZombieBody* p : r.skin->bodyList) {
        if (!p->join2d) continue;
        EXPECT_LT(AnchorGap(*p->cloneJoin).Length(), 0.02f) << p->node().name();
    }
    EXPECT_NEAR(head->node().position().y, 1.2f, 1e-3f);
}
