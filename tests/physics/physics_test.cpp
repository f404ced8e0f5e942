/*
 * Runs the engine's 2D physics layer, which sits on Box2D, inside a real scene. A test builds
 * nodes with bodies, colliders and joints, advances whole frames of fixed length, and compares
 * poses, velocities, query answers and notification logs with values worked out by hand. Layer
 * names and layer collision rules are static state of Physics2D and outlive a scene, so the shared
 * fixture resets them around each of its tests. Tests that loop over cases destroy their nodes at
 * once at the end of a pass, so that the next pass meets only what it builds. The last test
 * manages its own scene, because it needs that scene to end halfway through.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace ll;

namespace {

// Length of one frame in seconds. Expected values are worked out from it: Steps(50) is one second
// of motion, so a body at 5 units per second has gone 5 units.
constexpr float DT = 0.02f;

// Logs every physics notification on its node as "<kind> <other node>".
struct Recorder : Component, JointBreakListener2D {
    std::vector<std::string> log;
    // A copy of the newest collision, overwritten by each hit, so a test can read it after the
    // callback has returned.
    Collision2D lastCollision;
    // Optional hook that runs inside the notification itself, which lets a test change the scene
    // while events are still being handed out.
    std::function<void(const std::string&)> onEvent;
    // The entry is logged before the hook runs, so the log already holds the event when the hook
    // starts changing things.
    void Note(std::string e) {
        log.push_back(e);
        if (onEvent) onEvent(e);
    }
    void OnTriggerEnter2D(Collider2D& o) override { Note("enter " + o.node().name()); }
    void OnTriggerExit2D(Collider2D& o) override { Note("exit " + o.node().name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastCollision = c;
        Note("hit " + c.collider->node().name());
    }
    void OnJointBreak2D(Joint2D& j) override { Note("break " + j.node().name()); }
    // Counts entries that begin with the prefix. rfind with position 0 can match only at the
    // start, so "hit" counts "hit ground" but not an entry with that word further along.
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // The reset comes first, so a derived fixture must call this before it sets its own layer
    // rules or they would be wiped.
    void SetUp() override {
        Time::Reset();
        Physics2D::ResetLayers();
    }
    // Runs while the scene member still exists: googletest calls TearDown before it destroys the
    // fixture object.
    void TearDown() override { Physics2D::ResetLayers(); }

    // Advances whole frames rather than the bare physics world, because tests also depend on
    // FixedUpdate calls and on scene.Destroy requests being carried out.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(DT);
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(scene); }

    // Makes a node with one body and one box collider. The position is in world space even under a
    // parent: the call with {10, 7} under a parent at {10, 5} puts the box at world {10, 7}.
    Node* Box(const char* name, Vec2 pos, Vec2 size, RigidbodyType2D type, Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent);
        n->SetPosition(pos);
        n->AddComponent<Rigidbody2D>()->SetBodyType(type);
        n->AddComponent<BoxCollider2D>()->size = size;
        // The size is a plain field, so writing it tells the collider nothing; Refresh makes the
        // shape take the new value.
        n->GetComponent<BoxCollider2D>()->Refresh();
        return n;
    }
    // A wide static strip whose top is at y = top.
    Node* Ground(float top = 0) {
        Node* g = scene.CreateNode("ground");
        // The strip is 1 thick and centred on its node, so its centre lies half a unit below the
        // top: top = -2 puts it at y = -2.5.
        g->SetPosition({0, top - 0.5f});
        // Spans x from -50 to 50, which has to cover every place a test drops something. It gets
        // no Rigidbody2D, so a collision with it reports a null rigidbody and it does not add to
        // the world's body count.
        g->AddComponent<BoxCollider2D>()->size = {100, 1};
        g->GetComponent<BoxCollider2D>()->Refresh();
        return g;
    }

    // Googletest makes a new fixture object for each test, so every test starts with an empty
    // scene.
    Scene scene;
};

// ---- a 12-part ragdoll ------------------------------------------------------

enum class Shape { Box, Circle, Capsule };
// One row of the ragdoll table below; BuildRagdoll turns it into a node with a body, a collider
// and, if it has a parent, a hinge.
struct PartDef {
    const char* name;
    // Null marks the part without a joint. Otherwise it must name a row that comes earlier in the
    // table.
    const char* parent;
    Vec2 pos;  // world, chest at the origin
    Shape shape;
    // A circle takes its diameter from x, while y still sets the height of the hinge: the head's
    // 0.4 gives radius 0.2 and an anchor 0.2 above its centre.
    Vec2 size;
    float lower, upper;  // hinge limits, degrees
};
// Parents come before their children because BuildRagdoll looks each parent up among the parts
// already made. The rows are laid out so that hinges fall where limbs meet: the left calf's top is
// at -1.48 + 0.25 = -1.23 and the thigh above it ends at -0.95 - 0.275 = -1.225.
const PartDef RAGDOLL[] = {
    {"chest", nullptr, {0, 0}, Shape::Box, {0.5f, 0.8f}, 0, 0},
    {"neck", "chest", {0, 0.5f}, Shape::Box, {0.15f, 0.2f}, -20, 20},
    {"head", "neck", {0, 0.8f}, Shape::Circle, {0.4f, 0.4f}, -30, 30},
    {"hip", "chest", {0, -0.55f}, Shape::Box, {0.45f, 0.3f}, -15, 15},
    {"armL", "chest", {-0.32f, 0.15f}, Shape::Capsule, {0.14f, 0.5f}, -100, 100},
    {"forearmL", "armL", {-0.32f, -0.33f}, Shape::Capsule, {0.12f, 0.45f}, 0, 130},
    {"armR", "chest", {0.32f, 0.15f}, Shape::Capsule, {0.14f, 0.5f}, -100, 100},
    {"forearmR", "armR", {0.32f, -0.33f}, Shape::Capsule, {0.12f, 0.45f}, 0, 130},
    {"thighL", "hip", {-0.12f, -0.95f}, Shape::Capsule, {0.18f, 0.55f}, -80, 60},
    {"calfL", "thighL", {-0.12f, -1.48f}, Shape::Capsule, {0.16f, 0.5f}, -130, 0},
    {"thighR", "hip", {0.12f, -0.95f}, Shape::Capsule, {0.18f, 0.55f}, -80, 60},
    {"calfR", "thighR", {0.12f, -1.48f}, Shape::Capsule, {0.16f, 0.5f}, -130, 0},
};

// Handles to a built ragdoll. The scene owns what they point to, and nothing here is cleared when
// a part is destroyed, so an entry must not be used after its part has gone.
struct Ragdoll {
    Node* root = nullptr;
    // Indexing with a name that is not in the table inserts a null entry instead of failing, so
    // names must match the table exactly.
    std::map<std::string, Node*> part;
    std::map<std::string, HingeJoint2D*> joint;  // the live joint on each part but the chest
    HingeJoint2D* headTemplate = nullptr;        // disabled copy of the head's joint settings
};

// Parts are nested like the game's: each under its parent part, each with its
// own body, collider and a hinge to the parent's body at the top of the part.
Ragdoll BuildRagdoll(Scene& scene, Vec2 at, int layer) {
    Ragdoll r;
    r.root = scene.CreateNode("zombie");
    // The root has no body of its own. It places the doll and gives one node whose destruction
    // takes every part with it.
    r.root->SetPosition(at);
    for (const PartDef& d : RAGDOLL) {
        // Relies on the table order: a parent not yet built would come back as null here and the
        // part would lose its place in the hierarchy.
        Node* parent = d.parent ? r.part[d.parent] : r.root;
        Node* n = scene.CreateNode(d.name, parent);
        n->SetLayer(layer);
        // Table positions are relative to the chest and not to the parent part, so a world
        // position is set even though the nodes are nested.
        n->SetPosition(at + d.pos);
        n->AddComponent<Rigidbody2D>();
        Collider2D* col = nullptr;
        switch (d.shape) {
            case Shape::Box:
                col = n->AddComponent<BoxCollider2D>();
                static_cast<BoxCollider2D*>(col)->size = d.size;
                break;
            case Shape::Circle:
                col = n->AddComponent<CircleCollider2D>();
                static_cast<CircleCollider2D*>(col)->radius = d.size.x * 0.5f;
                break;
            case Shape::Capsule:
                col = n->AddComponent<CapsuleCollider2D>();
                static_cast<CapsuleCollider2D*>(col)->size = d.size;
                break;
        }
        col->Refresh();
        r.part[d.name] = n;
        // The chest hangs from the root, which has no body to be hinged to, so it ends here
        // without a joint.
        if (!d.parent) continue;
        auto* j = n->AddComponent<HingeJoint2D>();
        // The anchor is in the part's own frame, at the middle of its top edge. A forearm 0.45
        // high is hinged 0.225 above its centre.
        j->anchor = {0, d.size.y * 0.5f};
        j->useLimits = true;
        j->lowerAngle = d.lower;
        j->upperAngle = d.upper;
        j->breakForce = 5000;
        // Only the chest has the body-less root as its parent and it was skipped above, so the
        // parent node always carries a Rigidbody2D here.
        j->SetConnectedBody(parent->GetComponent<Rigidbody2D>());
        // The anchor and the limits were written as plain fields after the component was added, so
        // the joint is built again from them.
        j->Rebuild();
        r.joint[d.name] = j;
    }
    Node* head = r.part["head"];
    // Makes the head the weak link, at 300 against 5000 elsewhere. This must come before the copy
    // below, so that joints made from the template break at the same force.
    r.joint["head"]->breakForce = 300;
    r.headTemplate = head->AddComponent<HingeJoint2D>();
    // Switched off before it receives real settings, so the head is held by one joint and not by
    // two.
    r.headTemplate->SetEnabled(false);
    r.headTemplate->CopySettingsFrom(*r.joint["head"]);
    return r;
}

// World-space offset between the two ends of a hinge, near zero while it holds. It works from the
// component's fields and the nodes' transforms, so it can also measure a broken joint, but the
// connected body must still exist.
Vec2 AnchorGap(const HingeJoint2D& j) {
    Vec2 own = j.node().TransformPoint(j.anchor);
    Vec2 other = j.connectedBody()->node().TransformPoint(j.connectedAnchor);
    return own - other;
}

class RagdollTest : public PhysicsTest {
  protected:
    // The base class resets the layers, so it has to run before the rule for layer 8 is set.
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics2D::SetLayerName(8, "Ragdoll");
        // Parts touch or overlap where they are joined: an arm's inner side at -0.32 + 0.07 =
        // -0.25 is exactly the chest's side. Contacts between them would work against the hinges,
        // so the layer ignores itself while still meeting the ground.
        Physics2D::SetLayerCollision(8, 8, false);
        // The calves end at -1.48 - 0.25 = -1.73, so the doll starts 0.27 above this ground.
        Ground(-2.0f);
        rig = BuildRagdoll(scene, {0, 0}, 8);
    }
    Ragdoll rig;
};

// Runs 8 seconds, then checks three things: hinges still closed, angles within limits, and every
// part at rest with its node matching its body.
TEST_F(RagdollTest, SettlesOnTheGroundWithJointsHeldAndLimitsRespected) {
    // It topples from standing and comes to rest within a few seconds.
    Steps(400);
    for (const PartDef& d : RAGDOLL) {
        // The chest has no entry in the joint map, and looking it up would add a null one.
        if (!d.parent) continue;
        HingeJoint2D* j = rig.joint[d.name];
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(j->HasJoint());
        EXPECT_FALSE(j->broken());
        EXPECT_LT(AnchorGap(*j).Length(), 0.03f);
        // Box2D lets limits slip by its angular slop (2 degrees).
        EXPECT_GE(j->jointAngle(), d.lower - 3);
        // The 3 degrees allow for the slop and one degree more: the neck, limited to -20 and 20,
        // passes between -23 and 23.
        EXPECT_LE(j->jointAngle(), d.upper + 3);
    }
    // Every part rests above the ground top and the pose written back matches the body.
    for (auto& [name, n] : rig.part) {
        SCOPED_TRACE(name);
        auto* rb = n->GetComponent<Rigidbody2D>();
        // Compares part centres with the ground top at -2, less 0.05 of slack. It catches a part
        // that has sunk through, not a slight penetration at its edge.
        EXPECT_GT(n->position().y, -2.05f);
        EXPECT_NEAR(n->position().x, rb->position().x, 1e-4f);
        EXPECT_NEAR(n->position().y, rb->position().y, 1e-4f);
        // Wrapping the difference makes angles a full turn apart count as equal, so a part that
        // has rolled over does not fail.
        EXPECT_NEAR(WrapAngle(n->rotation() - rb->rotation()), 0, 1e-2f);
        EXPECT_LT(rb->velocity().Length(), 0.2f);
    }
    EXPECT_FALSE(rig.headTemplate->HasJoint()) << "a disabled template must not constrain";
}

TEST_F(RagdollTest, ForceForOneStepOnTheHeadBreaksTheNeckAndARebuiltJointHolds) {
    Steps(50);
    Node* head = rig.part["head"];
    Node* neck = rig.part["neck"];
    // Added only after the first second, so the log starts empty just before the push.
    auto* listener = head->AddComponent<Recorder>();
    int onBreakCalls = 0;
    // By the time the callback runs the Box2D joint must already be gone, so a handler can safely
    // treat the part as loose.
    rig.joint["head"]->onBreak = [&](Joint2D& j) {
        ++onBreakCalls;
        EXPECT_FALSE(j.HasJoint());
    };

    // The push is about 4243 long (3000 along each axis). That is far over the head joint's 300
    // and still under the 5000 of the other joints, so just one joint should give way.
    head->GetComponent<Rigidbody2D>()->AddForce({3000, 3000});
    Steps(1);
    HingeJoint2D* live = rig.joint["head"];
    EXPECT_TRUE(live->broken());
    // A joint that breaks also disables its component, which is why bringing it back later takes
    // SetEnabled(true).
    EXPECT_FALSE(live->enabled());
    EXPECT_FALSE(live->HasJoint());
    EXPECT_EQ(onBreakCalls, 1);
    // The whole log is compared, so a second break notice or any other event in that step would
    // fail the test.
    EXPECT_EQ(listener->log, std::vector<std::string>{"break head"});
    EXPECT_TRUE(rig.joint["neck"]->HasJoint()) << "only the overloaded joint goes";
    Steps(10);
    EXPECT_GT(AnchorGap(*live).Length(), 1.0f) << "the head flies off";
    Steps(100);  // the jolted body settles

    // Put the head back on the neck and clone the template, as the game does.
    auto* headRb = head->GetComponent<Rigidbody2D>();
    auto* neckRb = neck->GetComponent<Rigidbody2D>();
    // The local offset 0.3 restores the built layout, where the head is at 0.8 and the neck at
    // 0.5, so the new joint starts with its ends together.
    headRb->Teleport(neck->TransformPoint({0, 0.3f}), neck->rotation());
    // Matching the neck's motion matters because the new joint would otherwise have to absorb the
    // difference in speed, and it breaks at only 300.
    headRb->SetVelocity(neckRb->velocity());
    headRb->SetAngularVelocity(neckRb->angularVelocity());
    auto* clone = head->AddComponent<HingeJoint2D>();
    clone->CopySettingsFrom(*rig.headTemplate);
    // The settings came from a disabled template, so the clone is switched on explicitly, and only
    // once it has them.
    clone->SetEnabled(true);
    ASSERT_TRUE(clone->HasJoint());
    EXPECT_EQ(clone->connectedBody(), neck->GetComponent<Rigidbody2D>());
    Steps(150);
    EXPECT_TRUE(clone->HasJoint());
    EXPECT_FALSE(clone->broken());
    EXPECT_LT(AnchorGap(*clone).Length(), 0.03f);
    // Counts breaks instead of comparing the log, since the flying head may have logged hits on
    // the ground in the meantime.
    EXPECT_EQ(listener->Count("break"), 1);

    // The broken component itself can be rebuilt the same way.
    clone->SetEnabled(false);
    live->CopySettingsFrom(*rig.headTemplate);
    live->SetEnabled(true);
    EXPECT_TRUE(live->HasJoint());
    // Enabling the joint again has to clear the broken flag as well as build a new Box2D joint.
    EXPECT_FALSE(live->broken());
    Steps(50);
    EXPECT_LT(AnchorGap(*live).Length(), 0.03f);
}

// Removes a subtree, then a single body component, then the whole doll, and checks after each that
// no joint or body is left over.
TEST_F(RagdollTest, DestroyingPartsFreesTheirBodiesAndJoints) {
    Steps(5);
    // Taken as a baseline so the check is on the difference. The disabled head template adds
    // nothing to it.
    size_t before = world().b2world().GetJointCount();
    // The arm's node takes its forearm with it: two bodies, two joints.
    scene.Destroy(rig.part["armL"]);
    // scene.Destroy only asks for the removal; the frame that follows carries it out.
    Steps(1);
    EXPECT_EQ(world().b2world().GetJointCount(), before - 2);
    // A joint whose connected body is destroyed stays unbuilt instead of pinning to the world.
    HingeJoint2D* calf = rig.joint["calfR"];
    // Only the body component goes. The thigh's node, its collider and the calf below it stay in
    // the scene.
    scene.Destroy(rig.part["thighR"]->GetComponent<Rigidbody2D>());
    Steps(1);
    EXPECT_FALSE(calf->HasJoint());
    // The reference must read as null and not keep pointing at the destroyed body.
    EXPECT_EQ(calf->connectedBody(), nullptr);
    // The thigh's collider lost its body and lives on as a static collider.
    EXPECT_TRUE(rig.part["thighR"]->GetComponent<Collider2D>()->HasFixtures());
    scene.Destroy(rig.root);
    Steps(1);
    EXPECT_EQ(world().b2world().GetJointCount(), 0);
    // The ground is still in the scene, but it is a collider without a Rigidbody2D and so does not
    // count.
    EXPECT_EQ(world().bodyCount(), 0u);
}

// ---- triggers ---------------------------------------------------------------

class TriggerTest : public PhysicsTest {
  protected:
    // A kinematic trigger box moved by its node, and a target collider.
    void SetUp() override {
        PhysicsTest::SetUp();
        // The blade waits at x = -3. Its right side is at -2.5 and a target at the origin starts
        // at -0.5, so nothing overlaps until a test moves it.
        trigger = Box("blade", {-3, 0}, {1, 1}, RigidbodyType2D::Kinematic);
        trigger->GetComponent<Collider2D>()->SetTrigger(true);
        bladeLog = trigger->AddComponent<Recorder>();
    }
    // Runs steps + 1 frames, since both ends are included. From -3 to 3 in 30 steps the blade
    // moves 0.2 a frame, well under its width of 1, so the overlap lasts many frames. The
    // multiplication comes first and is in float, so i / steps is never an integer division.
    void SweepBladeAcross(float from, float to, int steps) {
        for (int i = 0; i <= steps; ++i) {
            trigger->SetPosition({from + (to - from) * i / steps, 0});
            Steps(1);
        }
    }
    Node* trigger = nullptr;
    Recorder* bladeLog = nullptr;
};

// Box2D by itself makes no contact between two bodies unless one of them is dynamic, so these
// events are something the engine has to provide. Both sides must hear exactly one enter and one
// exit, however many frames the overlap lasts.
TEST_F(TriggerTest, EnterAndExitOnceBetweenNonDynamicBodies) {
    struct Case {
        const char* name;
        RigidbodyType2D type;
        // When set, the target gets a collider and no Rigidbody2D, and the type field is not used.
        bool bodyless;
    };
    for (Case c :
         {Case{"kinematic", RigidbodyType2D::Kinematic, false},
          Case{"static", RigidbodyType2D::Static, false}, Case{"bodyless", RigidbodyType2D::Static, true}}) {
        SCOPED_TRACE(c.name);
        Node* target;
        if (c.bodyless) {
            target = scene.CreateNode("zombie");
            target->AddComponent<BoxCollider2D>();
        } else {
            target = Box("zombie", {0, 0}, {1, 1}, c.type);
        }
        auto* targetLog = target->AddComponent<Recorder>();
        // The recorder belongs to the blade, which lives through all the cases, so entries of the
        // case before are dropped.
        bladeLog->log.clear();
        SweepBladeAcross(-3, 3, 30);
        EXPECT_EQ(bladeLog->log, (std::vector<std::string>{"enter zombie", "exit zombie"}));
        EXPECT_EQ(targetLog->log, (std::vector<std::string>{"enter blade", "exit blade"}));
        scene.DestroyImmediate(target);
    }
}

// Switching the trigger off happens between steps. The next step must then close the overlap with
// an exit, and switching it on again in the same place must count as a new entry.
TEST_F(TriggerTest, ATriggerSwitchedOffInsideGivesAnExitAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Node*)> off, on;
        // The blade's own view of the first two steps. With the whole node inactive its recorder
        // hears no exit, while the target hears one in both cases.
        std::vector<std::string> bladeHears;
    };
    const Case cases[] = {
        // The blade's node stays active, so its recorder hears the exit too.
        {"collider disabled",
         [](Node* n) { n->GetComponent<Collider2D>()->SetEnabled(false); },
         [](Node* n) { n->GetComponent<Collider2D>()->SetEnabled(true); },
         {"enter zombie", "exit zombie"}},
        {"node deactivated",
         [](Node* n) { n->SetActive(false); },
         [](Node* n) { n->SetActive(true); },
         {"enter zombie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* target = Box("zombie", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
        auto* targetLog = target->AddComponent<Recorder>();
        bladeLog->log.clear();
        trigger->SetPosition({0, 0});
        Steps(1);
        ASSERT_EQ(targetLog->log, std::vector<std::string>{"enter blade"});
        c.off(trigger);
        Steps(1);
        EXPECT_EQ(targetLog->log, (std::vector<std::string>{"enter blade", "exit blade"}));
        EXPECT_EQ(bladeLog->log, c.bladeHears);
        c.on(trigger);
        Steps(1);
        // The log is not cleared in between, so the total of 2 is the first entry plus the one
        // after switching on.
        EXPECT_EQ(targetLog->Count("enter"), 2) << "back inside: a fresh enter";
        trigger->SetPosition({-3, 0});
        Steps(1);
        EXPECT_EQ(targetLog->Count("exit"), 2);
        scene.DestroyImmediate(target);
    }
}

// Events of one step are handed out one after another, and an earlier handler may undo what a
// later event is about. The blade overlaps both a and b, and its first handler removes b before
// b's event is due.
TEST_F(TriggerTest, HandlersMayDespawnAndMoveOthersSafely) {
    Node* a = Box("a", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    Node* b = Box("b", {0, 0.2f}, {1, 1}, RigidbodyType2D::Kinematic);
    auto* aLog = a->AddComponent<Recorder>();
    auto* bLog = b->AddComponent<Recorder>();
    // The blade's first handler despawns b and moves a away: b must hear nothing.
    bladeLog->onEvent = [&](const std::string& e) {
        // The test relies on the pair with a being reported before the pair with b; the other way
        // round, "enter b" would reach the log first.
        if (e == "enter a") {
            b->SetActive(false);
            a->SetPosition({50, 0});
        }
    };
    trigger->SetPosition({0, 0});
    Steps(1);
    EXPECT_EQ(bladeLog->log, std::vector<std::string>{"enter a"});
    // Being moved away inside the handler does not cancel the event in progress: a is still told
    // of it, and the matching exit comes with the next step.
    EXPECT_EQ(aLog->log, std::vector<std::string>{"enter blade"});
    EXPECT_TRUE(bLog->log.empty());
    Steps(1);
    EXPECT_EQ(bladeLog->log, (std::vector<std::string>{"enter a", "exit a"}));
    EXPECT_TRUE(bLog->log.empty()) << "never entered, so no exit either";
}

TEST_F(TriggerTest, CompoundTriggerReportsToItsNodeAndItsBodyNode) {
    // The trigger sits on a child node of the body, as a weapon's hit box does.
    Node* weapon = scene.CreateNode("weapon");
    weapon->SetPosition({-3, 0});
    weapon->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    Node* hitBox = scene.CreateNode("hitbox", weapon);
    // The hit box sits 1 unit to the right of the weapon. With the weapon at -3 it is at -2, clear
    // of the target, and moving the weapon to -1 brings it to 0, right on the target.
    hitBox->SetLocalPosition({1, 0});
    hitBox->AddComponent<BoxCollider2D>()->SetTrigger(true);
    auto* weaponLog = weapon->AddComponent<Recorder>();
    auto* hitBoxLog = hitBox->AddComponent<Recorder>();
    // The hit box has no body of its own, so its collider attaches to the body on the node above.
    EXPECT_EQ(hitBox->GetComponent<Collider2D>()->attachedRigidbody(), weapon->GetComponent<Rigidbody2D>());
    Node* target = Box("zombie", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    (void)target;
    weapon->SetPosition({-1, 0});
    Steps(1);
    EXPECT_EQ(hitBoxLog->log, std::vector<std::string>{"enter zombie"});
    // The weapon node has no collider, yet as the owner of the body it hears the event too, once.
    EXPECT_EQ(weaponLog->log, std::vector<std::string>{"enter zombie"});
}

// ---- filtering --------------------------------------------------------------

TEST_F(PhysicsTest, IgnoredPairsPassThroughAndCollideAgainWhenLifted) {
    struct Case {
        const char* name;
        // The flag means "ignore this pair". The layer version passes !on, because
        // SetLayerCollision takes whether the layers do collide.
        std::function<void(Collider2D&, Collider2D&, bool)> ignore;
    };
    const Case cases[] = {
        {"pair", [](Collider2D& a, Collider2D& b, bool on) { Physics2D::IgnoreCollision(a, b, on); }},
        {"layers", [](Collider2D& a, Collider2D& b,
                      bool on) { Physics2D::SetLayerCollision(a.node().layer(), b.node().layer(), !on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* ground = Ground(0);
        ground->SetLayer(3);
        Node* box = Box("box", {0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
        box->SetLayer(4);
        auto* log = box->AddComponent<Recorder>();
        auto& boxCol = *box->GetComponent<Collider2D>();
        auto& groundCol = *ground->GetComponent<Collider2D>();

        c.ignore(boxCol, groundCol, true);
        Steps(60);
        // The ground is 1 thick with its top at 0, so a centre below -1 has passed its underside
        // and is not just sinking in.
        EXPECT_LT(box->position().y, -1.0f) << "fell through";
        EXPECT_EQ(log->Count("hit"), 0);

        c.ignore(boxCol, groundCol, false);
        box->GetComponent<Rigidbody2D>()->Teleport({0, 2}, 0);
        // The fall left the box with speed; without this the second drop would not start from rest
        // like the first.
        box->GetComponent<Rigidbody2D>()->SetVelocity({});
        Steps(60);
        // A box 1 high resting on a top at 0 has its centre at 0.5.
        EXPECT_NEAR(box->position().y, 0.5f, 0.05f) << "rests on the ground again";
        // One entry for the whole landing: a contact that lasts is not reported again on later
        // steps. It also shows that the first fall logged nothing.
        EXPECT_EQ(log->log, std::vector<std::string>{"hit ground"});
        scene.DestroyImmediate(box);
        scene.DestroyImmediate(ground);
    }
}

// The rows spell out the rule. Two different non-zero groups never collide (7 and 8). Group 0, or
// the same group on both, leaves the answer to the layers: 7 and 7 rest when the layers meet and
// fall when they do not.
TEST_F(PhysicsTest, CollisionGroupsKeepTwoOwnersApartAndLeaveTheRestToTheLayers) {
    struct Case {
        uint32_t box, ground;
        bool layersMeet;
        bool rests;
    };
    const Case cases[] = {
        {0, 0, true, true},  {7, 0, true, true},   {0, 7, true, true},   {7, 7, true, true},
        {7, 8, true, false}, {7, 7, false, false}, {0, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "groups " << c.box << "/" << c.ground << " layers "
                                        << (c.layersMeet ? "meet" : "apart"));
        // The layer rules outlive a pass, so each row starts from the defaults.
        Physics2D::ResetLayers();
        Node* ground = Ground(0);
        ground->SetLayer(3);
        Node* box = Box("box", {0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
        box->SetLayer(4);
        Physics2D::SetLayerCollision(3, 4, c.layersMeet);
        auto& boxCol = *box->GetComponent<Collider2D>();
        auto& groundCol = *ground->GetComponent<Collider2D>();
        boxCol.SetCollisionGroup(c.box);
        groundCol.SetCollisionGroup(c.ground);
        // The rule is asked for directly before any step, so a failure shows whether the decision
        // or the simulation is at fault.
        EXPECT_EQ(world().ShouldCollide(boxCol, groundCol), c.rests);
        Steps(60);
        if (c.rests) {
            EXPECT_NEAR(box->position().y, 0.5f, 0.05f);
        } else {
            EXPECT_LT(box->position().y, -1.0f);
        }
        scene.DestroyImmediate(box);
        scene.DestroyImmediate(ground);
    }
}

// Follows one pair through changes of group while the bodies already touch, and checks how groups
// and explicit ignores combine.
TEST_F(PhysicsTest, ACollisionGroupChangedLaterTakesEffectAndAnIgnoreCannotUndoIt) {
    Node* ground = Ground(0);
    Node* box = Box("box", {0, 1}, {1, 1}, RigidbodyType2D::Dynamic);
    auto& boxCol = *box->GetComponent<Collider2D>();
    auto& groundCol = *ground->GetComponent<Collider2D>();
    boxCol.SetCollisionGroup(1);
    groundCol.SetCollisionGroup(1);
    Steps(30);
    ASSERT_NEAR(box->position().y, 0.5f, 0.05f) << "one owner: resting";
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(boxCol, groundCol));

    // Two owners now: the contact already made goes at the next step.
    groundCol.SetCollisionGroup(2);
    // No ignore was recorded for this pair; the answer is true because the query takes the groups
    // into account as well.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(boxCol, groundCol));
    Physics2D::IgnoreCollision(boxCol, groundCol, false);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(boxCol, groundCol)) << "the groups still keep them apart";
    Steps(60);
    // The box was at rest on the ground, so the change must also set it falling and not only block
    // new contacts.
    EXPECT_LT(box->position().y, -1.0f);

    // An ignore made between two owners records nothing: once they share a
    // group again they meet.
    Physics2D::IgnoreCollision(boxCol, groundCol, true);
    groundCol.SetCollisionGroup(1);
    // Had the ignore made above been stored, this would be true now that the groups match again.
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(boxCol, groundCol));
    box->GetComponent<Rigidbody2D>()->Teleport({0, 1}, 0);
    box->GetComponent<Rigidbody2D>()->SetVelocity({});
    Steps(60);
    EXPECT_NEAR(box->position().y, 0.5f, 0.05f);
}

// Every collider of a crowd ignores a shared hub and its neighbours; freeing
// some, the hub among them, leaves exactly the other pairs in force.
TEST_F(PhysicsTest, FreeingCollidersAmongACrowdOfIgnoresKeepsEveryOtherPair) {
    // Large enough that freeing colliders moves many records about. The boxes stand 2 apart and
    // never touch, so only the bookkeeping is tested.
    constexpr int N = 300;
    std::vector<Node*> nodes;
    std::vector<Collider2D*> cols;
    for (int i = 0; i < N; ++i) {
        Node* n = scene.CreateNode("c" + std::to_string(i));
        n->SetPosition({static_cast<float>(i) * 2, 50});
        auto* c = n->AddComponent<BoxCollider2D>();
        c->Refresh();
        nodes.push_back(n);
        cols.push_back(c);
    }
    Node* hubNode = scene.CreateNode("hub");
    auto* hub = hubNode->AddComponent<BoxCollider2D>();
    // Pairs each collider with the ones 1 and 7 places on, wrapping at the end: 299 is paired with
    // 0 and 6. Seen from both sides, every collider has four such partners besides the hub.
    auto neighbours = [](int i) { return std::vector<int>{(i + 1) % N, (i + 7) % N}; };
    for (int i = 0; i < N; ++i) {
        Physics2D::IgnoreCollision(*cols[i], *hub, true);
        for (int j : neighbours(i)) Physics2D::IgnoreCollision(*cols[i], *cols[j], true);
    }
    // Frees every third collider, 100 of the 300. Their entries in the two vectors then dangle, so
    // later loops must skip those indexes.
    auto freed = [](int i) { return i % 3 == 0; };
    for (int i = 0; i < N; ++i)
        if (freed(i)) scene.DestroyImmediate(nodes[i]);
    for (int i = 0; i < N; ++i) {
        if (freed(i)) continue;
        SCOPED_TRACE(i);
        EXPECT_TRUE(Physics2D::GetIgnoreCollision(*cols[i], *hub));
        for (int j : neighbours(i)) {
            if (!freed(j)) {
                EXPECT_TRUE(Physics2D::GetIgnoreCollision(*cols[i], *cols[j]));
            }
        }
        // A pair 2 apart was never ignored, so it catches a record that has ended up on the wrong
        // collider.
        if (!freed((i + 2) % N)) {
            EXPECT_FALSE(Physics2D::GetIgnoreCollision(*cols[i], *cols[(i + 2) % N]));
        }
    }
    scene.DestroyImmediate(hubNode);
    // Newcomers reuse the freed slots and start with no ignores.
    Node* fresh = scene.CreateNode("fresh");
    auto* freshCol = fresh->AddComponent<BoxCollider2D>();
    for (int i = 0; i < N; ++i) {
        if (freed(i)) continue;
        // A collider created after the removals must not inherit the ignores of one that was
        // freed.
        EXPECT_FALSE(Physics2D::GetIgnoreCollision(*cols[i], *freshCol));
    }
    // Lifting one remaining pair still works after all the reshuffling.
    Physics2D::IgnoreCollision(*cols[1], *cols[2], false);
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(*cols[1], *cols[2]));
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*cols[1], *cols[8]));
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*cols[4], *cols[5]));
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*cols[4], *cols[11]));

    // And a solid pair behaves: a box ignoring the ground still falls through it.
    Node* ground = Ground(0);
    Node* box = Box("box", {-20, 2}, {1, 1}, RigidbodyType2D::Dynamic);
    Physics2D::IgnoreCollision(*box->GetComponent<Collider2D>(), *ground->GetComponent<Collider2D>(), true);
    // Frees another hundred colliders after the box and ground were paired, so that pair has to
    // survive the removals before the fall puts it to use.
    for (int i = 1; i < N; i += 3) scene.DestroyImmediate(nodes[i]);
    Steps(60);
    EXPECT_LT(box->position().y, -1.0f);
}

// Drops a ball and compares the collision as seen from each side: the normal and the relative
// velocity must be mirrored between the two.
TEST_F(PhysicsTest, CollisionEnterCarriesBothSidesContactAndVelocity) {
    Ground(0);
    // The collider is on a child of the body's node: both nodes hear it.
    Node* ball = scene.CreateNode("ball");
    ball->SetPosition({1, 1});
    ball->AddComponent<Rigidbody2D>();
    Node* shell = scene.CreateNode("shell", ball);
    shell->AddComponent<CircleCollider2D>()->radius = 0.25f;
    shell->GetComponent<Collider2D>()->Refresh();
    auto* ballLog = ball->AddComponent<Recorder>();
    auto* shellLog = shell->AddComponent<Recorder>();
    // Found by the name Ground() gives its node, so the two must stay the same.
    auto* groundLog = scene.FindNode("ground")->AddComponent<Recorder>();
    Steps(50);
    ASSERT_EQ(ballLog->log, std::vector<std::string>{"hit ground"});
    ASSERT_EQ(shellLog->log, std::vector<std::string>{"hit ground"});
    // The ground hears the name of the node holding the collider, "shell", and not that of the
    // body's node, "ball".
    ASSERT_EQ(groundLog->log, std::vector<std::string>{"hit shell"});
    const Collision2D& c = shellLog->lastCollision;
    EXPECT_EQ(c.thisCollider, shell->GetComponent<Collider2D>());
    EXPECT_EQ(c.thisRigidbody, ball->GetComponent<Rigidbody2D>());
    // The other side is the ground, which has no Rigidbody2D.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "from the ground towards the ball";
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].point.x, 1, 0.01f);
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
    // The velocity is that of the other side relative to this one: the ball moves down, so seen
    // from the ball the ground moves up.
    EXPECT_GT(c.relativeVelocity.y, 2.0f) << "the ground approaches the falling ball";
    EXPECT_NEAR(groundLog->lastCollision.normal.y, -1, 1e-3f);
    EXPECT_NEAR(groundLog->lastCollision.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
}

// ---- queries ----------------------------------------------------------------

TEST_F(PhysicsTest, RaycastAllIsSortedAndHonoursMasksAndTriggers) {
    // Created out of order; a trigger, a masked layer and a capsule of three fixtures.
    Box("far", {8, 0}, {1, 1}, RigidbodyType2D::Static);
    Box("near", {2, 0}, {1, 1}, RigidbodyType2D::Static);
    Node* capsule = scene.CreateNode("capsule");
    capsule->SetPosition({5, 0});
    auto* cap = capsule->AddComponent<CapsuleCollider2D>();
    cap->size = {0.5f, 2};
    cap->direction = CapsuleDirection2D::Horizontal;
    cap->Refresh();
    Box("sensor", {3, 0}, {1, 1}, RigidbodyType2D::Static)->GetComponent<Collider2D>()->SetTrigger(true);
    Box("other layer", {4, 0}, {0.5f, 0.5f}, RigidbodyType2D::Static)->SetLayer(5);
    Box("behind", {-2, 0}, {1, 1}, RigidbodyType2D::Static);

    auto names = [](const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->node().name());
        return out;
    };
    // All layers with bit 5 cleared, so that only the box on layer 5 is left out.
    const uint32_t notLayer5 = ALL_LAYERS & ~(1u << 5);
    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll({0, 0}, {1, 0}, 20, hits, notLayer5);
    // The capsule must appear once, although it is made of several fixtures. The sensor is missing
    // because a raycast leaves triggers out unless told otherwise.
    EXPECT_EQ(names(hits), (std::vector<std::string>{"near", "capsule", "far"}));
    ASSERT_EQ(hits.size(), 3u);
    // The face of "near" is at 2 - 0.5 = 1.5. Likewise the capsule begins at 5 - 1 = 4 and "far"
    // at 8 - 0.5 = 7.5.
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hits[2].point.x, 7.5f, 1e-4f);
    EXPECT_NEAR(hits[2].normal.x, -1, 1e-4f);
    // The fraction is the distance over the ray's length: 7.5 / 20 = 0.375.
    EXPECT_NEAR(hits[2].fraction, 7.5f / 20, 1e-5f);

    Physics2D::RaycastAll({0, 0}, {1, 0}, 20, hits, ALL_LAYERS, true);
    // With nothing filtered, the order follows the front faces: 1.5, 2.5, 3.75, 4 and 7.5. The box
    // behind the start is never hit.
    EXPECT_EQ(names(hits), (std::vector<std::string>{"near", "sensor", "other layer", "capsule", "far"}));
    // The same list is passed again; it must be refilled and not added to, or the earlier names
    // would show up in the comparison.
    Physics2D::RaycastAll({0, 0}, {1, 0}, 5, hits, notLayer5);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"near", "capsule"})) << "the length cuts";

    RaycastHit2D nearest = Physics2D::Raycast({10, 0}, {-1, 0}, 20);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest.collider->node().name(), "far");
    EXPECT_NEAR(nearest.distance, 1.5f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {1, 0}, 20));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 20)) << "no direction, no hit";
}

// Box2D's cast skips a shape that holds the ray's start; the queries report
// it first, at fraction 0 (a muzzle inside a body part hits that part).
TEST_F(PhysicsTest, RaysStartingInsideAColliderHitItFirst) {
    Box("holder", {0, 0}, {2, 2}, RigidbodyType2D::Static);
    Box("ahead", {3, 0}, {1, 1}, RigidbodyType2D::Static);
    Node* round = scene.CreateNode("round");
    // The circle covers x from -0.2 to 0.8, so like the holder it contains the origin, where the
    // rays start.
    round->SetPosition({0.3f, 0});
    round->AddComponent<CircleCollider2D>()->radius = 0.5f;
    Box("sensor", {0, 0}, {1, 1}, RigidbodyType2D::Static)->GetComponent<Collider2D>()->SetTrigger(true);
    Box("other layer", {0, 0}, {1, 1}, RigidbodyType2D::Static)->SetLayer(5);
    const uint32_t notLayer5 = ALL_LAYERS & ~(1u << 5);

    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10, notLayer5);
    ASSERT_TRUE(hit);
    // Both shapes are hit at fraction 0, so either may come first and the test accepts both.
    EXPECT_TRUE(hit.collider->node().name() == "holder" || hit.collider->node().name() == "round");
    EXPECT_EQ(hit.fraction, 0);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_NEAR(hit.point.x, 0, 1e-6f);
    // A start inside a shape has no surface to take a normal from, so the reversed ray direction
    // is reported.
    EXPECT_NEAR(hit.normal.x, -1, 1e-6f) << "facing back along the ray";

    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll({0, 0}, {1, 0}, 10, hits, notLayer5);
    ASSERT_EQ(hits.size(), 3u);
    std::vector<std::string> first{hits[0].collider->node().name(), hits[1].collider->node().name()};
    // The order of the two tied hits is not fixed, so their names are sorted before the
    // comparison.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"holder", "round"})) << "both holders, once each";
    EXPECT_EQ(hits[0].fraction, 0);
    EXPECT_EQ(hits[1].fraction, 0);
    EXPECT_EQ(hits[2].collider->node().name(), "ahead");

    Physics2D::RaycastAll({0, 0}, {1, 0}, 10, hits, ALL_LAYERS, true);
    // The three from before plus the trigger and the box on layer 5, which also contain the start.
    EXPECT_EQ(hits.size(), 5u) << "triggers and layers are chosen as for any hit";

    // Just outside: the ordinary cast, at the surface.
    hit = Physics2D::Raycast({-1.5f, 0}, {1, 0}, 10, notLayer5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->node().name(), "holder");
    // The holder's left face is at -1 and the ray starts at -1.5.
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
}

// Checks overlap queries just inside and just outside their reach, then the signed distance
// between two boxes, first apart and then overlapping.
TEST_F(PhysicsTest, OverlapQueriesAndColliderDistance) {
    Node* a = Box("a", {0, 0}, {1, 1}, RigidbodyType2D::Static);
    Node* b = Box("b", {3, 0}, {1, 1}, RigidbodyType2D::Static);
    Node* t = Box("t", {0, 3}, {1, 1}, RigidbodyType2D::Static);
    t->GetComponent<Collider2D>()->SetTrigger(true);
    b->SetLayer(2);

    // The circle reaches left to 0.9 - 0.5 = 0.4, past a's side at 0.5. The next one covers 1.6 to
    // 2.0 and falls in the gap before b starts at 2.5.
    EXPECT_EQ(Physics2D::OverlapCircle({0.9f, 0}, 0.5f), a->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapCircle({1.8f, 0}, 0.2f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 3}, 0.1f, ALL_LAYERS, false), nullptr) << "triggers left out";
    // Overlap queries include triggers by default, the opposite of the raycasts.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 3}, 0.1f), t->GetComponent<Collider2D>());
    std::vector<Collider2D*> all;
    // 3.2 wide around 1.5 covers x from -0.1 to 3.1, so it reaches into both boxes.
    Physics2D::OverlapBoxAll({1.5f, 0}, {3.2f, 0.5f}, 0, all);
    EXPECT_EQ(all.size(), 2u);
    Physics2D::OverlapBoxAll({1.5f, 0}, {3.2f, 0.5f}, 0, all, ~(1u << 2));
    EXPECT_EQ(all, std::vector<Collider2D*>{a->GetComponent<Collider2D>()});
    // A thin box turned 90 degrees reaches up to the trigger and not sideways to b.
    EXPECT_EQ(Physics2D::OverlapBox({0, 1.5f}, {3, 0.1f}, 90, 1u << 0, true), a->GetComponent<Collider2D>());

    ColliderDistance2D d =
        Physics2D::Distance(*a->GetComponent<Collider2D>(), *b->GetComponent<Collider2D>());
    ASSERT_TRUE(d.isValid);
    EXPECT_FALSE(d.isOverlapped);
    // The gap runs from a's side at 0.5 to b's side at 2.5.
    EXPECT_NEAR(d.distance, 2, 0.02f);  // Box2D keeps a thin skin on polygons
    EXPECT_NEAR(d.normal.x, 1, 1e-4f);
    EXPECT_NEAR(d.pointA.x, 0.5f, 0.02f);
    EXPECT_NEAR(d.pointB.x, 2.5f, 0.02f);

    b->SetPosition({0.8f, 0});
    // Moving the node does not move the body at once; the step passes the new position on before
    // the distance is asked for.
    Steps(1);
    d = a->GetComponent<Collider2D>()->Distance(*b->GetComponent<Collider2D>());
    EXPECT_TRUE(d.isOverlapped);
    // Overlap gives a negative distance: b's left side is at 0.8 - 0.5 = 0.3, which is 0.2 inside
    // a's right side at 0.5.
    EXPECT_NEAR(d.distance, -0.2f, 0.03f);
    EXPECT_NEAR(d.normal.x, 1, 1e-3f);
}

// ---- bodies -----------------------------------------------------------------

// Pushes from FixedUpdate, as game code does.
struct Pusher : Component {
    std::function<void(Rigidbody2D&)> push;
    // Runs the stored push once and then drops it, so the force acts in exactly one step. It is
    // cleared after the call because clearing it first would leave nothing to run.
    void FixedUpdate() override {
        if (push) push(*node().GetComponent<Rigidbody2D>());
        push = nullptr;
    }
};

// Pushes twin boxes in the same step, one with a force F and one with the impulse F·dt, and
// expects equal velocities. The closing part checks the absolute figures.
TEST_F(PhysicsTest, ForceForOneStepEqualsTheMatchingImpulse) {
    world().SetGravity({0, 0});
    struct Case {
        const char* name;
        std::function<void(Rigidbody2D&, ForceMode2D, float)> apply;  // scale: 1 for force, dt for impulse
    };
    const Case cases[] = {
        {"force",
         [](Rigidbody2D& rb, ForceMode2D m, float s) {
             rb.AddForce(Vec2{30, -10} * s, m);
         }},
        {"at position",
         [](Rigidbody2D& rb, ForceMode2D m, float s) {
             rb.AddForceAtPosition(Vec2{0, 40} * s, rb.position() + Vec2{0.5f, 0}, m);
         }},
        {"torque", [](Rigidbody2D& rb, ForceMode2D m, float s) { rb.AddTorque(5 * s, m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* a = Box("a", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
        Node* b = Box("b", {0, 5}, {1, 1}, RigidbodyType2D::Dynamic);
        auto* ra = a->GetComponent<Rigidbody2D>();
        auto* rbb = b->GetComponent<Rigidbody2D>();
        // Captures the case by reference, which holds because the push runs and is dropped within
        // this pass of the loop.
        a->AddComponent<Pusher>()->push = [&](Rigidbody2D& r) { c.apply(r, ForceMode2D::Force, 1); };
        b->AddComponent<Pusher>()->push = [&](Rigidbody2D& r) { c.apply(r, ForceMode2D::Impulse, DT); };
        Steps(1);
        // Makes sure the push did something; two boxes that both stayed still would pass the
        // comparisons below.
        EXPECT_GT(ra->velocity().Length() + std::fabs(ra->angularVelocity()), 0.1f);
        EXPECT_NEAR(ra->velocity().x, rbb->velocity().x, 1e-5f);
        EXPECT_NEAR(ra->velocity().y, rbb->velocity().y, 1e-5f);
        EXPECT_NEAR(ra->angularVelocity(), rbb->angularVelocity(), 1e-3f);
        Vec2 v = ra->velocity();
        Steps(3);
        EXPECT_NEAR(ra->velocity().x, v.x, 1e-5f) << "a push for one step, not a lasting force";
        scene.DestroyImmediate(a);
        scene.DestroyImmediate(b);
    }
    // The force mode's arithmetic: Δv = F·dt/m, and torque in degrees per second at the wrapper.
    Node* n = Box("n", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    auto* rb = n->GetComponent<Rigidbody2D>();
    rb->SetMass(2);
    n->AddComponent<Pusher>()->push = [](Rigidbody2D& r) {
        r.AddForce({100, 0});
        r.AddTorque(1);
    };
    Steps(1);
    // A force of 100 for 0.02 s on a mass of 2 gives 1 unit per second.
    EXPECT_NEAR(rb->velocity().x, 100 * DT / 2, 1e-4f);
    // Box2D turns in radians, so dt / inertia is converted to the degrees per second the wrapper
    // reports.
    EXPECT_NEAR(rb->angularVelocity(), DT / rb->inertia() * RAD2DEG, 1e-2f);
}

// Switches bodies from kinematic or static to dynamic and checks the velocity they start with,
// then goes through all the types with a hinge attached.
TEST_F(PhysicsTest, BodyTypeSwitchKeepsCollidersJointsAndVelocityRules) {
    world().SetGravity({0, -10});
    struct Case {
        const char* name;
        RigidbodyType2D from;
        // Runs while the body still has its first type, to give it the motion that the switch must
        // keep or forget.
        std::function<void(Node*, Rigidbody2D&)> before;
        Vec2 expectVelocity;
    };
    const Case cases[] = {
        {"kinematic moved by its node starts at rest",
         RigidbodyType2D::Kinematic,
         [this](Node* n, Rigidbody2D&) {
             for (int i = 1; i <= 5; ++i) {
                 // The node moves 0.3 a frame, as if at 15 units per second. That speed must not
                 // be left on the body when it turns dynamic.
                 n->SetPosition({0.3f * i, 0});
                 Steps(1);
             }
         },
         {0, 0}},
        {"kinematic given a velocity keeps it",
         RigidbodyType2D::Kinematic,
         [this](Node*, Rigidbody2D& rb) {
             rb.SetVelocity({2, 1});
             Steps(5);
         },
         {2, 1}},
        {"static starts at rest", RigidbodyType2D::Static, [this](Node*, Rigidbody2D&) { Steps(2); }, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Box("n", {0, 0}, {1, 1}, c.from);
        Node* anchorNode = Box("anchor", {0, 3}, {0.2f, 0.2f}, RigidbodyType2D::Static);
        auto* rb = n->GetComponent<Rigidbody2D>();
        auto* hinge = n->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(anchorNode->GetComponent<Rigidbody2D>());
        // The hinge would hold the body back, so it stays off until the free fall has been
        // measured.
        hinge->SetEnabled(false);  // measured free first
        c.before(n, *rb);
        EXPECT_NEAR(rb->velocity().x, c.from == RigidbodyType2D::Kinematic ? c.expectVelocity.x : 0, 1e-4f);
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        EXPECT_NEAR(rb->velocity().x, c.expectVelocity.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, c.expectVelocity.y, 1e-4f);
        Steps(1);
        // One step of gravity adds -10 * 0.02 = -0.2, so the case that starts at 1 must read 0.8.
        EXPECT_NEAR(rb->velocity().y, c.expectVelocity.y - 10 * DT, 1e-3f) << "falls from there";
        EXPECT_EQ(rb->attachedColliders().size(), 1u);
        EXPECT_GT(rb->mass(), 0.5f);
        hinge->SetEnabled(true);
        ASSERT_TRUE(hinge->HasJoint());
        for (auto t : {RigidbodyType2D::Kinematic, RigidbodyType2D::Static, RigidbodyType2D::Dynamic}) {
            rb->SetBodyType(t);
            // The joint has to last even when both of its bodies are static, as in the middle of
            // this loop.
            EXPECT_TRUE(hinge->HasJoint());
            EXPECT_EQ(rb->attachedColliders().size(), 1u);
        }
        scene.DestroyImmediate(n);
        scene.DestroyImmediate(anchorNode);
    }
    // Dynamic to static stops dead.
    Node* n = Box("n", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    auto* rb = n->GetComponent<Rigidbody2D>();
    Steps(10);
    rb->SetBodyType(RigidbodyType2D::Static);
    // The body was falling until now. Its place is noted after the switch, and ten more steps must
    // not change it at all.
    Vec2 p = n->position();
    Steps(10);
    EXPECT_EQ(rb->velocity(), Vec2{});
    EXPECT_EQ(n->position(), p);
}

// Covers both directions in which a pose travels: a simulated body writes to its node, and a node
// moved by code sends its body there, by a jump if dynamic and by a drive through the step if
// kinematic.
TEST_F(PhysicsTest, NodeAndBodyStayInStepBothWays) {
    world().SetGravity({0, 0});
    // Dynamic under a moved, turned and scaled parent: the body writes local poses.
    Node* parent = scene.CreateNode("parent");
    parent->SetPosition({10, 5});
    parent->SetRotation(90);
    parent->SetLocalScale({2, 2});
    Node* d = Box("dynamic", {10, 7}, {1, 1}, RigidbodyType2D::Dynamic, parent);
    auto* drb = d->GetComponent<Rigidbody2D>();
    // Drag would slow the turning; without it, 90 degrees per second for one second gives exactly
    // 90 degrees.
    drb->SetAngularDrag(0);
    drb->SetVelocity({1, 0});
    drb->SetAngularVelocity(90);
    Steps(50);
    EXPECT_NEAR(d->position().x, 11, 1e-3f);
    EXPECT_NEAR(d->position().y, 7, 1e-3f);
    EXPECT_NEAR(d->rotation(), 180, 1e-2f) << "90 from the parent, 90 turned";
    // In world space the child is (1, 2) from its parent. Turning that back by 90 degrees gives
    // (2, -1), and halving it for the scale gives (1, -0.5).
    EXPECT_NEAR(d->localPosition().x, 1, 1e-3f)
        << "(2, -1) world offset in the parent's turned, doubled frame";
    EXPECT_NEAR(d->localPosition().y, -0.5f, 1e-3f);
    EXPECT_NEAR(drb->velocity().x, 1, 1e-4f);

    // A dynamic node moved by code teleports its body and keeps its velocity.
    d->SetPosition({0, 0});
    Steps(1);
    // The body jumps to 0 first and then moves for one step at its old speed, which adds 0.02.
    EXPECT_NEAR(drb->position().x, 1 * DT, 1e-4f);
    EXPECT_NEAR(drb->velocity().x, 1, 1e-4f);

    // A kinematic node moved by code drives its body there over the step and
    // pushes a dynamic box in the way; its own velocity stays zero.
    Node* k = Box("kinematic", {-5, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    auto* krb = k->GetComponent<Rigidbody2D>();
    // Its left side is at -4 and the kinematic box's right side starts at -4.5, so at 0.1 a step
    // they meet about halfway through the loop.
    Node* pushed = Box("pushed", {-3.5f, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    for (int i = 1; i <= 10; ++i) {
        k->SetPositionAndRotation({-5 + 0.1f * i, 0}, 2.0f * i);
        Steps(1);
        EXPECT_NEAR(krb->position().x, -5 + 0.1f * i, 1e-4f);
        EXPECT_NEAR(krb->rotation(), 2.0f * i, 1e-2f);
        EXPECT_EQ(krb->velocity(), Vec2{});
    }
    EXPECT_GT(pushed->position().x, -3.4f);
    EXPECT_NEAR(k->position().x, -4, 1e-5f) << "the node keeps the pose it was given";

    // MovePosition reaches the target in one step; Teleport jumps at once.
    krb->MovePosition({0, 8});
    Steps(1);
    EXPECT_NEAR(k->position().y, 8, 1e-4f);
    EXPECT_EQ(krb->velocity(), Vec2{});
    krb->Teleport({20, 20}, 45);
    // No step comes between the two lines, so the teleport must be visible on the body straight
    // away.
    EXPECT_EQ(krb->position(), (Vec2{20, 20}));
    EXPECT_NEAR(krb->rotation(), 45, 1e-4f);
}

// A move queued on a body, or its type changed, must stick to that body while
// other bodies switching on and off or going away reorder the world's list.
TEST_F(PhysicsTest, QueuedMovesAndTypeChangesFollowTheirBodyThroughListChanges) {
    world().SetGravity({0, 0});
    std::vector<Node*> others;
    // Four bodies far to the left, away from the rest, whose only use is to be switched off, on or
    // destroyed.
    for (int i = 0; i < 4; ++i)
        others.push_back(Box("other", {-20.0f - 3 * i, 0}, {1, 1}, RigidbodyType2D::Dynamic));
    Node* mover = Box("mover", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    auto* mrb = mover->GetComponent<Rigidbody2D>();
    Node* turned = Box("turned", {5, 0}, {1, 1}, RigidbodyType2D::Static);
    auto* trb = turned->GetComponent<Rigidbody2D>();
    Node* pushed = Box("pushed", {6.15f, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    Steps(1);

    // Queued before the list changes below, and not carried out until the first step after them.
    mrb->MovePosition({0.5f, 0});
    mrb->MoveRotation(10);
    trb->SetBodyType(RigidbodyType2D::Kinematic);
    // Each of these changes the set of active bodies in a different way: node off, node destroyed,
    // body not simulated, and node on again.
    others[0]->SetActive(false);
    scene.DestroyImmediate(others[3]);
    others[1]->GetComponent<Rigidbody2D>()->SetSimulated(false);
    others[0]->SetActive(true);
    for (int i = 1; i <= 3; ++i) {
        // 0.2 a frame is 10 units per second. The right side reaches 5.7 in the first step while
        // the pushed box starts at 5.65, so they meet at once.
        turned->SetPosition({5 + 0.2f * i, 0});
        Steps(1);
    }
    EXPECT_NEAR(mrb->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(mrb->rotation(), 10, 1e-2f);
    EXPECT_EQ(mrb->velocity(), Vec2{}) << "driven there, its own velocity kept";
    EXPECT_NEAR(trb->position().x, 5.6f, 1e-4f);
    EXPECT_EQ(trb->velocity(), Vec2{}) << "now kinematic: driven to its node, not left with a velocity";
    EXPECT_GT(pushed->GetComponent<Rigidbody2D>()->velocity().x, 5) << "driven, so it shoves what it meets";
    trb->SetVelocity({1, 0});
    Steps(1);
    EXPECT_NEAR(turned->position().x, 5.6f + DT, 1e-4f) << "a kinematic body's own motion reaches its node";

    // Back to static: even a short node move is a jump, and a move queued on
    // the other body is read once, not again at the next step.
    trb->SetBodyType(RigidbodyType2D::Static);
    turned->SetPosition({6, 0});
    mrb->MovePosition({1, 0});
    Steps(1);
    // Compared exactly: a static body is placed at its node's position and not driven towards it.
    EXPECT_EQ(trb->position(), (Vec2{6, 0}));
    mover->SetPosition({3, 0});
    Steps(1);
    // The node now asks for 3. If the queued move to 1 were still remembered, the body would go
    // back there.
    EXPECT_NEAR(mrb->position().x, 3, 1e-4f) << "an old queued move is not replayed";
}

// Walks one body through automatic and explicit mass, damping, sleep and being taken out of the
// simulation; each part builds on the state the one before has left.
TEST_F(PhysicsTest, MassDragSleepAndSimulated) {
    Node* n = Box("n", {0, 0}, {2, 1}, RigidbodyType2D::Dynamic);
    auto* rb = n->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->mass(), 2, 1e-4f) << "automatic: area × density";
    float autoInertia = rb->inertia();
    rb->SetMass(6);
    EXPECT_NEAR(rb->mass(), 6, 1e-4f);
    // Inertia grows with mass for the same shape: from 2 to 6 is a factor of 3.
    EXPECT_NEAR(rb->inertia(), autoInertia * 3, 1e-4f);
    // A compound collider on a child node changes neither the explicit mass...
    Node* child = scene.CreateNode("child", n);
    child->SetLocalPosition({0, 1});
    child->AddComponent<CircleCollider2D>();
    EXPECT_EQ(child->GetComponent<Collider2D>()->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->mass(), 6, 1e-4f);
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    EXPECT_NEAR(rb->mass(), 6, 1e-4f) << "kept across a type switch";
    // ...while automatic mass counts it.
    rb->SetUseAutoMass(true);
    // The box's area of 2 plus the child circle's π · 0.5², about 2.785 in all.
    EXPECT_NEAR(rb->mass(), 2 + PI * 0.25f, 1e-3f);

    world().SetGravity({0, 0});
    rb->SetAngularDrag(2);
    rb->SetAngularVelocity(100);
    Steps(1);
    // 100 / (1 + 0.02 · 2) is about 96.15. Exponential decay would give a slightly different
    // figure.
    EXPECT_NEAR(rb->angularVelocity(), 100 / (1 + DT * 2), 1e-2f) << "angular drag is Box2D's damping";

    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Putting a Box2D body to sleep also clears its velocities.
    EXPECT_EQ(rb->angularVelocity(), 0);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());

    // Not simulated: no gravity, no contacts, not found by queries.
    world().SetGravity({0, -10});
    rb->SetSimulated(false);
    Vec2 at = n->position();
    Steps(10);
    EXPECT_EQ(n->position(), at);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
    rb->SetSimulated(true);
    // Queries must find the body as soon as it is simulated again, without waiting for a step.
    EXPECT_NE(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
}

// Checks how a collider gets its size and its body from the nodes above it, then which points
// belong to each kind of shape.
TEST_F(PhysicsTest, CollidersFollowScaleAndFindTheirBody) {
    // Scale is taken when the shape is built.
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalScale({2, 3});
    Node* n = scene.CreateNode("n", parent);
    auto* box = n->AddComponent<BoxCollider2D>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr) << "no body: a static body of its own";
    // The parent's scale makes the box 2 wide and 3 high, reaching to 1 and 1.5, so (0.9, 1.4) is
    // inside and x = 1.1 is not.
    EXPECT_TRUE(box->OverlapPoint({0.9f, 1.4f}));
    EXPECT_FALSE(box->OverlapPoint({1.1f, 0}));
    // A body added above later adopts it; removing the body hands it back.
    auto* rb = parent->AddComponent<Rigidbody2D>();
    // The new body takes the collider over at once, without a step. Giving it back below does need
    // one, since the removal waits for the next frame.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(rb->attachedColliders(), std::vector<Collider2D*>{box});
    scene.Destroy(rb);
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(box->OverlapPoint({0.9f, 1.4f}));
    // A moved body-less collider follows its node.
    n->SetPosition({10, 0});
    Steps(1);
    EXPECT_TRUE(box->OverlapPoint({10.9f, 0}));

    // Each shape is built and answers point queries where expected.
    Node* shapes = scene.CreateNode("shapes");
    auto* poly = shapes->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {0, 2}};
    poly->offset = {20, 0};
    poly->Refresh();
    // Less the offset, the point is (0.5, 0.5). The triangle's long side is the line x + y = 2, so
    // a sum of 1 is inside, while the next point's sum of 3 is outside.
    EXPECT_TRUE(poly->OverlapPoint({20.5f, 0.5f}));
    EXPECT_FALSE(poly->OverlapPoint({21.5f, 1.5f}));
    auto* capsule = shapes->AddComponent<CapsuleCollider2D>();
    capsule->offset = {30, 0};
    capsule->Refresh();
    EXPECT_TRUE(capsule->OverlapPoint({30, 0.45f}));
    EXPECT_FALSE(capsule->OverlapPoint({30.24f, 0.49f})) << "rounded end";
    auto* tooMany = shapes->AddComponent<PolygonCollider2D>();
    // Nine points are more than the eight vertices Box2D normally allows in a polygon. The
    // collider must end up with no fixtures instead of a broken shape.
    tooMany->points.assign(9, Vec2{});
    tooMany->Refresh();
    EXPECT_FALSE(tooMany->HasFixtures());
    auto* edge = shapes->AddComponent<EdgeCollider2D>();
    edge->points = {{40, 0}, {42, 0}, {42, 2}};
    edge->Refresh();
    // The points form an open chain, so three of them make two segments.
    EXPECT_EQ(edge->fixtures().size(), 2u);
    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll({41, 5}, {0, -1}, 10, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.y, 0, 1e-4f);
    EXPECT_NEAR(hits[0].normal.y, 1, 1e-4f);
    Physics2D::RaycastAll({41, -5}, {0, 1}, 10, hits);
    EXPECT_EQ(hits.size(), 1u) << "edges are solid from both sides";
}

// A collider whose layer meets no layer is kept out of Box2D's broad phase,
// yet queries find it where its body is, it weighs as before, and it comes
// back into the broad phase once its layer meets something.
TEST_F(PhysicsTest, AColliderThatMeetsNothingIsLeftOutOfTheBroadPhaseYetFound) {
    constexpr int LONER = 7;
    // The loop includes the layer itself, since even meeting its own kind would count as meeting
    // something.
    for (int l = 0; l < LAYER_COUNT; ++l) Physics2D::SetLayerCollision(LONER, l, false);
    world().SetGravity({0, 0});
    Node* n = scene.CreateNode("loner");
    n->SetLayer(LONER);
    n->SetPosition({0, 0});
    auto* rb = n->AddComponent<Rigidbody2D>();
    rb->SetMass(4);
    auto* box = n->AddComponent<BoxCollider2D>();
    box->size = {1, 2};
    // The shape is centred 1 above the node. That places the centre of mass at y = 1 and shows
    // that the shape still counts for the mass although nothing can touch it.
    box->offset = {0, 1};
    box->Refresh();
    // Reads the count from Box2D itself, anew on each call. This collider is the only one in the
    // scene, so zero means it is not registered at all.
    auto broadPhaseProxies = [&] {
        return world().b2world().GetContactManager().m_broadPhase.GetProxyCount();
    };
    EXPECT_EQ(broadPhaseProxies(), 0);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 1e-5f) << "its shape still places the mass";
    EXPECT_NEAR(rb->mass(), 4, 1e-5f);

    rb->SetVelocity({5, 0});
    Steps(50);  // 5 units along
    const float x = n->position().x;
    ASSERT_NEAR(x, 5, 1e-3f);
    // The queries are kept as functions so that the same list can run twice, first with the
    // collider out of the broad phase and then with it back in.
    struct Query {
        const char* name;
        std::function<bool()> finds;
    };
    const uint32_t mask = 1u << LONER;
    const Query queries[] = {
        {"ray",
         [&] {
             return Physics2D::Raycast({x - 3, 1}, {1, 0}, 10, mask).collider == box;
         }},
        {"ray from inside",
         [&] {
             return Physics2D::Raycast({x, 1}, {1, 0}, 10, mask).collider == box;
         }},
        {"all rays",
         [&] {
             auto hits = Physics2D::RaycastAll({x - 3, 1}, {1, 0}, 10, mask);
             // The ray starts 3 to the left of a box that is 0.5 wide on each side, so it hits
             // after 2.5.
             return hits.size() == 1 && hits[0].collider == box && std::fabs(hits[0].distance - 2.5f) < 1e-3f;
         }},
        {"circle",
         [&] {
             // The circle's centre is outside the box's side at x + 0.5, but its edge reaches x +
             // 0.4.
             return Physics2D::OverlapCircle({x + 0.6f, 1}, 0.2f, mask) == box;
         }},
        {"box",
         [&] {
             return Physics2D::OverlapBox({x, 1.9f}, {0.2f, 0.2f}, 0, mask) == box;
         }},
        {"point",
         [&] {
             return box->OverlapPoint({x + 0.4f, 1.9f});
         }},
    };
    for (const Query& q : queries) EXPECT_TRUE(q.finds()) << q.name;
    EXPECT_FALSE(Physics2D::Raycast({x - 3, 1}, {1, 0}, 10, ~mask)) << "masks still apply";
    // The box started here and has moved 5 away, so a query that relied on its first position
    // would still find it.
    EXPECT_FALSE(Physics2D::OverlapCircle({0, 1}, 0.2f, mask)) << "not where it was";
    rb->SetSimulated(false);
    EXPECT_FALSE(Physics2D::OverlapCircle({x, 1}, 0.2f, mask)) << "a body switched off is not found";
    rb->SetSimulated(true);
    // Stopped so that the saved x stays right when the queries run for the second time.
    rb->SetVelocity({});

    // Meeting a layer again puts it back among the contacts.
    Physics2D::SetLayerCollision(LONER, 0, true);
    Steps(1);
    // One step after the layer rule changed the collider must be registered again; nothing has to
    // be called on the collider itself.
    EXPECT_GT(broadPhaseProxies(), 0);
    for (const Query& q : queries) EXPECT_TRUE(q.finds()) << q.name << " once back";
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 1e-5f);
}

// A limb torn loose and asleep on the ground, its node still a child of a
// part that keeps moving: the parent's writes drag the child's node, and the
// body must put it back rather than be sent where the node was dragged.
TEST_F(PhysicsTest, ASleepingChildBodyIsNotDraggedByItsMovingParent) {
    Ground(0);
    Node* parent = Box("arm", {0, 3}, {0.3f, 0.3f}, RigidbodyType2D::Dynamic);
    // The arm hovers without gravity, so it moves only as the test tells it to.
    parent->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    // Placed with its centre 0.25 above the ground, half its height, so it starts lying down. It
    // is a child of the arm's node, but no joint links the two bodies.
    Node* child = Box("forearm", {2, 0.25f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic, parent);
    auto* limb = child->GetComponent<Rigidbody2D>();
    Steps(120);  // settles on the ground and falls asleep
    ASSERT_TRUE(limb->IsSleeping());
    const Vec2 rest = limb->position();
    // In 30 steps the arm moves 0.6 across and 0.6 down, to y = 2.4. It never comes near the limb,
    // so only the node hierarchy could disturb it.
    parent->GetComponent<Rigidbody2D>()->SetVelocity({1, -1});
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        EXPECT_NEAR(limb->position().x, rest.x, 1e-4f) << "step " << i;
        EXPECT_NEAR(limb->position().y, rest.y, 1e-4f) << "step " << i;
        // Checked on every step, because a node dragged along and put back later would look right
        // at the end.
        EXPECT_NEAR(child->position().y, rest.y, 1e-4f) << "node left behind at step " << i;
    }
}

// The step walks enabled bodies only; switching many on and off, and freeing
// some, in a mixed order must leave each body doing what its state says.
TEST_F(PhysicsTest, BodiesSwitchedOnAndOffInAnyOrderEachKeepTheirOwnState) {
    world().SetGravity({0, -10});
    std::vector<Node*> nodes;
    // The boxes are 1 wide and 3 apart, so they fall without touching and each result depends on
    // its own state alone.
    for (int i = 0; i < 8; ++i)
        nodes.push_back(Box("b", {3.0f * static_cast<float>(i), 10}, {1, 1}, RigidbodyType2D::Dynamic));
    auto body = [&](int i) { return nodes[i]->GetComponent<Rigidbody2D>(); };
    // A mixed order, so that bodies leave the step's list from the middle as well as from its
    // ends.
    for (int i : {1, 6, 3, 0}) nodes[i]->SetActive(false);
    body(7)->SetSimulated(false);
    nodes[1]->SetActive(true);  // back on while others are still off
    // The pointer for index 4 dangles from here on, which is why the checks leave it out.
    scene.DestroyImmediate(nodes[4]);
    nodes[6]->SetPosition({18, 20});  // moved while off: read afresh when it comes back
    nodes[6]->SetActive(true);
    Steps(10);
    // By index: 0 and 3 are still off, 1 and 6 are back on, 2 and 5 were never touched, 7 is not
    // simulated, and 4 is gone and has no meaning here.
    const bool falls[] = {false, true, true, false, false, true, true, false};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) continue;
        SCOPED_TRACE(i);
        const float startY = i == 6 ? 20.0f : 10.0f;
        if (falls[i])
            EXPECT_LT(nodes[i]->position().y, startY - 0.1f);
        else
            EXPECT_EQ(nodes[i]->position().y, startY);
        EXPECT_NEAR(nodes[i]->position().x, 3.0f * static_cast<float>(i), 1e-4f);
    }
    // The ones left off come back where their nodes are and fall from there.
    nodes[3]->SetPosition({9, 5});
    for (int i : {0, 3}) nodes[i]->SetActive(true);
    body(7)->SetSimulated(true);
    Steps(10);
    for (int i : {0, 3, 7}) {
        SCOPED_TRACE(i);
        EXPECT_LT(nodes[i]->position().y, (i == 3 ? 5.0f : 10.0f) - 0.1f);
        EXPECT_NEAR(nodes[i]->position().x, 3.0f * static_cast<float>(i), 1e-4f);
    }
    // Eight were made and one destroyed; by now all the others are active again.
    EXPECT_EQ(world().bodyCount(), 7u);
}

// A capsule is one rounded fixture on a body that is moved rather than
// simulated and three on a dynamic one; queries, mass and contacts must not
// tell them apart.
TEST_F(PhysicsTest, CapsuleAnswersAlikeAsOneFixtureOrThree) {
    world().SetGravity({0, 0});
    // Pairs a body with its capsule so that the checks below can run alike on both versions.
    struct Limb {
        Rigidbody2D* body;
        CapsuleCollider2D* capsule;
    };
    auto make = [&](const char* name, float x, RigidbodyType2D type, float angle) {
        Node* n = scene.CreateNode(name);
        n->SetPositionAndRotation({x, 0}, angle);
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        rb->SetMass(0.6f);
        auto* c = n->AddComponent<CapsuleCollider2D>();
        c->size = {0.2f, 1.0f};  // end centres 0.4 from the middle, radius 0.1
        // With the offset the capsule runs from -0.6 to 0.4 along its own axis, and the centre of
        // its upper end is at 0.3.
        c->offset = {0, -0.1f};
        c->Refresh();
        return Limb{rb, c};
    };
    // The slanted pass makes sure nothing depends on the capsule standing upright.
    for (float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        Limb moved = make("moved", 0, RigidbodyType2D::Kinematic, angle);
        Limb simulated = make("simulated", 10, RigidbodyType2D::Dynamic, angle);
        EXPECT_EQ(moved.capsule->fixtures().size(), 1u);
        EXPECT_EQ(simulated.capsule->fixtures().size(), 3u);
        // Turned dynamic for a moment so that its mass figures can be compared with the other
        // one's; switching back must bring back the single fixture.
        moved.body->SetBodyType(RigidbodyType2D::Dynamic);
        EXPECT_NEAR(moved.body->inertia(), simulated.body->inertia(), 1e-6f);
        EXPECT_NEAR(moved.body->worldCenterOfMass().x, simulated.body->worldCenterOfMass().x - 10, 1e-5f);
        EXPECT_NEAR(moved.body->worldCenterOfMass().y, simulated.body->worldCenterOfMass().y, 1e-5f);
        moved.body->SetBodyType(RigidbodyType2D::Kinematic);
        EXPECT_EQ(moved.capsule->fixtures().size(), 1u);

        // In the capsule's own frame: points, and rays as (from, direction).
        const Affine2 frame = Affine2::TRS({}, angle, {1, 1});
        struct Probe {
            const char* name;
            Vec2 point;
            bool inside;
        };
        // The corner (0.09, 0.38) lies inside the bounding box, but is sqrt(0.09² + 0.08²) = 0.12
        // from the end's centre at (0, 0.3), beyond the radius of 0.1. It tells a rounded end from
        // a square one.
        const Probe points[] = {
            {"middle", {0, -0.1f}, true},          {"side", {0.095f, 0.1f}, true},
            {"round end", {0, 0.395f}, true},      {"past the end", {0, 0.41f}, false},
            {"cut corner", {0.09f, 0.38f}, false}, {"beside", {0.11f, 0}, false},
        };
        for (const Probe& p : points) {
            SCOPED_TRACE(p.name);
            for (Limb* l : {&moved, &simulated}) {
                Vec2 at = frame.Apply(p.point) + l->body->node().position();
                EXPECT_EQ(l->capsule->OverlapPoint(at), p.inside);
            }
        }
        struct Ray {
            const char* name;
            Vec2 from, dir;
            float distance;  // < 0: a miss
        };
        // For the rounded end, a ray at height 0.35 passes 0.05 above the end's centre. Half the
        // chord there is sqrt(0.1² - 0.05²), about 0.087, so a ray starting at -1 hits after about
        // 0.913.
        const Ray rays[] = {
            {"across the middle", {-1, 0}, {1, 0}, 0.9f},
            {"onto the top", {0, 2}, {0, -1}, 1.6f},
            {"across the round end", {-1, 0.35f}, {1, 0}, 1.0f - std::sqrt(0.01f - 0.0025f)},
            {"past the cut corner", {-1, 0.39f}, {1, 0}, 1.0f - std::sqrt(0.01f - 0.0081f)},
            {"over the top", {-1, 0.45f}, {1, 0}, -1},
        };
        for (const Ray& r : rays) {
            SCOPED_TRACE(r.name);
            for (Limb* l : {&moved, &simulated}) {
                Vec2 origin = frame.Apply(r.from) + l->body->node().position();
                Vec2 dir = frame.ApplyDir(r.dir);
                // A length of 5 is too short to reach from one limb to the other, 10 away, so a
                // hit can only belong to the limb being probed.
                RaycastHit2D hit = Physics2D::Raycast(origin, dir, 5);
                ASSERT_EQ(static_cast<bool>(hit), r.distance >= 0) << l->body->node().name();
                // A miss that was expected has nothing more to compare; the assertion above has
                // already caught an unexpected one.
                if (!hit) continue;
                EXPECT_EQ(hit.collider, l->capsule);
                // The one fixture's ends are flat for a slop's width.
                EXPECT_NEAR(hit.distance, r.distance, 1.2f * b2_linearSlop) << l->body->node().name();
                EXPECT_LT(Vec2::Dot(hit.normal, dir), 0) << "faces the ray";
            }
        }
        scene.DestroyImmediate(moved.body->GetNode());
        scene.DestroyImmediate(simulated.body->GetNode());
    }
}

// Checks the lookup between layer names and numbers, then counts what the debug drawing sends out
// for one box and one circle.
TEST_F(PhysicsTest, LayerNamesAndDebugDraw) {
    Physics2D::SetLayerName(9, "Zombie");
    EXPECT_EQ(Physics2D::NameToLayer("Zombie"), 9);
    EXPECT_EQ(Physics2D::LayerToName(9), "Zombie");
    EXPECT_EQ(Physics2D::NameToLayer("Nothing"), -1);
    // An unknown name adds no bit to the mask, even though looking it up alone gives -1.
    EXPECT_EQ(Physics2D::GetMask({"Default", "Zombie", "Nothing"}), (1u << 0) | (1u << 9));
    Physics2D::SetLayerCollision(9, 2, false);
    // Set as (9, 2) and read as (2, 9): the rule has no direction. Layer 9 against itself is
    // unaffected.
    EXPECT_FALSE(Physics2D::GetLayerCollision(2, 9));
    EXPECT_TRUE(Physics2D::GetLayerCollision(9, 9));

    Box("a", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    Node* c = scene.CreateNode("c");
    c->AddComponent<CircleCollider2D>();
    int lines = 0, circles = 0;
    PhysicsDebugDraw draw;
    draw.line = [&](Vec2, Vec2, Color) { ++lines; };
    draw.circle = [&](Vec2, float r, Color) {
        ++circles;
        EXPECT_NEAR(r, 0.5f, 1e-5f);
    };
    world().DebugDraw(draw);
    // A lower bound, since a box needs four sides and the drawing may add other lines.
    EXPECT_GE(lines, 4);
    EXPECT_EQ(circles, 1);
}

// The queries answer from the world of the scene being run, and with no scene
// at all they find nothing and leave no stale hits in a reused list.
TEST(PhysicsQueries, AskTheCurrentScenesWorldOrFindNothing) {
    // The shared fixture is not used here, since its scene would live until the end of the test
    // and there would always be one to query.
    Time::Reset();
    // Both lists start with a dummy entry, so a query that added to the list instead of replacing
    // it would give one result too many.
    std::vector<RaycastHit2D> hits{RaycastHit2D{}};
    std::vector<Collider2D*> found{nullptr};
    {
        // The inner block ends this scene, after which no scene is current.
        Scene scene;
        Node* box = scene.CreateNode("box");
        box->SetPosition({3, 0});
        box->AddComponent<BoxCollider2D>()->size = {1, 1};
        box->GetComponent<BoxCollider2D>()->Refresh();
        RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider, box->GetComponent<Collider2D>());
        Physics2D::RaycastAll({0, 0}, {1, 0}, 10, hits);
        EXPECT_EQ(hits.size(), 1u);
        Physics2D::OverlapCircleAll({3, 0}, 0.2f, found);
        EXPECT_EQ(found, std::vector<Collider2D*>{box->GetComponent<Collider2D>()});
    }
    ASSERT_EQ(Scene::Current(), nullptr);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10));
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}).empty());
    // The list still holds a hit on a collider that died with its scene, so it must be emptied
    // even though there is no world to ask.
    Physics2D::RaycastAll({0, 0}, {1, 0}, 10, hits);
    EXPECT_TRUE(hits.empty());
    Physics2D::OverlapBoxAll({3, 0}, {1, 1}, 0, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 1), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox({3, 0}, {1, 1}, 0), nullptr);
}

}  // namespace
