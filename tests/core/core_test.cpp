#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace ll;

namespace {

std::vector<std::string> g_events;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { g_events.push_back(id + ".Awake"); }
    void OnEnable() override { g_events.push_back(id + ".OnEnable"); }
    void Start() override { g_events.push_back(id + ".Start"); }
    void Update() override { g_events.push_back(id + ".Update"); }
    void FixedUpdate() override { g_events.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { g_events.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(id + ".OnDestroy"); }
};

struct PhaseSystem : SceneSystem {
    void PreUpdate() override { g_events.push_back("sys.PreUpdate"); }
    void PostUpdate() override { g_events.push_back("sys.PostUpdate"); }
    void FixedStep() override { g_events.push_back("sys.FixedStep"); }
    void PostLateUpdate() override { g_events.push_back("sys.PostLateUpdate"); }
    void Render() override { g_events.push_back("sys.Render"); }
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        g_events.clear();
    }
};

}  // namespace

TEST_F(CoreTest, FrameRunsPhasesInOrder) {
    Scene scene;
    scene.AddSystem<PhaseSystem>();
    scene.CreateNode("n")->AddComponent<Recorder>("c");
    g_events.clear();
    scene.Frame(0.02f);  // exactly one fixed step
    std::vector<std::string> expected = {
        "sys.PreUpdate", "c.Start",      "c.Update",           "sys.PostUpdate", "c.FixedUpdate",
        "sys.FixedStep", "c.LateUpdate", "sys.PostLateUpdate", "sys.Render"};
    EXPECT_EQ(g_events, expected);
}

// Components with no frame hooks of their own are started once, in tree order,
// and not visited after; the frame follows enables, disables, additions,
// reparenting, deactivation and destroys made in the middle of it, in the
// order a full walk of the tree gives.
TEST_F(CoreTest, FrameSkipsIdleSubtreesYetFollowsChangesMadeMidFrame) {
    struct Quiet : Component {
        std::string id;
        explicit Quiet(std::string i) : id(std::move(i)) {}
        void Start() override { g_events.push_back(id + ".Start"); }
    };
    struct Director : Component {
        std::function<void()> act;
        void Update() override {
            if (act) std::exchange(act, nullptr)();
        }
    };
    Scene scene;
    auto* dir = scene.CreateNode("dir")->AddComponent<Director>();
    Node* idle = scene.CreateNode("idle");
    idle->AddComponent<Quiet>("idle");
    Node* kid = scene.CreateNode("kid", idle);
    kid->AddComponent<Quiet>("kid");
    Node* a = scene.CreateNode("a");
    a->AddComponent<Recorder>("a");
    auto* b = scene.CreateNode("b")->AddComponent<Recorder>("b");
    auto* c = scene.CreateNode("c")->AddComponent<Recorder>("c");
    c->SetEnabled(false);
    Node* slot = scene.CreateNode("slot", scene.CreateNode("late"));
    Node* h = scene.CreateNode("h");
    h->AddComponent<Recorder>("h");
    using Events = std::vector<std::string>;
    auto frame = [&](std::function<void()> act = nullptr) {
        dir->act = std::move(act);
        g_events.clear();
        scene.Frame(0.02f);  // one fixed step
        return g_events;
    };

    EXPECT_EQ(frame(), (Events{"idle.Start", "kid.Start", "a.Start", "a.Update", "b.Start", "b.Update",
                               "h.Start", "h.Update", "a.FixedUpdate", "b.FixedUpdate", "h.FixedUpdate",
                               "a.LateUpdate", "b.LateUpdate", "h.LateUpdate"}));
    EXPECT_EQ(frame(), (Events{"a.Update", "b.Update", "h.Update", "a.FixedUpdate", "b.FixedUpdate",
                               "h.FixedUpdate", "a.LateUpdate", "b.LateUpdate", "h.LateUpdate"}));

    // Before the walk reaches them: b off, c on, a new component on an empty
    // branch, and h moved under the idle branch, which is walked next.
    EXPECT_EQ(frame([&] {
                  b->SetEnabled(false);
                  c->SetEnabled(true);
                  slot->AddComponent<Recorder>("g");
                  h->SetParent(kid);
              }),
              (Events{"b.OnDisable", "c.OnEnable", "g.Awake", "g.OnEnable", "h.Update", "a.Update", "c.Start",
                      "c.Update", "g.Start", "g.Update", "h.FixedUpdate", "a.FixedUpdate", "c.FixedUpdate",
                      "g.FixedUpdate", "h.LateUpdate", "a.LateUpdate", "c.LateUpdate", "g.LateUpdate"}));

    // A destroyed node and a deactivated branch drop out at once; the branch
    // comes back in its place.
    EXPECT_EQ(frame([&] {
                  scene.Destroy(a);
                  idle->SetActive(false);
              }),
              (Events{"a.OnDisable", "h.OnDisable", "c.Update", "g.Update", "c.FixedUpdate", "g.FixedUpdate",
                      "c.LateUpdate", "g.LateUpdate", "a.OnDestroy"}));
    EXPECT_EQ(frame([&] { idle->SetActive(true); }),
              (Events{"h.OnEnable", "h.Update", "c.Update", "g.Update", "h.FixedUpdate", "c.FixedUpdate",
                      "g.FixedUpdate", "h.LateUpdate", "c.LateUpdate", "g.LateUpdate"}));

    // Moved out again to the end of the scene, h runs last.
    EXPECT_EQ(frame([&] { h->SetParent(nullptr); }),
              (Events{"c.Update", "g.Update", "h.Update", "c.FixedUpdate", "g.FixedUpdate", "h.FixedUpdate",
                      "c.LateUpdate", "g.LateUpdate", "h.LateUpdate"}));
}

