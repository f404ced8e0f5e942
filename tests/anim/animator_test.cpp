#include "anim_test_util.h"
#include "engine/anim/AnimationContent.h"
#include "engine/core/SourcePaths.h"

using namespace ll;
using namespace animtest;

namespace {

class AnimatorTest : public AnimFixture {
  protected:
    // Looping one-second clips named after the states that use them.
    void LoopClips(std::initializer_list<const char*> names) {
        for (const char* n : names) AddClip(n, ClipJson(1, true));
    }
    static Json States(std::initializer_list<const char*> names) {
        Json s = Json::array();
        for (const char* n : names) s.push_back({{"name", n}, {"clip", n}});
        return s;
    }
};

TEST_F(AnimatorTest, BoolAndFloatConditionsMoveBetweenStates) {
    LoopClips({"idle", "walk", "run"});
    Use(Json::parse(R"({
      "parameters": [{"name": "walking", "type": "bool"}, {"name": "speed", "type": "float", "default": 0}],
      "states": [{"name": "idle", "clip": "idle"}, {"name": "walk", "clip": "walk"}, {"name": "run", "clip": "run"}],
      "transitions": [
        {"from": "idle", "to": "walk", "conditions": [{"parameter": "walking", "mode": "If"}]},
        {"from": "walk", "to": "idle", "conditions": [{"parameter": "walking", "mode": "IfNot"}]},
        {"from": "walk", "to": "run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 2}]},
        {"from": "run", "to": "walk", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": 2}]}
      ]})"));
    struct Step {
        bool walking;
        float speed;
        const char* state;
    };
    const Step steps[] = {
        {false, 0, "idle"},
        {true, 0, "walk"},
        {true, 3, "run"},
        {true, 2, "run"},
        {true, 1.9f, "walk"},
        {true, 2, "walk"},
        {false, 0, "idle"},
        {true, 5, "walk"},  // one transition per frame: run comes
                            // next frame
        {true, 5, "run"},
    };
    for (const Step& s : steps) {
        animator->SetBool("walking", s.walking);
        animator->SetFloat("speed", s.speed);
        scene.Frame(1 / 60.f);
        EXPECT_EQ(animator->CurrentStateName(), s.state) << "walking " << s.walking << " speed " << s.speed;
    }
    EXPECT_TRUE(animator->GetBool("walking"));
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 5);
}

TEST_F(AnimatorTest, IntConditions) {
    LoopClips({"a", "b"});
    Use(Json::parse(R"({
      "parameters": [{"name": "n", "type": "int", "default": 1}],
      "states": [{"name": "a", "clip": "a"}, {"name": "b", "clip": "b"}],
      "transitions": [
        {"from": "a", "to": "b", "conditions": [{"parameter": "n", "mode": "Equals", "threshold": 3}]},
        {"from": "b", "to": "a", "conditions": [{"parameter": "n", "mode": "NotEqual", "threshold": 3}]}
      ]})"));
    EXPECT_EQ(animator->GetInt("n"), 1);
    for (auto [n, state] : {std::pair{2, "a"}, {3, "b"}, {3, "b"}, {4, "a"}}) {
        animator->SetInt("n", n);
        scene.Frame(1 / 60.f);
        EXPECT_EQ(animator->CurrentStateName(), state) << n;
    }
}

// An exit-time transition switches at its exact exit point (the rest of the frame runs in
// the next state); below one cycle on a looping state it comes round every cycle; on a
// finished one-shot state a late condition switches at once.
TEST_F(AnimatorTest, ExitTimeSwitchesAtTheExitPoint) {
    struct Case {
        const char* name;
        bool loop;
        float length;
        float exitTime;
        float conditionAt;  // < 0: no condition
        float switchAt;
    };
    const Case cases[] = {
        {"one-shot at its end", false, 0.5f, 1, -1, 0.5f},
        {"one-shot part way", false, 0.5f, 0.5f, -1, 0.25f},
        {"loop, condition before the point", true, 1, 0.5f, 0.2f, 0.5f},
        {"loop, condition after the point waits a cycle", true, 1, 0.5f, 0.7f, 1.5f},
        {"loop, exit after two cycles", true, 1, 2, -1, 2},
        {"finished one-shot, late condition", false, 0.5f, 0.6f, 0.9f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        AnimationClipLibrary lib;
        Json src = ClipJson(c.length, c.loop);
        ASSERT_TRUE(lib.LoadString(src.dump(), "src", "src.json"));
        ASSERT_TRUE(lib.LoadString(ClipJson(10, true).dump(), "dst", "dst.json"));
        Json t = {{"from", "src"}, {"to", "dst"}, {"hasExitTime", true}, {"exitTime", c.exitTime}};
        if (c.conditionAt >= 0) t["conditions"] = {{{"parameter", "go"}, {"mode", "If"}}};
        Json j = {{"parameters", {{{"name", "go"}, {"type", "bool"}}}},
                  {"states", {{{"name", "src"}, {"clip", "src"}}, {{"name", "dst"}, {"clip", "dst"}}}},
                  {"transitions", {t}}};
        ControllerLibrary controllers(lib);
        ASSERT_TRUE(controllers.LoadString(j.dump(), "c", "c.json"));
        animator->SetController(controllers.Find("c"));

        float switched = -1;
        for (int i = 0; i < 100 && switched < 0; ++i) {
            if (c.conditionAt >= 0 && Time::time >= c.conditionAt - 1e-4f) animator->SetBool("go", true);
            scene.Frame(0.05f);
            if (animator->IsInState("dst"))
                switched = Time::time - animator->StateTime();
            else
                EXPECT_LT(Time::time, c.switchAt + 1e-3f);
        }
        EXPECT_NEAR(switched, c.switchAt, 1e-3f);
    }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheOneTransitionThatFires) {
    LoopClips({"a", "b", "c", "d", "e"});
    Use(Json::parse(R"({
      "parameters": [{"name": "hit", "type": "trigger"}],
      "states": [{"name": "a", "clip": "a"}, {"name": "b", "clip": "b"}, {"name": "c", "clip": "c"},
                 {"name": "d", "clip": "d"}, {"name": "e", "clip": "e"}],
      "transitions": [
        {"from": "a", "to": "b", "conditions": [{"parameter": "hit"}]},
        {"from": "a", "to": "c", "conditions": [{"parameter": "hit"}]},
        {"from": "b", "to": "d", "conditions": [{"parameter": "hit", "mode": "If"}]}
      ]})"));
    animator->SetTrigger("hit");
    EXPECT_TRUE(animator->GetTrigger("hit"));
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "b");
    EXPECT_FALSE(animator->GetTrigger("hit"));
    Frames(5);
    EXPECT_EQ(animator->CurrentStateName(), "b");  // b -> d never saw it

    // With nothing waiting for it, a trigger stays set until a transition uses it.
    animator->Play("e");
    animator->SetTrigger("hit");
    Frames(10);
    EXPECT_TRUE(animator->GetTrigger("hit"));
    animator->Play("a");
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "b");
    EXPECT_FALSE(animator->GetTrigger("hit"));

    // A reset trigger fires nothing.
    animator->Play("a");
    animator->SetTrigger("hit");
    animator->ResetTrigger("hit");
    Frames(3);
    EXPECT_EQ(animator->CurrentStateName(), "a");
}

// Any-state transitions are checked first and do not restart the current state unless
// they may; one that may not leaves its trigger waiting.
TEST_F(AnimatorTest, AnyStateTransitions) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "may re-enter" : "may not re-enter");
        AnimationClipLibrary lib;
        ASSERT_TRUE(lib.LoadString(ClipJson(1, true).dump(), "loop", "loop.json"));
        ASSERT_TRUE(lib.LoadString(ClipJson(0.5f, false).dump(), "once", "once.json"));
        Json j = Json::parse(R"({
          "parameters": [{"name": "hurt", "type": "trigger"}, {"name": "dead", "type": "bool"}],
          "entry": "idle",
          "states": [{"name": "hurt", "clip": "once"}, {"name": "idle", "clip": "loop"},
                     {"name": "dead", "clip": "loop"}],
          "transitions": [
            {"from": "idle", "to": "hurt", "conditions": [{"parameter": "hurt"}]},
            {"from": "*", "to": "hurt", "conditions": [{"parameter": "hurt"}]},
            {"from": "hurt", "to": "idle", "hasExitTime": true, "exitTime": 1},
            {"from": "*", "to": "dead", "conditions": [{"parameter": "dead", "mode": "If"}]}
          ]})");
        j["transitions"][1]["canTransitionToSelf"] = toSelf;
        ControllerLibrary controllers(lib);
        ASSERT_TRUE(controllers.LoadString(j.dump(), "c", "c.json"));
        animator->SetController(controllers.Find("c"));
        // The any-state transition is listed second but is checked first.
        EXPECT_EQ(controllers.Find("c")->transitions[0].from, -1);

        Frames(3, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), "idle");
        animator->SetTrigger("hurt");
        Frames(1, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), "hurt");
        EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-4f);  // entered at the frame's start
        animator->SetTrigger("hurt");
        Frames(1, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), "hurt");
        EXPECT_NEAR(animator->StateTime(), toSelf ? 0.1f : 0.2f, 1e-4f);
        EXPECT_EQ(animator->GetTrigger("hurt"), !toSelf);

        animator->ResetTrigger("hurt");
        animator->SetBool("dead", true);
        Frames(1, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), "dead");
        Frames(20, 0.1f);
        EXPECT_EQ(animator->CurrentStateName(), "dead");
        EXPECT_NEAR(animator->NormalizedTime(), 2.1f, 1e-3f);  // never restarted
    }
}

