#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "FlowFixture.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/framework/PoolPolling.h"

using namespace ll;
using namespace ll::test;

namespace {

// Templates of this file: a plain node, a self-returning element and a one-shot effect.
void RegisterPoolTemplates() {
    TemplateRegistry& reg = TemplateRegistry::Default();
    reg.Register("gf_crate", [](Scene& s) { return s.CreateNode("crate"); });
    reg.Register("gf_element", [](Scene& s) {
        Node* n = s.CreateNode("element");
        n->SetActive(false);
        n->AddComponent<PoolElement>();
        return n;
    });
    reg.Register("gf_spark", [](Scene& s) {
        Node* n = s.CreateNode("spark");
        n->SetActive(false);
        n->AddComponent<AutoDespawn>()->timeLife = 0.2f;
        return n;
    });
}

class PoolTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        RegisterPoolTemplates();
        pm = scene->CreateNode("PoolManager")->AddComponent<PoolManager>();
    }
    Node* PoolNode() const { return pm->poolDestroy->GetNode(); }
    PoolManager* pm = nullptr;
};

}  // namespace

TEST_F(PoolTest, SpawnsDistinctInstancesAndReusesReturnedOnes) {
    Node* a = pm->SpawnObject(std::string("gf_crate"));
    Node* b = pm->SpawnObject(std::string("gf_crate"), {3, 4}, 90);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "the first instance is still out";
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FLOAT_EQ(b->position().x, 3);
    EXPECT_FLOAT_EQ(b->rotation(), 90);

    Node* parent = scene->CreateNode("parent");
    pm->DespawnObject(a);
    pm->DespawnObject(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), PoolNode());
    Node* c = pm->SpawnObject(std::string("gf_crate"));
    Node* d = pm->SpawnObject(std::string("gf_crate"), {1, 1}, 0, parent);
    EXPECT_TRUE((c == a && d == b) || (c == b && d == a)) << "both come back from the pool";
    EXPECT_EQ(d->parent(), parent);
    EXPECT_EQ(pm->poolDestroy->InstanceCount(), 2u);
}

TEST_F(PoolTest, DespawningWhatThePoolDoesNotHoldOnlyDeactivatesIt) {
    Node* a = pm->SpawnObject(std::string("gf_crate"));
    pm->DespawnObject(a);
    pm->DespawnObject(a);  // already back
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), PoolNode());
    EXPECT_EQ(pm->SpawnObject(std::string("gf_crate")), a) << "returned once, so it is free once";
    EXPECT_NE(pm->SpawnObject(std::string("gf_crate")), a);

    Node* holder = scene->CreateNode("holder");
    Node* loose = scene->CreateNode("loose", holder);
    loose->SetPosition({2, 5});
    pm->DespawnObject(loose);
    EXPECT_FALSE(loose->activeSelf());
    EXPECT_EQ(loose->parent(), holder) << "a never-pooled object stays where it is";
    EXPECT_FLOAT_EQ(loose->position().y, 5);
    pm->DespawnObject(nullptr);

    Node* kept = pm->SpawnDontDestroy("gf_crate");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->parent(), PoolNode());
    pm->DespawnObject(kept);
    EXPECT_FALSE(kept->activeSelf());
    EXPECT_TRUE(pm->poolDontDestroy->IsSpawned(kept)) << "the scene pool only hides what it does not hold";
}

TEST_F(PoolTest, MissingTemplatesAndPoolKindsAreLogged) {
    Log::StartCapture();
    EXPECT_EQ(pm->SpawnObject(std::string()), nullptr);
    EXPECT_TRUE(Log::CapturedContains("[error]Cant spawn, Missing prefab"));

    Log::StartCapture();
    EXPECT_EQ(pm->SpawnObject(PoolType::Bomb), nullptr);
    EXPECT_EQ(pm->SpawnPoolElement(PoolType::Bomb, {0, 0}, 0, nullptr), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Missing Prefab of Bomb!!!"));

    pm->poolAsset.poolDataList = {{PoolType::Blood, "gf_spark"}, {PoolType::Blood, "gf_crate"}};
    EXPECT_EQ(pm->poolAsset.GetPoolElement(PoolType::Blood), "gf_spark") << "the first entry wins";
    PoolElement* e = pm->SpawnPoolElement(PoolType::Blood);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->pool, pm->poolDestroy) << "spawning assigns the producing pool";
}

TEST_F(PoolTest, PreloadedCopiesWaitInThePoolUntilSpawnsTakeThem) {
    pm->poolAsset.preload = {{"gf_crate", 3}, {"gf_spark", 2}};
    pm->Initiate();
    EXPECT_EQ(pm->poolDestroy->InstanceCount(), 5u);
    EXPECT_EQ(pm->poolDestroy->SpawnedCount(), 0u);
    for (size_t i = 0; i < PoolNode()->childCount(); ++i)
        EXPECT_FALSE(PoolNode()->child(i)->activeSelf()) << "preloaded copies stay inactive";
    for (int i = 0; i < 3; ++i) ASSERT_NE(pm->SpawnObject(std::string("gf_crate")), nullptr);
    EXPECT_EQ(pm->poolDestroy->InstanceCount(), 5u) << "the first three crates were already built";
    pm->SpawnObject(std::string("gf_crate"));
    EXPECT_EQ(pm->poolDestroy->InstanceCount(), 6u);
}

