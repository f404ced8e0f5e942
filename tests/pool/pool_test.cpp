/*
 * Exercises a pool that hands out scene nodes built from named templates and takes them back for
 * reuse. A builder registered under a name makes a node tree; the pool turns the name into an id,
 * builds a copy when none is free, activates it on spawn, and deactivates it and moves it under
 * its own node on despawn. A probe component on the template roots counts the hooks it receives
 * and appends their names to one shared list, so tests can check both counts and order. The
 * fixture registers its builders before it prepares a template, since preparing looks the name up.
 * Destruction by the scene is deferred, so those tests run a frame before they count again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"

using namespace ll;

namespace {

// Shared by all probes in call order, so a test that compares the whole list must have only one
// instance active in it. The fixture's SetUp empties it.
std::vector<std::string> g_events;

// Sits on a template root: records its lifecycle and the pose OnEnable saw.
struct Probe : Component, IPoolable {
    // Static because the probes themselves are gone by the time the count is read.
    static inline int destroyed = 0;  // across all probes, for the scene's end
    int enables = 0, spawns = 0, despawns = 0;
    // Starts at a pose no test uses, so a missing OnEnable can't pass for a correct one.
    Vec2 enablePosition{-999, -999};
    float enableRotation = -999;
    bool activeWhenSpawned = false, activeWhenDespawned = false;
    void OnEnable() override {
        ++enables;
        // Overwritten on each enable, so after several spawns the fields hold the pose of the
        // latest one.
        enablePosition = node().position();
        enableRotation = node().rotation();
        g_events.push_back("OnEnable");
    }
    void OnDisable() override { g_events.push_back("OnDisable"); }
    void OnDestroy() override { ++destroyed; }
    void OnSpawned() override {
        ++spawns;
        activeWhenSpawned = node().activeInHierarchy();
        g_events.push_back("OnSpawned");
    }
    void OnDespawned() override {
        ++despawns;
        activeWhenDespawned = node().activeInHierarchy();
        g_events.push_back("OnDespawned");
    }
};

// Builds a root with a Probe and one child. `lazy` deactivates the root before
// adding components (hooks wait for the first spawn); otherwise the copy wakes
// up at once, as a template instantiated active would.
TemplateBuilder ZombieBuilder(bool lazy) {
    // Captured by value, because the builder is called long after this function has returned.
    return [lazy](Scene& s) {
        Node* root = s.CreateNode("Zombie");
        if (lazy) root->SetActive(false);
        root->AddComponent<Probe>();
        // One unit from the root, so its distance to the root stays 1 at any rotation; the pose
        // test relies on that.
        s.CreateNode("Head", root)->SetLocalPosition({0, 1});
        return root;
    };
}

class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        registry.Register("Zombie", ZombieBuilder(true));
        registry.Register("Eager", ZombieBuilder(false));
        registry.Register("Nothing", [](Scene&) -> Node* { return nullptr; });
        pool = SpawnPool::Create(scene, "Pool", &registry);
        zombie = pool->Prepare("Zombie");
        // An id tests false when the name can't be resolved. A failure here keeps the test body
        // from running with an unusable id.
        ASSERT_TRUE(zombie);
    }
    static Probe* ProbeOf(Node* n) { return n->GetComponent<Probe>(); }

    // Members are destroyed in reverse order, so the scene, and the pool living in it, goes before
    // the registry the pool was given a pointer to. Keep the registry declared first.
    TemplateRegistry registry;
    Scene scene;
    // Not owned here: the pool sits on a node of the scene and ends with it.
    SpawnPool* pool = nullptr;
    TemplateId zombie;
};

TEST_F(PoolTest, SpawnsAreDistinctAndDespawnedOnesAreReused) {
    Node* a = pool->Spawn(zombie);
    Node* b = pool->Spawn(zombie);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(pool->IsSpawned(a) && pool->IsSpawned(b));
    EXPECT_EQ(pool->SpawnedCount(zombie), 2u);

    EXPECT_TRUE(pool->Despawn(a));
    EXPECT_TRUE(pool->Despawn(b));
    // A returned instance is switched off, sits directly under the pool's node and no longer
    // counts as spawned.
    for (Node* n : {a, b}) {
        EXPECT_FALSE(n->activeSelf());
        EXPECT_EQ(n->parent(), pool->GetNode());
        EXPECT_FALSE(pool->IsSpawned(n));
    }
    EXPECT_EQ(pool->DespawnedCount(zombie), 2u);

    // A set leaves the order of reuse open. It also catches a double hand-out: the same node twice
    // would leave one element instead of two.
    std::set<Node*> again{pool->Spawn(zombie), pool->Spawn(zombie)};
    EXPECT_EQ(again, (std::set<Node*>{a, b}));
    // Counts instances that are out and those that are back, so reuse leaves it at 2.
    EXPECT_EQ(pool->InstanceCount(zombie), 2u);
    // A third one is new.
    Node* c = pool->Spawn(zombie);
    EXPECT_FALSE(again.count(c));
    EXPECT_EQ(pool->InstanceCount(zombie), 3u);
}

TEST_F(PoolTest, SpawnByNameSharesTheSlotOfPrepare) {
    Node* a = pool->Spawn("Zombie");
    ASSERT_NE(a, nullptr);
    // The member component on the instance carries the id, which must equal the one SetUp got even
    // though this spawn went by name.
    EXPECT_EQ(a->GetComponent<PoolMember>()->templateId(), zombie);
    EXPECT_EQ(pool->Prepare("Zombie"), zombie);
    EXPECT_EQ(pool->Find("Zombie"), zombie);
    // SetUp prepared the name, the spawn used it and Prepare ran again, yet there is still one
    // slot.
    EXPECT_EQ(pool->templateCount(), 1u);
    pool->Despawn(a);
    // An instance spawned by name comes back through the id, so both ways share one free list.
    EXPECT_EQ(pool->Spawn(zombie), a);
}

TEST_F(PoolTest, DespawningTwiceOrForeignNodesIsHarmless) {
    Node* a = pool->Spawn(zombie);
    ASSERT_TRUE(pool->Despawn(a));
    // The second call reports false and must not run the hook again, so the count below stays at
    // 1.
    EXPECT_FALSE(pool->Despawn(a));
    EXPECT_EQ(ProbeOf(a)->despawns, 1);
    EXPECT_EQ(pool->DespawnedCount(zombie), 1u);
    // Listed once only: two spawns must not hand out the same instance.
    Node* x = pool->Spawn(zombie);
    // The free list held one entry, which x takes, so y has to be a new instance. Had the second
    // despawn listed the node again, both would be the same.
    Node* y = pool->Spawn(zombie);
    EXPECT_NE(x, y);

    Node* stranger = scene.CreateNode("Stranger");
    Node* holder = scene.CreateNode("Holder");
    // Placed under a parent of its own so that a wrongful move to the pool's node would show.
    stranger->SetParent(holder);
    EXPECT_FALSE(pool->Despawn(stranger));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->parent(), holder);
    EXPECT_FALSE(pool->Despawn(nullptr));

    // Both pools build from the same registry and template name, so only the instance's own pool
    // can tell them apart.
    SpawnPool* other = SpawnPool::Create(scene, "Other", &registry);
    Node* theirs = other->Spawn("Zombie");
    EXPECT_FALSE(pool->Despawn(theirs));
    EXPECT_FALSE(pool->IsSpawned(theirs));
    EXPECT_TRUE(other->IsSpawned(theirs));
}

TEST_F(PoolTest, DespawnAllReturnsEveryInstanceOfEveryTemplate) {
    TemplateId eager = pool->Prepare("Eager");
    Node* parent = scene.CreateNode("Lane");
    // Three instances stay out: two of one template, one of them under a foreign parent, and one
    // of another template.
    std::vector<Node*> out = {pool->Spawn(zombie), pool->Spawn(zombie, {1, 0}, 0, parent),
                              pool->Spawn(eager)};
    // The other three are still out, so this is a fourth instance, and it is already back when
    // DespawnAll runs.
    Node* back = pool->Spawn(zombie);
    pool->Despawn(back);

    pool->DespawnAll();
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    // Without an id the count runs over all templates: three from the first and one from the
    // second make 4.
    EXPECT_EQ(pool->InstanceCount(), 4u);
    for (Node* n : out) {
        EXPECT_FALSE(n->activeSelf());
        EXPECT_EQ(n->parent(), pool->GetNode());
        EXPECT_EQ(ProbeOf(n)->despawns, 1);
    }
    EXPECT_EQ(ProbeOf(back)->despawns, 1);  // already back: not despawned again
    // The instance spawned under the lane has been moved away from it, not just switched off in
    // place.
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(PoolTest, SpawnWithParentAndPoseLandsThereBeforeOnEnable) {
    Node* lane = scene.CreateNode("Lane");
    // A shifted and turned parent separates world pose from local pose. An angle of 30 wrongly
    // applied as local would read back as 120.
    lane->SetPosition({10, 0});
    lane->SetRotation(90);
    // Fresh and reused instances, from a lazy builder and from one whose copy
    // woke up at build time: the last OnEnable sees the final pose in every case.
    for (const char* templ : {"Zombie", "Eager"}) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(templ) + " round " + std::to_string(round));
            // The pose changes with the round: (3, 4) at 30 degrees, then (4, 4) at 31. A reused
            // instance that kept its old pose when enabled would fail in the second round.
            const Vec2 where{3.0f + round, 4.0f};
            const float angle = 30.0f + round;
            Node* n = pool->Spawn(templ, where, angle, lane);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->parent(), lane);
            EXPECT_TRUE(n->activeInHierarchy());
            EXPECT_NEAR(n->position().x, where.x, 1e-4f);
            EXPECT_NEAR(n->position().y, where.y, 1e-4f);
            EXPECT_NEAR(n->rotation(), angle, 1e-3f);
            Probe* p = ProbeOf(n);
            EXPECT_NEAR(p->enablePosition.x, where.x, 1e-4f);
            EXPECT_NEAR(p->enablePosition.y, where.y, 1e-4f);
            EXPECT_NEAR(p->enableRotation, angle, 1e-3f);
            // The child follows its root.
            Vec2 head = n->Find("Head")->position();
            // Root and child are one unit apart in the template, so this holds only if the child
            // moved along with the root.
            EXPECT_NEAR((head - where).Length(), 1.0f, 1e-4f);
            pool->Despawn(n);
        }
    }
    // The lazy builder's copy woke up only when spawned.
    Node* lazy = pool->Spawn("Zombie");
    // Two rounds plus this spawn make 3 on the same reused instance. A wake-up at build time would
    // make it 4.
    EXPECT_EQ(ProbeOf(lazy)->enables, 3);
}

TEST_F(PoolTest, SpawnWithoutParentStaysUnderThePoolNodeAtTheGivenPose) {
    Node* n = pool->Spawn(zombie, {-2, 5}, 45);
    // The pose is read back in world space, as it is with an explicit parent.
    EXPECT_EQ(n->parent(), pool->GetNode());
    EXPECT_TRUE(n->activeInHierarchy());
    EXPECT_NEAR(n->position().x, -2, 1e-5f);
    EXPECT_NEAR(n->rotation(), 45, 1e-4f);
}

TEST_F(PoolTest, HooksComeAfterActivationAndBeforeDeactivation) {
    Node* n = pool->Spawn(zombie);
    Probe* p = ProbeOf(n);
    EXPECT_EQ(p->spawns, 1);
    EXPECT_TRUE(p->activeWhenSpawned);
    pool->Despawn(n);
    EXPECT_EQ(p->despawns, 1);
    EXPECT_TRUE(p->activeWhenDespawned);
    // Compared before the second spawn, which adds further events to the list.
    EXPECT_EQ(g_events, (std::vector<std::string>{"OnEnable", "OnSpawned", "OnDespawned", "OnDisable"}));

    pool->Spawn(zombie);
    // The probe belongs to the first instance, so its counts reach 2 only if that same instance
    // was reused.
    EXPECT_EQ(p->spawns, 2);
    EXPECT_EQ(p->enables, 2);
}

// A poolable that gives itself back as soon as it is spawned.
struct ReturnAtOnce : Component, IPoolable {
    // Has to be set before the first OnEnable, which dereferences it.
    SpawnPool* pool = nullptr;
    int spawns = 0;
    // Runs while Spawn is still at work on this node, so the pool is entered again in the middle
    // of its own call.
    void OnEnable() override { pool->Despawn(GetNode()); }
    void OnSpawned() override { ++spawns; }
};

TEST_F(PoolTest, AnInstanceDespawnedByItsOwnOnEnableStaysBack) {
    // This form of Prepare takes the builder directly, so the name needs no entry in the registry.
    TemplateId id = pool->Prepare("Flash", [this](Scene& s) {
        Node* root = s.CreateNode("Flash");
        root->SetActive(false);
        // The root is inactive at this point, which holds OnEnable back until the pointer is
        // assigned.
        root->AddComponent<ReturnAtOnce>()->pool = pool;
        return root;
    });
    // Spawn still returns the node although it is already back, so a non-null result alone doesn't
    // prove the instance is out. OnSpawned is skipped for it.
    Node* n = pool->Spawn(id);
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->activeSelf());
    EXPECT_FALSE(pool->IsSpawned(n));
    EXPECT_EQ(n->GetComponent<ReturnAtOnce>()->spawns, 0);
    EXPECT_EQ(pool->DespawnedCount(id), 1u);
    // The early return left the node in the free list, ready for the next spawn.
    EXPECT_EQ(pool->Spawn(id), n);
}

TEST_F(PoolTest, PreloadBuildsInactiveInstancesThatSpawnsThenTake) {
    // The number is a target for the instances held, not an amount to add, and the result is how
    // many were built. With 3 held, asking for 2 builds none.
    EXPECT_EQ(pool->Preload(zombie, 3), 3);
    EXPECT_EQ(pool->Preload(zombie, 2), 0);  // already holds enough
    EXPECT_EQ(pool->InstanceCount(zombie), 3u);
    EXPECT_EQ(pool->SpawnedCount(zombie), 0u);
    // Walks the pool node's children, which at this point are just the preloaded instances; each
    // must have a probe to be read.
    for (size_t i = 0; i < pool->GetNode()->childCount(); ++i) {
        Node* n = pool->GetNode()->child(i);
        EXPECT_FALSE(n->activeSelf());
        EXPECT_EQ(ProbeOf(n)->enables, 0);
    }
    // Three spawns use up exactly the three preloaded instances, so the total doesn't grow.
    for (int i = 0; i < 3; ++i) pool->Spawn(zombie);
    EXPECT_EQ(pool->InstanceCount(zombie), 3u);
    // Works by name for a template that was not prepared beforehand.
    EXPECT_EQ(pool->Preload("Eager", 2), 2);
}

TEST_F(PoolTest, UnknownOrEmptyTemplatesSpawnNothingAndSaySo) {
    Log::StartCapture();
    EXPECT_EQ(pool->Spawn("Ghost"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Ghost"));
    EXPECT_FALSE(pool->Prepare("Ghost"));

    Log::StartCapture();
    // The name is known but its builder returns null. The spawn fails, the log names the template
    // and no instance is counted.
    EXPECT_EQ(pool->Spawn("Nothing"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Nothing"));
    EXPECT_EQ(pool->InstanceCount(pool->Find("Nothing")), 0u);

    Log::StartCapture();
    // Both an empty id and one this pool never handed out give null and leave a message instead of
    // reaching into a slot.
    EXPECT_EQ(pool->Spawn(TemplateId{}), nullptr);
    EXPECT_EQ(pool->Spawn(TemplateId{99}, {0, 0}, 0), nullptr);
    EXPECT_FALSE(Log::Captured().empty());

    Log::StartCapture();
    // The registry reports an unknown name itself, without a pool in between.
    EXPECT_EQ(registry.Build(scene, "Ghost"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Ghost"));
    Log::StopCapture();
}

TEST_F(PoolTest, RegistryBuildsByNameAndReplacesOnReregister) {
    EXPECT_TRUE(registry.Has("Zombie"));
    EXPECT_FALSE(registry.Has("Ghost"));
    // Building through the registry bypasses the pool, so this node is not one of its instances.
    Node* n = registry.Build(scene, "Zombie");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name(), "Zombie");
    // SetUp prepared the pool's template before this, so the replacement affects later builds from
    // the registry but not the pool's slot.
    registry.Register("Zombie", [](Scene& s) { return s.CreateNode("Zombie2"); });
    EXPECT_EQ(registry.Build(scene, "Zombie")->name(), "Zombie2");
    // A pool that took the old builder keeps it.
    EXPECT_EQ(pool->Spawn(zombie)->name(), "Zombie");
}

TEST_F(PoolTest, DefaultRegistryServesPoolsWithoutOne) {
    // The default registry is shared by the whole process and keeps this entry after the test,
    // hence a name no other test here uses.
    TemplateRegistry::Default().Register("PoolTestCrate", [](Scene& s) { return s.CreateNode("Crate"); });
    // Created without a registry, the pool falls back to the default one.
    SpawnPool* plain = SpawnPool::Create(scene);
    Node* n = plain->Spawn("PoolTestCrate");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name(), "Crate");
}

TEST_F(PoolTest, InstancesDestroyedBehindThePoolsBackAreForgotten) {
    Node* out = pool->Spawn(zombie);
    Node* back = pool->Spawn(zombie);
    pool->Despawn(back);
    // Destruction takes effect at the end of the frame. Until then the two pointers can still be
    // passed to the pool, which has to turn them down.
    scene.Destroy(out);
    scene.Destroy(back);
    // Until the frame ends they are neither out nor reusable.
    EXPECT_FALSE(pool->IsSpawned(out));
    EXPECT_FALSE(pool->Despawn(out));
    // One instance was in the free list, but it is marked for destruction, so a new one has to be
    // built.
    Node* fresh = pool->Spawn(zombie);
    EXPECT_NE(fresh, out);
    EXPECT_NE(fresh, back);
    scene.Frame(0.016f);
    // After the frame both old nodes are gone and only the fresh one counts. The old pointers must
    // not be dereferenced from here on.
    EXPECT_EQ(pool->InstanceCount(zombie), 1u);
    EXPECT_TRUE(pool->IsSpawned(fresh));
    pool->DespawnAll();
    EXPECT_EQ(pool->Spawn(zombie), fresh);
}

TEST_F(PoolTest, InstancesOutliveTheirPool) {
    Node* lane = scene.CreateNode("Lane");
    // Parented outside the pool's node, so destroying that node doesn't take this instance along.
    Node* n = pool->Spawn(zombie, {1, 1}, 0, lane);
    scene.Destroy(pool->GetNode());
    scene.Frame(0.016f);
    PoolMember* m = n->GetComponent<PoolMember>();
    ASSERT_NE(m, nullptr);
    // The member component survives on the instance, but its link to the pool has been cleared.
    // Code holding an instance has to allow for a null pool.
    EXPECT_EQ(m->pool(), nullptr);
    EXPECT_TRUE(n->activeInHierarchy());
    // Destroying the orphan afterwards must work without the pool it came from.
    scene.Destroy(n);
    scene.Frame(0.016f);
    EXPECT_EQ(lane->childCount(), 0u);
}

TEST(PoolTeardownTest, SceneEndsCleanlyWhateverTheOrderOfPoolAndInstances) {
    TemplateRegistry registry;
    registry.Register("Zombie", ZombieBuilder(false));
    // Earlier tests in the same process may have raised this static counter.
    Probe::destroyed = 0;
    {
        // The inner block ends the scene before the counter is read, while the registry declared
        // outside it is still alive.
        Scene scene;
        Node* before = scene.CreateNode("Before");  // freed before the pool
        SpawnPool* pool = SpawnPool::Create(scene, "Pool", &registry);
        Node* after = scene.CreateNode("After");  // freed after it
        pool->Spawn("Zombie", {0, 0}, 0, before);
        pool->Spawn("Zombie", {0, 0}, 0, after);
        // The first two are still out, so this builds a third instance and returns it at once.
        pool->Despawn(pool->Spawn("Zombie"));
        EXPECT_EQ(pool->InstanceCount(), 3u);
    }
    // Out under another parent or back in the pool, each copy ends once with the scene.
    EXPECT_EQ(Probe::destroyed, 3);
}

}  // namespace