TEST_F(CoreTest, FixedStepsFollowAccumulatedGameTimeAndAreCapped) {
    Scene scene;
    auto* sys = scene.AddSystem<PhaseSystem>();
    (void)sys;
    auto countFixed = [] {
        int n = 0;
        for (auto& e : g_events) n += e == "sys.FixedStep";
        g_events.clear();
        return n;
    };
    scene.Frame(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(countFixed(), 2);
    scene.Frame(0.01f);  // carries to 0.02
    EXPECT_EQ(countFixed(), 1);
    Time::timeScale = 0;
    scene.Frame(1.0f);  // no game time, no steps
    EXPECT_EQ(countFixed(), 0);
    Time::timeScale = 1;
    scene.Frame(10.0f);  // a huge frame does not spiral
    EXPECT_EQ(countFixed(), Time::maxFixedStepsPerFrame);
    scene.Frame(0.02f);  // the dropped remainder is not carried over
    EXPECT_EQ(countFixed(), 1);
}

TEST_F(CoreTest, TimeBasesAndScale) {
    Scene scene;
    scene.Frame(0.1f);
    Time::timeScale = 0.5f;
    scene.Frame(0.1f);
    Time::timeScale = 0;
    scene.Frame(0.1f);
    EXPECT_NEAR(Time::time, 0.15f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    EXPECT_EQ(Time::frameCount, 3);
}

TEST_F(CoreTest, ActivationHooksFollowHierarchy) {
    Scene scene;
    Node* parent = scene.CreateNode("p");
    Node* child = scene.CreateNode("c", parent);
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_events.empty()) << "no Awake while inactive in the hierarchy";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_events.clear();
    child->GetComponent<Recorder>()->SetEnabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"})) << "a disabled component stays quiet";
}

TEST_F(CoreTest, DestroyHappensAtEndOfFrame) {
    Scene scene;
    Node* n = scene.CreateNode("n");
    n->AddComponent<Recorder>("c");
    struct Killer : Component {
        Node* victim = nullptr;
        void Update() override {
            if (victim) {
                scene().Destroy(victim);
                // Still reachable until the frame ends.
                EXPECT_EQ(victim->name(), "n");
                victim = nullptr;
            }
        }
    };
    scene.CreateNode("k")->AddComponent<Killer>()->victim = n;
    g_events.clear();
    scene.Frame(0.01f);
    EXPECT_EQ(scene.rootCount(), 1u);
    EXPECT_EQ(g_events.back(), "c.OnDestroy");
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "c.OnDisable"), g_events.end());
}