TEST_F(PoolTest, PoolTableReadsItsOptionalPreloadCounts) {
    const std::string kinds = R"("poolDataList": [{"poolType": "Blood", "prefab": "gf_crate"}])";
    struct Case {
        const char* name;
        std::string preload;  // the text after the kind list
        bool ok;
        std::vector<PoolPreload> counts;
    };
    const Case cases[] = {
        {"none", "", true, {}},
        {"counts",
         R"(, "preload": {"gf_crate": 12, "gf_spark": 0})",
         true,
         {{"gf_crate", 12}, {"gf_spark", 0}}},
        {"not a table", R"(, "preload": [12])", false, {}},
        {"negative", R"(, "preload": {"gf_crate": -1})", false, {}},
        {"fraction", R"(, "preload": {"gf_crate": 2.5})", false, {}},
        {"text", R"(, "preload": {"gf_crate": "many"})", false, {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = (dir / (std::string(c.name) + ".json")).string();
        std::ofstream(file) << "{" << kinds << c.preload << "}";
        PoolAsset asset;
        asset.preload = {{"kept", 1}};
        std::vector<std::string> errors;
        EXPECT_EQ(asset.Load(file, errors), c.ok);
        if (!c.ok) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(": preload"), std::string::npos) << errors[0];
            ASSERT_EQ(asset.preload.size(), 1u) << "a failed load leaves the asset as it was";
            continue;
        }
        ASSERT_EQ(asset.preload.size(), c.counts.size());
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(asset.preload[i].prefab, c.counts[i].prefab);
            EXPECT_EQ(asset.preload[i].count, c.counts[i].count);
        }
    }
}

TEST_F(PoolTest, DespawnSelfReturnsAtOnceOrAfterRealTime) {
    struct Case {
        float delay;
        float returnedBy;  // real seconds
    };
    for (Case c : {Case{0, 0}, Case{-1, 0}, Case{0.2f, 0.2f}}) {
        SCOPED_TRACE(c.delay);
        Time::timeScale = 0;  // paused: only real time may count
        Node* n = pm->SpawnObject(std::string("gf_element"));
        auto* e = n->GetComponent<PoolElement>();
        e->DespawnSelf(c.delay);
        if (c.returnedBy > 0) {
            Run(c.returnedBy - 0.05f);
            EXPECT_TRUE(n->activeSelf());
            Run(0.1f);
        }
        EXPECT_FALSE(n->activeSelf());
        EXPECT_EQ(n->parent(), PoolNode());
        EXPECT_FALSE(pm->poolDestroy->IsSpawned(n));
    }
}

// A pooled object's tweens end with its life: a glob frozen in flight by the
// pause must not land in the level its instance is taken into next.
TEST_F(PoolTest, ReturningAnInstanceEndsTheTweensThatMoveItOrAreLinkedToIt) {
    Node* glob = pm->SpawnObject(std::string("gf_crate"), {0, 0}, 0);
    Node* part = scene->CreateNode("part", glob);
    Node* bystander = scene->CreateNode("bystander");
    int arrived = 0, partTimer = 0, bystanderTimer = 0;
    Tween::Jump(glob, {4, 0}, 2, 1, 1).OnComplete([&] { ++arrived; });
    Tween::Rotate(part, 180, 0.5f).SetLoops(-1);
    Tween::DelayedCall(0.5f, [&] { ++partTimer; }).SetUpdate(UpdateType::Real).SetLink(part);
    Tween::DelayedCall(0.5f, [&] { ++bystanderTimer; }).SetLink(bystander);
    Run(0.2f);
    const Vec2 left = glob->position();
    pm->DespawnObject(glob);
    Run(2);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(partTimer, 0);
    EXPECT_EQ(bystanderTimer, 1) << "only the returned instance's tweens end";
    EXPECT_EQ(pm->SpawnObject(std::string("gf_crate"), {0, 0}, 0), glob);
    glob->SetPosition(left);
    const float spin = part->localRotation();
    Run(1);
    EXPECT_FLOAT_EQ(glob->position().x, left.x) << "its new life starts without the old flight";
    EXPECT_FLOAT_EQ(glob->position().y, left.y);
    EXPECT_FLOAT_EQ(part->localRotation(), spin);
    EXPECT_EQ(arrived, 0);
}

TEST_F(PoolTest, DespawnSelfOfAnUnpooledElementDestroysIt) {
    Node* n = scene->CreateNode("loose element");
    n->AddComponent<PoolElement>()->DespawnSelf();
    scene->Frame(0.02f);
    EXPECT_EQ(scene->FindNode("loose element"), nullptr);
}