// Every pass over an event time raises it once, in the frame that passes it: loop wraps,
// the start of a state for time 0, and one long frame covering several cycles.
TEST_F(AnimatorTest, EventsFireOncePerPass) {
    struct Case {
        const char* name;
        bool loop;
        float length;
        float eventAt;
        float dt;
        int frames;
        std::vector<float> passes;
    };
    const Case cases[] = {
        {"loop, mid clip", true, 1, 0.3f, 1 / 60.f, 150, {0.3f, 1.3f, 2.3f}},
        {"loop, at time 0: start and wraps", true, 1, 0, 1 / 60.f, 150, {0, 1, 2}},
        {"loop, at the end", true, 1, 1, 1 / 60.f, 150, {1, 2}},
        {"one-shot, mid clip", false, 1, 0.3f, 1 / 60.f, 150, {0.3f}},
        {"one-shot, at its end", false, 1, 1, 1 / 60.f, 150, {1}},
        {"one long frame over three cycles", true, 1, 0.3f, 3.2f, 1, {0.3f, 1.3f, 2.3f}},
        {"one long frame, time 0", true, 1, 0, 3.2f, 1, {0, 1, 2, 3}},
        {"frames longer than a short loop", true, 0.5f, 0.25f, 0.3f, 7, {0.25f, 0.75f, 1.25f, 1.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        receiver->heard.clear();
        AnimationClipLibrary lib;
        ASSERT_TRUE(
            lib.LoadString(ClipJson(c.length, c.loop, {{c.eventAt, "Tick"}}).dump(), "clip", "clip.json"));
        ControllerLibrary controllers(lib);
        ASSERT_TRUE(controllers.LoadString(R"({"states": [{"name": "s", "clip": "clip"}]})", "c", "c.json"));
        animator->SetController(controllers.Find("c"));
        Frames(c.frames, c.dt);
        ASSERT_EQ(receiver->heard.size(), c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i) {
            const float frameEnd = receiver->heard[i].time;
            EXPECT_LE(c.passes[i], frameEnd + 1e-4f) << "pass " << i;
            EXPECT_GT(c.passes[i], frameEnd - c.dt - 1e-4f) << "pass " << i;
        }
    }
}

TEST_F(AnimatorTest, EventArgumentsReachEveryMatchingComponent) {
    struct Target : Component {
        std::vector<std::string> got;
        void Void() { got.push_back("void"); }
        void Int(int v) { got.push_back("int " + std::to_string(v)); }
        void Float(float v) { got.push_back("float " + std::to_string(v)); }
        void Flag(bool v) { got.push_back(v ? "bool true" : "bool false"); }
        void Text(const std::string& v) { got.push_back("string " + v); }
    };
    struct Bystander : Component {};
    AnimationEvents::Register<Target>("Void", &Target::Void);
    AnimationEvents::Register<Target>("Int", &Target::Int);
    AnimationEvents::Register<Target>("Float", &Target::Float);
    AnimationEvents::Register<Target>("Flag", &Target::Flag);
    AnimationEvents::Register<Target>("Text", &Target::Text);
    AnimationEvents::Register<Target>("Lambda", [](Target& t, const AnimationEventArgs& a) {
        t.got.push_back("lambda " + a.stringParameter + std::to_string(a.intParameter));
    });
    auto* target = figure->AddComponent<Target>();
    figure->AddComponent<Bystander>();
    auto* second = figure->AddComponent<Receiver>();
    AddClip("args", Json::parse(R"({"length": 1, "events": [
        {"time": 0.1, "name": "Void"}, {"time": 0.2, "name": "Int", "int": 7},
        {"time": 0.3, "name": "Float", "float": 2.5}, {"time": 0.4, "name": "Flag", "int": 1},
        {"time": 0.5, "name": "Text", "string": "left"}, {"time": 0.6, "name": "Lambda", "string": "x", "int": 3},
        {"time": 0.7, "name": "Hit", "string": "both"}]})"));
    Use({{"states", {{{"name", "s"}, {"clip", "args"}}}}});
    Frames(60);
    std::vector<std::string> expected = {"void",      "int 7",       "float 2.500000",
                                         "bool true", "string left", "lambda x3"};
    EXPECT_EQ(target->got, expected);
    // Both receivers of the same type hear it.
    ASSERT_EQ(receiver->Count("Hit"), 1);
    ASSERT_EQ(second->Count("Hit"), 1);
    EXPECT_EQ(second->heard[0].args.stringParameter, "both");
    EXPECT_EQ(CapturedWith("no receiver"), 0);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsWarnedOnce) {
    AddClip("loop", ClipJson(0.2f, true, {{0.1f, "Nobody"}, {0.15f, "Tick"}}));
    Use({{"states", {{{"name", "s"}, {"clip", "loop"}}}}});
    Frames(60);  // five passes
    EXPECT_EQ(receiver->Count("Tick"), 5);
    ASSERT_EQ(CapturedWith("'Nobody'"), 1);
    EXPECT_EQ(CapturedWith("'Nobody' has no receiver on node 'Figure'"), 1);
    EXPECT_EQ(CapturedWith("'Tick'"), 0);
}

TEST_F(AnimatorTest, DisabledOrTimeScaleZeroFreezes) {
    struct Case {
        const char* name;
        void (*freeze)(Animator&);
        void (*thaw)(Animator&);
    };
    const Case cases[] = {
        {"disabled", [](Animator& a) { a.SetEnabled(false); }, [](Animator& a) { a.SetEnabled(true); }},
        {"time scale 0", [](Animator&) { Time::timeScale = 0; }, [](Animator&) { Time::timeScale = 1; }},
    };
    AddClip("loop", ClipJson(1, true, {{0.5f, "Tick"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use({{"states", {{{"name", "s"}, {"clip", "loop"}}}}});
        receiver->heard.clear();
        Frames(12);
        const float t = animator->StateTime();
        const float rot = figure->localRotation();
        ASSERT_GT(rot, 0.0f);
        c.freeze(*animator);
        Frames(60);
        EXPECT_FLOAT_EQ(animator->StateTime(), t);
        EXPECT_FLOAT_EQ(figure->localRotation(), rot);
        EXPECT_EQ(receiver->Count("Tick"), 0);
        c.thaw(*animator);
        Frames(1);
        EXPECT_NEAR(animator->StateTime(), t + 1 / 60.f, 1e-5f);  // resumes where it stopped
    }
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsAtTimeScaleZero) {
    AddClip("loop", ClipJson(1, true));
    auto c = Controller({{"states", {{{"name", "s"}, {"clip", "loop"}}}}});
    animator->SetController(c);
    Node* menu = scene.CreateNode("Menu");
    auto* menuAnim = menu->AddComponent<Animator>();
    menuAnim->updateMode = AnimatorUpdateMode::UnscaledTime;
    menuAnim->SetController(c);
    Time::timeScale = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(animator->StateTime(), 0);
    EXPECT_NEAR(menuAnim->StateTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(menu->localRotation(), 45, 1e-2f);
}

TEST_F(AnimatorTest, SpeedScalesPlayback) {
    AddClip("loop", ClipJson(1, true));
    Use(Json::parse(R"({"parameters": [{"name": "mul", "type": "float", "default": 2}],
      "states": [{"name": "s", "clip": "loop", "speed": 0.5, "speedParameter": "mul"}]})"));
    animator->speed = 3;
    Frames(10, 0.01f);
    EXPECT_NEAR(animator->StateTime(), 0.3f, 1e-4f);  // 0.1 s × 3 × 0.5 × 2
}

TEST_F(AnimatorTest, PlayJumpsAndStartEventsFireOnlyFromTheStart) {
    AddClip("idle", ClipJson(1, true));
    AddClip("wave", ClipJson(2, false, {{0, "Start"}}));
    Use(Json::parse(
        R"({"entry": "idle", "states": [{"name": "wave", "clip": "wave"}, {"name": "idle", "clip": "idle"}]})"));
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    animator->Play("wave", 0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "wave");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    EXPECT_NEAR(figure->localRotation(), 45, 1e-3f);  // posed at once
    EXPECT_EQ(receiver->Count("Start"), 0);
    animator->Play("wave");
    EXPECT_EQ(receiver->Count("Start"), 1);
    animator->Play("nowhere");
    EXPECT_EQ(animator->CurrentStateName(), "wave");
    EXPECT_EQ(CapturedWith("Play(\"nowhere\")"), 1);
}

// Pooled objects come back from deactivation as new; a component switched off keeps its place.
TEST_F(AnimatorTest, DeactivatedNodeRestartsAtEntry) {
    LoopClips({"idle", "walk"});
    Json j = Json::parse(R"({"parameters": [{"name": "walking", "type": "bool"}],
      "states": [{"name": "idle", "clip": "idle"}, {"name": "walk", "clip": "walk"}],
      "transitions": [{"from": "idle", "to": "walk", "conditions": [{"parameter": "walking"}]}]})");
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeps state" : "restarts");
        Use(j);
        animator->keepStateOnDisable = keep;
        animator->SetBool("walking", true);
        Frames(5);
        ASSERT_EQ(animator->CurrentStateName(), "walk");
        figure->SetActive(false);
        Frames(2);
        figure->SetActive(true);
        EXPECT_EQ(animator->CurrentStateName(), keep ? "walk" : "idle");
        EXPECT_EQ(animator->GetBool("walking"), keep);
    }
}

TEST_F(AnimatorTest, HandlerThatChangesStateStopsTheOldStateEvents) {
    struct Jumper : Component {
        void Jump() { node().GetComponent<Animator>()->Play("other"); }
    };
    AnimationEvents::Register<Jumper>("Jump", &Jumper::Jump);
    figure->AddComponent<Jumper>();
    AddClip("a", ClipJson(1, true, {{0.5f, "Jump"}, {0.7f, "Tick"}}));
    AddClip("other", ClipJson(10, true, {{0, "Start"}}));
    Use({{"states", {{{"name", "a"}, {"clip", "a"}}, {{"name", "other"}, {"clip", "other"}}}}});
    Frames(1, 3.2f);  // would pass Jump and Tick three times each
    EXPECT_EQ(animator->CurrentStateName(), "other");
    EXPECT_EQ(receiver->Count("Tick"), 0);
    EXPECT_EQ(receiver->Count("Start"), 1);
}

TEST_F(AnimatorTest, BindingsAreResolvedOnceAndOnRebind) {
    AddClip("hand", Json::parse(R"({"length": 1, "loop": true, "tracks": [
        {"path": "Arm/Hand", "property": "localRotation", "keys": [{"time": 0, "value": 30}]},
        {"path": "Arm", "property": "localRotation", "keys": [{"time": 0, "value": 10}]}]})"));
    Use({{"states", {{{"name", "s"}, {"clip", "hand"}}}}});
    EXPECT_EQ(CapturedWith("no node at path 'Arm/Hand'"), 1);
    Frames(2);
    EXPECT_FLOAT_EQ(arm->localRotation(), 10);
    Node* hand = scene.CreateNode("Hand", arm);
    Frames(2);
    EXPECT_FLOAT_EQ(hand->localRotation(), 0);  // not searched for while playing
    animator->Rebind();
    Frames(1);
    EXPECT_FLOAT_EQ(hand->localRotation(), 30);
}

TEST_F(AnimatorTest, DestroyedBoundNodeIsLeftAlone) {
    AddClip("limbs", Json::parse(R"({"length": 1, "loop": true, "tracks": [
        {"path": "Arm/Forearm", "property": "localRotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
        {"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [1, 0]}]}]})"));
    Use({{"states", {{{"name", "s"}, {"clip", "limbs"}}}}});
    Frames(5);
    scene.Destroy(arm);  // a torn-off limb; the sanitizer build catches any later touch
    Frames(30);
    EXPECT_NEAR(figure->localPosition().x, 35 / 60.f, 1e-3f);
}

TEST_F(AnimatorTest, ParameterMisuseIsWarnedOncePerName) {
    LoopClips({"a"});
    Use(Json::parse(
        R"({"parameters": [{"name": "flag", "type": "bool"}], "states": [{"name": "a", "clip": "a"}]})"));
    for (int i = 0; i < 3; ++i) {
        animator->SetFloat("nope", 1);
        animator->SetFloat("flag", 1);
    }
    EXPECT_EQ(CapturedWith("SetFloat(\"nope\"): no such parameter"), 1);
    EXPECT_EQ(CapturedWith("SetFloat(\"flag\"): the parameter is a bool"), 1);
    EXPECT_FALSE(animator->GetBool("flag"));
    EXPECT_FLOAT_EQ(animator->GetFloat("nope"), 0);
}

TEST_F(AnimatorTest, SampleFigureContentWavesEachCycle) {
    AnimationContent content;
    EXPECT_GE(content.Load(std::string(ll::SourceContentDir()) + "/anim"), 4);
    EXPECT_EQ(CapturedWith("/anim/"), 0);  // no fault of a shipped file
    // The figure's hierarchy as the lab builds it.
    Node* root = scene.CreateNode("Waver");
    Node* body = scene.CreateNode("Body", root);
    scene.CreateNode("Head", body);
    Node* armR = scene.CreateNode("ArmR", body);
    scene.CreateNode("ForearmR", armR);
    auto* heard = root->AddComponent<Receiver>();
    auto* a = root->AddComponent<Animator>();
    a->SetController(content.controllers.Find("figure"));
    EXPECT_EQ(CapturedWith("no node at path"), 0);
    float highest = -1000;
    for (int i = 0; i < 210; ++i) {
        scene.Frame(1 / 60.f);
        highest = std::max(highest, armR->localRotation());
    }
    EXPECT_EQ(a->CurrentStateName(), "wave");
    EXPECT_EQ(heard->Count("Wave"), 3);  // idle 0.5 s, then a wave a second, each at its middle
    EXPECT_GT(highest, 100);
    a->SetBool("waving", false);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(a->CurrentStateName(), "idle");
}

}  // namespace

// A state that has looped for hours (an idle screen) keeps taking frame steps,
// raising its events once per pass and switching at its exit points. A float
// state clock stopped moving after about 34 minutes and the frame never ended.
TEST_F(AnimatorTest, StatesThatRunForHoursKeepTheirTime) {
    struct Case {
        const char* name;
        float length;
        float startCycles;  // where the state is put, in cycles
    };
    const Case cases[] = {
        {"34 minutes into a short loop", 0.4f, 2048.0154f / 0.4f},
        {"three hours in", 1, 3 * 3600},
        {"a million seconds in", 1, 1e6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        receiver->heard.clear();
        AnimationClipLibrary lib;
        ASSERT_TRUE(
            lib.LoadString(ClipJson(c.length, true, {{c.length / 2, "Tick"}}).dump(), "clip", "clip.json"));
        ASSERT_TRUE(lib.LoadString(ClipJson(10, true).dump(), "dst", "dst.json"));
        // The exit point is waited for every frame but its condition holds only later.
        Json j = {{"parameters", {{{"name", "go"}, {"type", "bool"}}}},
                  {"states", {{{"name", "s"}, {"clip", "clip"}}, {{"name", "dst"}, {"clip", "dst"}}}},
                  {"transitions",
                   {{{"from", "s"},
                     {"to", "dst"},
                     {"hasExitTime", true},
                     {"exitTime", 0.25f},
                     {"conditions", {{{"parameter", "go"}, {"mode", "If"}}}}}}}};
        ControllerLibrary controllers(lib);
        ASSERT_TRUE(controllers.LoadString(j.dump(), "c", "c.json"));
        animator->SetController(controllers.Find("c"));
        animator->Play("s", std::floor(c.startCycles));
        const double start = animator->StateTime();
        const int frames = static_cast<int>(std::ceil(3 * c.length * 60));
        Frames(frames);
        EXPECT_NEAR(animator->StateTime() - start, frames / 60.0, 1e-6);
        EXPECT_EQ(receiver->Count("Tick"), 3);
        animator->SetBool("go", true);
        Frames(static_cast<int>(std::ceil(c.length * 60)) + 1);
        EXPECT_TRUE(animator->IsInState("dst"));
    }
}