TEST_F(CoreTest, ParentingKeepsOrResetsWorldPose) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    a->SetLocalPosition({10, 0});
    a->SetLocalRotation(90);
    a->SetLocalScale({2, 2});
    Node* b = scene.CreateNode("b");
    b->SetLocalPosition({10, 2});
    b->SetParent(a, true);
    EXPECT_NEAR(b->position().x, 10, 1e-4f);
    EXPECT_NEAR(b->position().y, 2, 1e-4f);
    EXPECT_NEAR(b->localPosition().x, 1, 1e-4f);  // 2 units up = 1 local unit along a's rotated x
    EXPECT_NEAR(b->localPosition().y, 0, 1e-4f);
    Node* c = scene.CreateNode("c");
    c->SetLocalPosition({1, 0});
    c->SetParent(a, false);
    EXPECT_NEAR(c->position().x, 10, 1e-4f);
    EXPECT_NEAR(c->position().y, 2, 1e-4f);
    EXPECT_NEAR(c->rotation(), 90, 1e-4f);
    // Moving the parent moves the child and bumps its transform version.
    uint32_t v = c->transformVersion();
    (void)c->position();
    a->SetLocalPosition({0, 0});
    EXPECT_NE(c->transformVersion(), v);
    EXPECT_NEAR(c->position().y, 2, 1e-4f);
    EXPECT_NEAR(c->position().x, 0, 1e-4f);
    // A node cannot be put under its own descendant.
    Log::StartCapture();
    a->SetParent(c);
    Log::StopCapture();
    EXPECT_EQ(c->parent(), a);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(CoreTest, FindObjectOfTypeSkipsInactive) {
    Scene scene;
    Node* off = scene.CreateNode("off");
    auto* hidden = off->AddComponent<Recorder>("hidden");
    off->SetActive(false);
    Node* on = scene.CreateNode("on");
    auto* shown = scene.CreateNode("deep", on)->AddComponent<Recorder>("shown");
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), shown);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), hidden);
    EXPECT_EQ(on->GetComponentInChildren<Recorder>(), shown);
    EXPECT_EQ(scene.FindNode("deep")->GetComponentInParent<Recorder>(), shown);
}

// Routines.

namespace {
struct Runner : Component {
    std::vector<std::string>* log = nullptr;
    Routine Waits(float game, float real) {
        co_await WaitForSeconds{game};
        log->push_back("game");
        co_await WaitForSecondsRealtime{real};
        log->push_back("real");
    }
    Routine Child() {
        log->push_back("child.begin");
        co_await NextFrame{};
        log->push_back("child.end");
    }
    Routine Parent() {
        log->push_back("parent.begin");
        co_await Child();
        log->push_back("parent.end");
        co_await Child();
        log->push_back("parent.done");
    }
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log->push_back("until");
    }
    // A test too big for std::function's inline buffer.
    Routine UntilAll(const bool* a, const bool* b, const bool* c) {
        co_await WaitUntil{[a, b, c] { return *a && *b && *c; }};
        log->push_back("all");
    }
    // Owners kept alive for the wait: one passed in, one made for it.
    Routine UntilDone(std::shared_ptr<bool> done) {
        co_await WaitUntil{[](const std::shared_ptr<bool>& d) { return *d; }, done};
        co_await WaitUntil{[](const std::shared_ptr<bool>& d, const bool* f) { return *d && *f; },
                           std::make_shared<bool>(true), done.get()};
        log->push_back("done");
    }
    // Counts frames in a local, and carries a buffer of another size so
    // routines of several frame sizes are alive at once.
    template <size_t Pad>
    Routine Count(std::vector<int>* seen, int steps) {
        volatile char pad[Pad] = {};
        for (int i = 0; i < steps; ++i) {
            seen->push_back(i + pad[i % Pad]);
            co_await NextFrame{};
        }
    }
};
}  // namespace

