/*
 * Builds zombies and their effects from the default template registry and checks what comes out:
 * components, part classes, joints, collision layers, the fall of corpses and the names in the
 * pool table. The fixture loads sprites and registers templates once, then gives each test a new
 * scene, reset time and layers, and a loaded pool table. Build hands back a node as the registry
 * made it, while Spawn also places and activates it, and Step then runs the physics world in fixed
 * steps. Tests of structure mostly need Build alone; tests of falling, rays or limb props need a
 * spawned zombie.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemy/ZombieLayers.h"
#include "game/enemy/body/DogHead.h"
#include "game/enemy/body/FakeCalf.h"
#include "game/enemy/body/HumanCalf.h"
#include "game/enemy/body/RandomBlood.h"
#include "game/enemy/body/ZombieBodyHuman.h"
#include "game/enemy/zombie/Vomit.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieAttack.h"
#include "game/enemy/zombie/ZombieHealth.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieHumanSkin.h"
#include "game/enemy/zombie/ZombieMove.h"
#include "game/enemy/zombie/ZombieTankSkin.h"
#include "game/enemy/zombie/ZombieVomit.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/framework/GameManager.h"
#include "game/framework/PoolManager.h"
#include "game/prefabs/EffectPrefabs.h"
#include "game/prefabs/ZombiePrefabs.h"
#include "support/TreeWalk.h"

namespace ll {
namespace {

// The kinds whose limbs carry HumanCalf props. Zombie_Dog is left out because its limbs are plain
// ZombieBody parts, so a count of human limbs would not hold for it.
const char* const HUMANS[] = {"Zombie_Normal", "Zombie_Run", "Zombie_Tank", "Zombie_Vomit"};
const char* const ZOMBIES[] = {"Zombie_Normal", "Zombie_Run", "Zombie_Tank", "Zombie_Vomit", "Zombie_Dog"};
const std::string CONTENT = ll::SourceContentDir();

class ZombiePrefabTest : public ::testing::Test {
  protected:
    // gtest runs this once, before the first test of the suite. Sprites and templates sit in
    // process-wide registries, so they outlast the scene each test creates and need no reloading.
    static void SetUpTestSuite() {
        SpriteLibrary::Default().LoadFolder(CONTENT + "/sprites");
        // Parts take their limb props from the pools by kind, through the default registry.
        RegisterZombieTemplates(TemplateRegistry::Default());
        RegisterEffectTemplates(TemplateRegistry::Default());
    }
    void SetUp() override {
        Time::Reset();
        // Layer rules are global rather than part of the scene. They are reset here and again in
        // TearDown, so a matrix set up by one test cannot decide the result of the next.
        Physics2D::ResetLayers();
        // The manager node goes in before PoolManager::Instance() is read, because the load below
        // uses that instance without a null check.
        scene.CreateNode("GameManager")->AddComponent<GameManager>();
        std::vector<std::string> errors;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-loaded pool table.
        ASSERT_TRUE(PoolManager::Instance()->poolAsset.Load(CONTENT + "/data/pools.json", errors));
    }
    void TearDown() override { Physics2D::ResetLayers(); }

    Node* Build(const char* name) { return TemplateRegistry::Default().Build(scene, name); }
    // The position is set before activation, so hooks that run on activation already see the final
    // place. A null from Build is passed on for the caller to assert on.
    Node* Spawn(const char* name, Vec2 at) {
        Node* n = Build(name);
        if (!n) return nullptr;
        n->SetPosition(at);
        n->SetActive(true);
        return n;
    }
    // Runs whole fixed steps until at least `seconds` are covered, so the last may overshoot: with
    // a step of 0.03, asking for 0.1 takes four. The step must be above zero or the loop would not
    // end.
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += Time::fixedDeltaTime) world->FixedStep();
    }

    Scene scene;
    // Initialised from `scene`, so it has to stay declared after it: members are initialised in
    // declaration order.
    PhysicsWorld* world = &PhysicsWorld::Of(scene);
};

using test::Descendants;

// ---------------------------------------------------------------- structure

TEST_F(ZombiePrefabTest, EveryKindBuildsInactiveWithEverySpriteAndItsComponentsInOrder) {
    // One row per kind with the exact classes expected. The type_info references stay valid
    // because typeid objects live for the whole program.
    struct Kind {
        const char* name;
        const std::type_info& root;
        const std::type_info& attack;
        const std::type_info& look;
    };
    // Tank differs from Normal and Run only in its skin, Vomit in its root and attack, and Dog
    // uses the base class for all three.
    const Kind kinds[] = {
        {"Zombie_Normal", typeid(ZombieHuman), typeid(ZombieHumanAttack), typeid(ZombieHumanSkin)},
        {"Zombie_Run", typeid(ZombieHuman), typeid(ZombieHumanAttack), typeid(ZombieHumanSkin)},
        {"Zombie_Tank", typeid(ZombieHuman), typeid(ZombieHumanAttack), typeid(ZombieTankSkin)},
        {"Zombie_Vomit", typeid(ZombieVomit), typeid(ZombieVomitAttack), typeid(ZombieHumanSkin)},
        {"Zombie_Dog", typeid(Zombie), typeid(ZombieAttack), typeid(ZombieSkin)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Node* root = Build(k.name);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->activeSelf()) << "hooks must first run at spawn";
        for (Node* n : Descendants(root))
            if (auto* r = n->GetComponent<SpriteRenderer>()) {
                EXPECT_NE(r->sprite, nullptr) << n->name();
            }
        auto* zombie = root->GetComponent<Zombie>();
        ASSERT_NE(zombie, nullptr);
        // typeid of the dereferenced pointer gives the object's real class. GetComponent<Zombie>
        // alone would also accept a derived class where the plain one is wanted, or the reverse.
        EXPECT_EQ(typeid(*zombie), k.root);
        // The size is asserted first because the next checks index the list. They also fix its
        // order: move, health, attack, look.
        ASSERT_EQ(zombie->componentList.size(), 4u);
        EXPECT_EQ(typeid(*zombie->componentList[0]), typeid(ZombieMove));
        EXPECT_EQ(typeid(*zombie->componentList[1]), typeid(ZombieHealth));
        EXPECT_EQ(typeid(*zombie->componentList[2]), k.attack);
        EXPECT_EQ(typeid(*zombie->componentList[3]), k.look);
        EXPECT_NE(zombie->anim, nullptr);
        EXPECT_NE(zombie->anim->controller(), nullptr) << "its animator controller loads";
        auto* attack = zombie->GetCom<ZombieAttack>();
        EXPECT_NE(attack->attackPos, nullptr);
        EXPECT_NE(attack->playerLayer, 0u);
        // The casts choose the extra checks by class instead of by name. The dog's plain
        // ZombieAttack gives null here, so it is not asked for a hand position.
        if (auto* human = dynamic_cast<ZombieHumanAttack*>(attack)) {
            EXPECT_NE(human->handAttackPos, nullptr);
        }
        if (auto* vomit = dynamic_cast<ZombieVomit*>(zombie)) {
            ASSERT_NE(vomit->attack, nullptr);
            EXPECT_NE(vomit->attack->mounthPos, nullptr);
        }
    }
}

// The part class, type and damage rate that the authoring steps give each named node.
TEST_F(ZombiePrefabTest, AuthoringStepsGiveEveryNamedPartItsClassAndRate) {
    // `path` is relative to the zombie's root, and `human` is the class expected on the four human
    // kinds. The dog shares paths, types and rates but not classes, so its class is worked out in
    // the loop.
    struct Part {
        const char* path;
        const std::type_info& human;
        BodyType type;
        float rate;
    };
    // Class and type are separate: NeckRb is a HumanChest by class yet a Head by type, and so
    // takes the head's rate of 2.0. Paired limbs are sampled on one side only.
    const Part parts[] = {
        {"HipRb", typeid(HumanChest), BodyType::Chest, 1.0f},
        {"HipRb/ChestRb", typeid(HumanChest), BodyType::Chest, 1.0f},
        {"HipRb/ChestRb/NeckRb", typeid(HumanChest), BodyType::Head, 2.0f},
        {"HipRb/ChestRb/NeckRb/HeadRb", typeid(HumanHead), BodyType::Head, 2.0f},
        {"HipRb/ChestRb/LeftArmRb", typeid(HumanArm), BodyType::Arm, 0.5f},
        {"HipRb/ChestRb/RightArmRb/ForearmRb", typeid(HumanForearm), BodyType::Forearm, 0.5f},
        {"HipRb/LeftThighRb", typeid(HumanThigh), BodyType::Thigh, 0.5f},
        {"HipRb/RightThighRb/CalfRb", typeid(HumanCalf), BodyType::Calf, 0.5f},
    };
    for (const char* name : ZOMBIES) {
        SCOPED_TRACE(name);
        Node* root = Build(name);
        auto* skin = root->GetComponent<ZombieSkin>();
        ASSERT_NE(skin, nullptr);
        const bool dog = std::string(name) == "Zombie_Dog";
        for (const Part& p : parts) {
            SCOPED_TRACE(p.path);
            Node* n = root->Find(p.path);
            ASSERT_NE(n, nullptr);
            auto* body = n->GetComponent<ZombieBody>();
            ASSERT_NE(body, nullptr);
            // For the dog only HeadRb is a DogHead. NeckRb also has type Head, so the type alone
            // would pick the wrong class for it; the test on the path's ending tells the two
            // apart.
            EXPECT_EQ(typeid(*body),
                      dog ? (p.type == BodyType::Head && std::string(p.path).ends_with("HeadRb")
                                 ? typeid(DogHead)
                                 : typeid(ZombieBody))
                          : p.human);
            EXPECT_EQ(body->bodyType, p.type);
            EXPECT_FLOAT_EQ(body->dameRate, p.rate);
            EXPECT_EQ(n->layer(), ZombieBodyLayer());
            // The skin's list is how the other tests reach the parts to kill them. A part missing
            // from it would stay alive while the rest of the body falls.
            EXPECT_NE(std::find(skin->bodyList.begin(), skin->bodyList.end(), body), skin->bodyList.end());
        }
        // Overlays, clothes, hands, feet, eyes and mouths are never parts.
        for (Node* n : Descendants(root))
            for (const char* word : {"Blood", "Wear", "Hand", "Foot", "Eyes", "Mouth"})
                if (n->name().find(word) != std::string::npos) {
                    // The words match anywhere in a name and with exact case, so a node called
                    // LeftHand would be caught by "Hand".
                    EXPECT_EQ(n->GetComponent<ZombieBody>(), nullptr) << n->name();
                }
        // Only renderers of nodes named "Blood..." are overlays.
        EXPECT_FALSE(skin->bloodList.empty());
        // The name must equal "Blood" in full here; a prefix is not enough. The emptiness check
        // above is needed because this loop would pass on an empty list.
        for (SpriteRenderer* r : skin->bloodList) EXPECT_EQ(r->node().name(), "Blood");
    }
}

// Walks every node below the root, skips those without a ZombieBody, and checks that the parts
// form one tree of hinges with the hip as its only part without a joint.
TEST_F(ZombiePrefabTest, JointsHingeEachPartToItsParentPartWithLimitsAndFiniteBreakLimits) {
    for (const char* name : ZOMBIES) {
        SCOPED_TRACE(name);
        Node* root = Build(name);
        for (Node* n : Descendants(root)) {
            auto* body = n->GetComponent<ZombieBody>();
            if (!body) continue;
            SCOPED_TRACE(n->name());
            if (n->name() == "HipRb") {
                // The ragdoll hangs from the hip: a joint to the root would pin the corpse.
                EXPECT_EQ(n->GetComponent<HingeJoint2D>(), nullptr);
                continue;
            }
            HingeJoint2D* joint = body->join2d;
            ASSERT_NE(joint, nullptr);
            EXPECT_FALSE(joint->enabled()) << "the authored joint is only the live joint's template";
            // The joint must lead to the direct parent's body, and the next check wants that body
            // to be a part as well. Together they keep the chain of hinges from reaching past the
            // hip to the root.
            EXPECT_EQ(joint->connectedBody(), n->parent()->GetComponent<Rigidbody2D>());
            EXPECT_NE(joint->connectedBody()->GetNode()->GetComponent<ZombieBody>(), nullptr);
            EXPECT_TRUE(joint->useLimits);
            EXPECT_LT(joint->lowerAngle, joint->upperAngle);
            // An infinite limit would make a joint that no force can break. A limit of zero or
            // less would leave it no strength to hold the limb.
            EXPECT_TRUE(std::isfinite(joint->breakForce) && joint->breakForce > 0);
            EXPECT_TRUE(std::isfinite(joint->breakTorque) && joint->breakTorque > 0);
            // A kinematic body is not moved by gravity or contacts, so the authored parts do not
            // fall by themselves. The mass still has to be positive for the time when death turns
            // them loose.
            EXPECT_EQ(n->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
            EXPECT_GT(n->GetComponent<Rigidbody2D>()->mass(), 0.f);
        }
    }
}

// The strip is a child of the root but has a static Rigidbody2D of its own, which keeps its
// collider from counting as part of the root's body. Root and strip also sit on different layers,
// so the matrix can treat them apart.
TEST_F(ZombiePrefabTest, OwnGroundStripIsTaggedGroundAndIsNotPartOfTheRootBody) {
    for (const char* name : ZOMBIES) {
        SCOPED_TRACE(name);
        Node* root = Build(name);
        auto* health = root->GetComponent<ZombieHealth>();
        ASSERT_NE(health, nullptr);
        ASSERT_NE(health->ground, nullptr);
        Node& g = health->ground->node();
        EXPECT_EQ(g.parent(), root);
        EXPECT_EQ(g.tag(), "Ground");
        EXPECT_EQ(g.layer(), GroundLayer());
        ASSERT_NE(g.GetComponent<Rigidbody2D>(), nullptr);
        EXPECT_EQ(g.GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static);
        EXPECT_FALSE(health->bodyList.empty());
        EXPECT_EQ(root->layer(), ZombieRootLayer());
    }
}

// ---------------------------------------------------------------- layers

TEST_F(ZombiePrefabTest, CollisionMatrixKeepsCorpsesOnGroundAndLivingPartsApart) {
    SetupZombieLayers();
    SetupZombieLayers();  // idempotent
    const int body = ZombieBodyLayer(), dead = ZombieDeadBodyLayer(), root = ZombieRootLayer(),
              ground = GroundLayer(), playerGround = Physics2D::NameToLayer("PlayerGround"),
              player = Physics2D::NameToLayer("Player");
    // One check covers all six indices: if the smallest is not negative, every name was found. A
    // negative index would also make the shift at the end of the test undefined.
    ASSERT_GE(std::min({body, dead, root, ground, playerGround, player}), 0);
    struct Pair {
        int a, b;
        bool collide;
    };
    // Among the zombie layers only dead bodies meet the ground; living parts and roots pass
    // through it. Living parts still meet the player and layer 0, so they can be touched while the
    // strips leave them alone.
    const Pair pairs[] = {
        {dead, ground, true},
        {dead, dead, false},
        {dead, body, false},
        {body, body, false},
        {body, ground, false},
        {root, body, false},
        {root, ground, false},
        {root, 0, false},
        {playerGround, player, true},
        {playerGround, dead, false},
        {body, player, true},
        {body, 0, true},
        {dead, 0, true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(Physics2D::LayerToName(p.a) + " x " + Physics2D::LayerToName(p.b));
        EXPECT_EQ(Physics2D::GetLayerCollision(p.a, p.b), p.collide);
        // Asked in both orders, since a rule written for one half of the matrix only would give an
        // answer that depends on which collider comes first.
        EXPECT_EQ(Physics2D::GetLayerCollision(p.b, p.a), p.collide);
    }
    // The mask has exactly one bit. If the body layer were 9 it would be 512, and a part moved to
    // the dead layer would drop out of it.
    EXPECT_EQ(LivingPartMask(), 1u << body);
}

// Fires the same ray before and after death. What changes in between is OnDead, which moves each
// part to the dead-body layer, outside the mask.
TEST_F(ZombiePrefabTest, ShotsMaskedToLivingPartsHitALivingZombieAndMissItsCorpse) {
    Node* zombie = Spawn("Zombie_Normal", {0, 0});
    ASSERT_NE(zombie, nullptr);
    Step(0.1f);
    // Starts at x -5 and runs 10 units to the right at height 1.3, so it ends at x 5 and crosses
    // the zombie standing at x 0.
    RaycastHit2D hit = Physics2D::Raycast({-5, 1.3f}, {1, 0}, 10, LivingPartMask());
    ASSERT_TRUE(hit);
    EXPECT_NE(hit.collider->GetNode()->GetComponent<ZombieBody>(), nullptr);
    EXPECT_TRUE(hit.collider->node().IsChildOf(zombie));
    for (ZombieBody* part : zombie->GetComponent<ZombieSkin>()->GetBodyList()) part->OnDead();
    Step(0.1f);
    EXPECT_FALSE(Physics2D::Raycast({-5, 1.3f}, {1, 0}, 10, LivingPartMask()));
}

// A corpse falls on its own strip and lies there whole: no joint gives way to
// gravity or the landing, and nothing sinks through the strip.
TEST_F(ZombiePrefabTest, EveryCorpseSettlesOnItsOwnGroundWithItsJointsWhole) {
    float x = 0;
    for (const char* name : ZOMBIES) {
        SCOPED_TRACE(name);
        Node* zombie = Spawn(name, {x, 0});
        // Twelve units between zombies put the fifth at x 48, so each corpse falls clear of its
        // neighbours' strips.
        x += 12;
        ASSERT_NE(zombie, nullptr);
        Step(0.1f);
        // The strip hangs under the root, so pinning the root keeps the ground in place while the
        // parts fall on it.
        zombie->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        auto parts = zombie->GetComponent<ZombieSkin>()->GetBodyList();
        for (ZombieBody* part : parts) part->OnDead();
        Step(4.0f);
        for (ZombieBody* part : parts) {
            SCOPED_TRACE(part->node().name());
            EXPECT_EQ(part->node().layer(), ZombieDeadBodyLayer());
            // The hip has no authored joint and is skipped. For the others join2d is only the
            // disabled template, and cloneJoin is the live joint whose breaking counts.
            if (part->join2d) {
                ASSERT_NE(part->cloneJoin, nullptr) << "live joint missing";
                EXPECT_FALSE(part->cloneJoin->broken());
            }
            // The strip lies about 0.1 below the root, so a part resting on it is near -0.1 and
            // the bound leaves some 0.15 for size and settling. A part that slipped through would
            // keep falling far past it.
            EXPECT_GT(part->node().position().y, -0.25f) << "fell through its ground";
            EXPECT_LT(part->node().position().y, 0.9f) << "still standing";
        }
    }
}

// Two zombies, one's strip cutting through the other's body: each one's corpse
// and torn limbs meet its own strip only, while anything of no zombie (the
// road's ground, a thrown bomb) meets every strip the layers allow.
TEST_F(ZombiePrefabTest, ZombiesMeetOnlyTheirOwnStripsAndAStripIsSolidOnlyWhenNeeded) {
    Node* a = Spawn("Zombie_Normal", {0, 0});
    Node* b = Spawn("Zombie_Normal", {0.3f, 1.0f});  // its strip at y 0.9, through a's chest
    ASSERT_TRUE(a && b);
    Step(0.1f);
    Collider2D* groundA = a->GetComponent<ZombieHealth>()->ground;
    Collider2D* groundB = b->GetComponent<ZombieHealth>()->ground;
    auto partsA = a->GetComponent<ZombieSkin>()->GetBodyList();
    auto* calfA = a->FindDeep("CalfRb") ? a->FindDeep("CalfRb")->GetComponent<HumanCalf>() : nullptr;
    ASSERT_NE(calfA, nullptr);
    // The prop exists from the spawn on, though it is still inactive. That is enough to ask the
    // world about its collider without tearing the calf off.
    ASSERT_NE(calfA->cachedFake, nullptr);
    Collider2D* propA = calfA->cachedFake->GetComponent<Collider2D>();
    Node* road = scene.CreateNode("Road");
    road->SetLayer(GroundLayer());
    road->SetPosition({0, -5});
    auto* roadCol = road->AddComponent<BoxCollider2D>();
    roadCol->size = {40, 1};
    roadCol->Refresh();
    // The map's road belongs to no zombie: kept from their parts up front, not
    // by an ignore each part records when it first lands there.
    Node* mapRoad = scene.CreateNode("MapRoad");
    mapRoad->SetLayer(GroundLayer());
    mapRoad->SetPosition({0, -8});
    auto* mapRoadCol = mapRoad->AddComponent<BoxCollider2D>();
    mapRoadCol->size = {40, 1};
    // Both roads share layer and size, so the group explains the difference in the table: a's
    // chest meets roadCol but not mapRoadCol. The thrown collider, which is given no group, still
    // meets mapRoadCol.
    mapRoadCol->SetCollisionGroup(NO_ZOMBIE_GROUND_GROUP);
    mapRoadCol->Refresh();
    Node* thrown = scene.CreateNode("Thrown");
    auto* thrownCol = thrown->AddComponent<CircleCollider2D>();

    // Only a dies. Its parts have to be on the dead layer before the pairs are asked, because a
    // living part meets no ground at all and the rows for the own strip and the road would fail.
    for (ZombieBody* part : partsA) part->OnDead();
    Collider2D* chestA = partsA.front()->col2d;
    struct Pair {
        const char* name;
        Collider2D *x, *y;
        bool meet;
    };
    // Every row is asked both ways below. Each false row for a strip has a matching true one, so a
    // rule that simply switched strips off would not pass.
    const Pair pairs[] = {
        {"corpse part x own strip", chestA, groundA, true},
        {"corpse part x other strip", chestA, groundB, false},
        {"torn limb x own strip", propA, groundA, true},
        {"torn limb x other strip", propA, groundB, false},
        {"corpse part x road", chestA, roadCol, true},
        {"corpse part x map road", chestA, mapRoadCol, false},
        {"torn limb x map road", propA, mapRoadCol, false},
        {"bomb x map road", thrownCol, mapRoadCol, true},
        {"bomb x strip", thrownCol, groundB, true},
        {"strip x strip", groundA, groundB, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(world->ShouldCollide(*p.x, *p.y), p.meet);
        EXPECT_EQ(world->ShouldCollide(*p.y, *p.x), p.meet);
    }
    // What the spawner asks of the zombies on the road holds without a record.
    a->GetComponent<ZombieSkin>()->IgnoreCollision(groundB, true);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*chestA, *groundB));

    a->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    // A corpse does meet this road, so it is removed before the fall. Only the two strips can then
    // stop a part, as the map road's group lets them through.
    scene.DestroyImmediate(road);
    Step(3.0f);
    for (ZombieBody* part : partsA) {
        // An inactive part takes no part in the fall, so its height would prove nothing.
        if (!part->node().activeInHierarchy()) continue;
        SCOPED_TRACE(part->node().name());
        // The other strip is at y 0.9, across a's chest. Parts that began above it can only be
        // below 0.9 now if they passed through it.
        EXPECT_LT(part->node().position().y, 0.9f) << "passed the other strip";
        EXPECT_GT(part->node().position().y, -0.25f) << "rests on its own";
    }

    // A new life: the strip holds nothing up until the zombie dies.
    Node* c = Spawn("Zombie_Run", {20, 0});
    auto* zombie = c->GetComponent<Zombie>();
    auto* health = c->GetComponent<ZombieHealth>();
    // Called by hand to begin a life. The strip must have no fixtures after it and gain them
    // through the death below, so both states are checked on one zombie.
    zombie->OnInits();
    EXPECT_FALSE(health->ground->HasFixtures());
    // One hit of a million is meant to exceed any health value, so the test does not depend on how
    // tough the kind is.
    health->TakeDame(1e6f, c->GetComponent<ZombieSkin>()->GetBodyList().front(), {});
    ASSERT_TRUE(zombie->isDead);
    EXPECT_TRUE(health->ground->HasFixtures());
}

// ---------------------------------------------------------------- pools and effects

TEST_F(ZombiePrefabTest, PoolTableLoadsAndEveryKindNamesARegisteredTemplate) {
    // Loaded into an asset of its own, apart from the fixture's, so that the error list can be
    // checked as well as the return value.
    PoolAsset asset;
    std::vector<std::string> errors;
    ASSERT_TRUE(asset.Load(CONTENT + "/data/pools.json", errors));
    EXPECT_TRUE(errors.empty());
    // The names must match the registered templates letter for letter, Cafl_Fake included, because
    // they are the keys used to build.
    const std::map<PoolType, std::string> expected = {
        {PoolType::Blood_Hit, "Blood_Hit"},
        {PoolType::Blood, "Blood"},
        {PoolType::Blood_Explosion, "Blood_Explosion"},
        {PoolType::Cafl_Fake, "Cafl_Fake"},
        {PoolType::Hand_fake, "Hand_fake"},
        {PoolType::Vomit, "Vomit"},
        {PoolType::Vomit_Impact, "Vomit_Impact"},
        {PoolType::Normal_zombie, "Zombie_Normal"},
        {PoolType::Dog_zombie, "Zombie_Dog"},
        {PoolType::Tank_zombie, "Zombie_Tank"},
        {PoolType::Run_zombie, "Zombie_Run"},
        {PoolType::Vomit_zombie, "Zombie_Vomit"},
    };
    for (auto& [kind, name] : expected) EXPECT_EQ(asset.GetPoolElement(kind), name);
    // The zombie and effect kinds name templates registered here; the weapons'
    // kinds are checked with the whole table when the game boots.
    for (auto& [kind, name] : expected) EXPECT_TRUE(TemplateRegistry::Default().Has(name)) << name;
    // The cast works only while both enums give a zombie kind the same number. Reordering either
    // one would make an enemy type fetch another kind's template, and this loop would fail.
    for (EnemyType t : {EnemyType::Normal, EnemyType::Dog, EnemyType::Tank, EnemyType::Run, EnemyType::Vomit})
        EXPECT_EQ(asset.GetPoolElement(static_cast<PoolType>(t)), ZombieTemplateName(t));
}

TEST_F(ZombiePrefabTest, EffectsCarryWhatTheirUsersNeed) {
    Node* decal = Spawn("Blood", {0, 0});
    ASSERT_NE(decal, nullptr);
    auto* blood = decal->GetComponent<RandomBlood>();
    ASSERT_NE(blood, nullptr);
    // With fewer than two sprites there would be nothing to choose between.
    EXPECT_GE(blood->spriteList.size(), 2u);
    ASSERT_FALSE(blood->spriteRendererList.empty());
    // Called before the sprites are read, so the loop checks what each renderer shows after a new
    // start and not just what was authored.
    blood->OnInits();
    for (SpriteRenderer* r : blood->spriteRendererList)
        EXPECT_NE(std::find(blood->spriteList.begin(), blood->spriteList.end(), r->sprite),
                  blood->spriteList.end());

    Node* glob = Spawn("Vomit", {0, 0});
    ASSERT_NE(glob, nullptr);
    ASSERT_NE(glob->GetComponent<Vomit>(), nullptr);
    EXPECT_GT(glob->GetComponent<Vomit>()->damage, 0);
    ASSERT_NE(glob->GetComponent<Collider2D>(), nullptr);
    EXPECT_TRUE(glob->GetComponent<Collider2D>()->isTrigger());
    // The living mask holds the body layer's bit alone, so the glob has to sit on that same layer.
    // On any other, the AND gives 0 and shots pass it by.
    EXPECT_NE(LivingPartMask() & (1u << glob->layer()), 0u) << "shots must meet the glob";

    for (const char* name : {"Blood_Hit", "Blood_Explosion", "Vomit_Impact"}) {
        SCOPED_TRACE(name);
        Node* n = Spawn(name, {0, 0});
        ASSERT_NE(n, nullptr);
        EXPECT_NE(n->GetComponent<PoolElement>(), nullptr);
    }
    for (const char* name : {"Cafl_Fake", "Hand_fake"}) {
        SCOPED_TRACE(name);
        // Built but not spawned, so cachedMass and the references must be in place without any
        // activation.
        Node* n = Build(name);
        auto* limb = n->GetComponent<FakeLimb>();
        ASSERT_NE(limb, nullptr);
        EXPECT_NE(limb->r2d, nullptr);
        EXPECT_NE(limb->col2d, nullptr);
        EXPECT_GT(limb->cachedMass, 0.f);
        EXPECT_NE(limb->bodyRender, nullptr);
        EXPECT_NE(limb->weafRender, nullptr);
        // On this layer a torn limb follows the corpse's rules: it meets the ground, ignores other
        // parts, and is missed by shots masked to living parts.
        EXPECT_EQ(n->layer(), ZombieDeadBodyLayer());
    }
}

// A live zombie's calves own their props from the first spawn on.
TEST_F(ZombiePrefabTest, SpawnedHumanGetsOneInactivePropPerLimb) {
    for (const char* name : HUMANS) {
        SCOPED_TRACE(name);
        Node* zombie = Spawn(name, {0, 0});
        ASSERT_NE(zombie, nullptr);
        int limbs = 0;
        for (Node* n : Descendants(zombie))
            if (auto* limb = n->GetComponent<HumanCalf>()) {
                ++limbs;
                ASSERT_NE(limb->cachedFake, nullptr) << n->name();
                // The prop waits switched off while the limb is still attached; an active one
                // would show a second limb.
                EXPECT_FALSE(limb->cachedFake->activeSelf());
                EXPECT_NE(limb->footRender, nullptr);
            }
        // The exact count catches both a limb that lost its class and an extra node that gained
        // it. Without it the loop would pass on a zombie with no limbs.
        EXPECT_EQ(limbs, 4);
    }
}

}  // namespace
}  // namespace ll