TEST_F(PoolTest, AutoDespawnCountsAfreshOnEveryActivation) {
    Node* n = pm->SpawnObject(std::string("gf_spark"));
    Run(0.1f);
    pm->DespawnObject(n);  // returned early by someone else
    Run(0.05f);
    ASSERT_EQ(pm->SpawnObject(std::string("gf_spark")), n);
    Run(0.1f);  // 0.25 s after the first spawn: the first count must not return it
    EXPECT_TRUE(n->activeSelf());
    Run(0.15f);
    EXPECT_FALSE(n->activeSelf()) << "0.25 s after the second spawn";

    ASSERT_EQ(pm->SpawnObject(std::string("gf_spark")), n);
    Time::timeScale = 0;
    Run(0.15f);
    EXPECT_TRUE(n->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(n->activeSelf()) << "real time, even while paused";
}

namespace {

struct Busy : Component {
    bool busy = true;
};

class BusyPool : public PoolPolling<Busy> {
  public:
    BusyPool(Busy* templ, Node* parent) : PoolPolling(templ), parent_(parent) {}
    Busy* Take() { return Get(); }
    int created = 0;

  protected:
    bool IsActive(Busy* item) override { return item->busy; }
    Busy* Create(Busy*) override {
        ++created;
        return parent_->scene().CreateNode("busy", parent_)->AddComponent<Busy>();
    }

  private:
    Node* parent_;
};

}  // namespace

TEST_F(PoolTest, PollingSweepsOncePerFrame) {
    Node* holder = scene->CreateNode("holder");
    BusyPool pool(nullptr, holder);
    Busy* a = pool.Take();
    Busy* b = pool.Take();
    a->busy = false;  // idle within the same frame: not swept again
    Busy* c = pool.Take();
    EXPECT_EQ(pool.sweeps(), 1);
    EXPECT_EQ(pool.created, 3);
    EXPECT_NE(c, a);

    scene->Frame(1 / 60.f);
    EXPECT_EQ(pool.Take(), a) << "the first Get of the next frame hands the idle item out";
    EXPECT_TRUE(a->node().activeSelf());
    EXPECT_EQ(pool.sweeps(), 2);
    EXPECT_EQ(pool.inUseCount(), 3u);

    // Everything idle: one sweep frees all of them, oldest first, and nothing new is made.
    a->busy = b->busy = c->busy = false;
    scene->Frame(1 / 60.f);
    EXPECT_EQ(pool.Take(), b);
    EXPECT_FALSE(c->node().activeSelf()) << "swept items are deactivated";
    EXPECT_EQ(pool.Take(), c);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.created, 3);
    EXPECT_EQ(pool.freeCount(), 0u);
}

TEST_F(PoolTest, PollingHandsIdleItemsOutOldestFirstOverManyCycles) {
    // A model of the recycler: the in-use list in hand-out order, swept into a
    // first-in-first-out free queue once per frame.
    Node* holder = scene->CreateNode("holder");
    BusyPool pool(nullptr, holder);
    std::vector<Busy*> inUse;
    std::deque<Busy*> free;
    Random::Seed(3);
    for (int frame = 0; frame < 120; ++frame) {
        bool swept = false;
        // Bursts of up to 20 take the free queue through wrap-arounds and growth.
        int takes = Random::Range(0, 21);
        for (int t = 0; t < takes; ++t) {
            if (!swept) {
                swept = true;
                for (auto it = inUse.begin(); it != inUse.end();)
                    if (!(*it)->busy) {
                        free.push_back(*it);
                        it = inUse.erase(it);
                    } else {
                        ++it;
                    }
            }
            Busy* expected = free.empty() ? nullptr : free.front();
            Busy* got = pool.Take();
            ASSERT_NE(got, nullptr);
            if (expected) {
                ASSERT_EQ(got, expected) << "frame " << frame << ", take " << t;
                free.pop_front();
            }
            got->busy = true;
            inUse.push_back(got);
        }
        for (Busy* b : inUse) b->busy = b->busy && Random::Range(0, 3) != 0;
        scene->Frame(1 / 60.f);
    }
    EXPECT_EQ(pool.inUseCount(), inUse.size());
    EXPECT_EQ(pool.freeCount(), free.size());
    EXPECT_GT(pool.created, 8) << "the queue grew past its first size";
}

TEST_F(PoolTest, StoppedAudioSourceIsHandedOutAgainNextFrame) {
    Node* holder = scene->CreateNode("audio");
    AudioSourcePool pool(nullptr, holder);
    ClipPtr shortClip = Tone("blip", 0.05f);
    AudioSource* first = pool.GetSource();
    first->clip = shortClip;
    first->Play();
    AudioSource* second = pool.GetSource();
    EXPECT_NE(first, second);
    scene->Frame(0.1f);  // the blip ends during this frame
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(pool.GetSource(), first);
    EXPECT_EQ(pool.GetSource(), second) << "never played, so idle as well";
}