TEST_F(CoreTest, RoutineGameWaitFreezesAtTimeScaleZeroRealWaitDoesNot) {
    Scene scene;
    std::vector<std::string> log;
    auto* r = scene.CreateNode("r")->AddComponent<Runner>();
    r->log = &log;
    r->StartRoutine(r->Waits(0.5f, 0.5f));
    Time::timeScale = 0;
    for (int i = 0; i < 60; ++i) scene.Frame(0.1f);
    EXPECT_TRUE(log.empty()) << "game-time wait must not end while time is frozen";
    Time::timeScale = 1;
    for (int i = 0; i < 5; ++i) scene.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"game"}));
    Time::timeScale = 0;
    for (int i = 0; i < 6; ++i) scene.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"game", "real"}));
}

TEST_F(CoreTest, NestedRoutinesRunInline) {
    Scene scene;
    std::vector<std::string> log;
    auto* r = scene.CreateNode("r")->AddComponent<Runner>();
    r->log = &log;
    r->StartRoutine(r->Parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin"}));
    scene.Frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin", "child.end", "parent.end",
                                             "child.begin"}));
    scene.Frame(0.01f);
    EXPECT_EQ(log.back(), "parent.done");
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(CoreTest, RoutineStopsWithItsOwner) {
    struct Case {
        const char* name;
        void (*stop)(Scene&, Runner*, RoutineHandle&);
    };
    const Case cases[] = {
        {"disabled", [](Scene&, Runner* r, RoutineHandle&) { r->SetEnabled(false); }},
        {"node deactivated", [](Scene&, Runner* r, RoutineHandle&) { r->node().SetActive(false); }},
        {"handle", [](Scene&, Runner* r, RoutineHandle& h) { r->StopRoutine(h); }},
        {"destroyed", [](Scene& s, Runner* r, RoutineHandle&) { s.Destroy(r->GetNode()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        std::vector<std::string> log;
        bool flag = false;
        auto* r = scene.CreateNode("r")->AddComponent<Runner>();
        r->log = &log;
        RoutineHandle h = r->StartRoutine(r->Until(&flag));
        scene.Frame(0.01f);
        c.stop(scene, r, h);
        flag = true;
        scene.Frame(0.01f);
        scene.Frame(0.01f);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(scene.routines().Count(), 0u);
    }
}

TEST_F(CoreTest, RoutinesStartedAsOthersEndKeepTheirOwnLocals) {
    Scene scene;
    auto* r = scene.CreateNode("r")->AddComponent<Runner>();
    std::vector<int> a, b, c, d, e;
    r->StartRoutine(r->Count<8>(&a, 2));
    RoutineHandle hb = r->StartRoutine(r->Count<8>(&b, 6));
    r->StartRoutine(r->Count<300>(&c, 4));
    for (int f = 0; f < 2; ++f) scene.Frame(0.01f);
    // a has ended and b is stopped mid-count: the next two take their places.
    r->StopRoutine(hb);
    r->StartRoutine(r->Count<8>(&d, 5));
    r->StartRoutine(r->Count<8>(&e, 3));
    for (int f = 0; f < 6; ++f) scene.Frame(0.01f);
    EXPECT_EQ(a, (std::vector<int>{0, 1}));
    EXPECT_EQ(b, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(d, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(e, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(CoreTest, WaitUntilChecksOncePerFrame) {
    Scene scene;
    std::vector<std::string> log;
    bool flag = true;
    auto* r = scene.CreateNode("r")->AddComponent<Runner>();
    r->log = &log;
    r->StartRoutine(r->Until(&flag));
    EXPECT_TRUE(log.empty()) << "even a true condition waits for the next frame";
    scene.Frame(0.01f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(CoreTest, RandomRanges) {
    Random::Seed(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        sawLow |= v == 0;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(7);
    float a = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(a, Random::Value());
}

TEST_F(CoreTest, LogSwitchAndExceptionLine) {
    Log::StartCapture();
    Log::SetEnabled(false);
    Log::Exception(std::runtime_error("boom"));
    Log::SetEnabled(true);
    Log::StopCapture();
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0], "[Exception]boom");
}

// Far from the start (a million seconds, days of play) a frame still moves both
// clocks by its delta, and timed routines end once, in order, in the right frame.
TEST_F(CoreTest, ClocksAndWaitsStayExactFarFromTheStart) {
    for (double start : {2048.0, 1e6}) {
        SCOPED_TRACE(start);
        Time::Reset();
        Time::time = Time::unscaledTime = Time::fixedTime = start;
        Scene scene;
        std::vector<std::string> log;
        auto* r = scene.CreateNode("r")->AddComponent<Runner>();
        r->log = &log;
        r->StartRoutine(r->Waits(0.5f, 0.25f));
        for (int i = 0; i < 29; ++i) scene.Frame(1 / 60.f);
        EXPECT_TRUE(log.empty());
        scene.Frame(1 / 60.f);  // 0.5 s of game time
        EXPECT_EQ(log, (std::vector<std::string>{"game"}));
        for (int i = 0; i < 14; ++i) scene.Frame(1 / 60.f);
        EXPECT_EQ(log.size(), 1u);
        scene.Frame(1 / 60.f);  // 0.25 s of real time after that
        EXPECT_EQ(log, (std::vector<std::string>{"game", "real"}));
        EXPECT_NEAR(Time::time - start, 45 / 60.0, 1e-6);
        EXPECT_NEAR(Time::unscaledTime - start, 45 / 60.0, 1e-6);
        for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
        EXPECT_EQ(log.size(), 2u);
    }
}

// What a wait holds is released exactly once, whether the wait ends, the routine
// is stopped in the middle, or its owner and the whole scene go away mid-wait.
TEST_F(CoreTest, WaitUntilReleasesWhatItHoldsOnce) {
    enum class End { Finishes, Stopped, OwnerDestroyed, SceneGone };
    for (End end : {End::Finishes, End::Stopped, End::OwnerDestroyed, End::SceneGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        std::vector<std::string> log;
        auto done = std::make_shared<bool>(false);
        bool a = true, b = true, c = false;
        {
            auto scene = std::make_unique<Scene>();
            auto* r = scene->CreateNode("r")->AddComponent<Runner>();
            r->log = &log;
            RoutineHandle owned = r->StartRoutine(r->UntilDone(done));
            RoutineHandle all = r->StartRoutine(r->UntilAll(&a, &b, &c));
            scene->Frame(0.01f);
            EXPECT_GT(done.use_count(), 1) << "the wait keeps its own reference";
            switch (end) {
                case End::Finishes:
                    *done = true;
                    c = true;
                    break;
                case End::Stopped:
                    r->StopRoutine(owned);
                    r->StopRoutine(all);
                    break;
                case End::OwnerDestroyed:
                    scene->Destroy(r->GetNode());
                    break;
                case End::SceneGone:
                    scene.reset();
                    break;
            }
            if (scene)
                for (int i = 0; i < 3; ++i) scene->Frame(0.01f);
            if (end == End::Finishes) {
                EXPECT_EQ(log, (std::vector<std::string>{"all", "done"}));
            } else {
                EXPECT_TRUE(log.empty());
            }
        }
        EXPECT_EQ(done.use_count(), 1);
    }
}
