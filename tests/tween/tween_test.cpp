/*
 * Runs the tween system inside a live scene and checks the values it writes, the callbacks it
 * fires and the handles it gives back. A test starts tweens through the Tween facade, which is
 * never passed a scene, then steps the fixture's scene frame by frame and reads the node or float
 * being driven. Handles report whether a tween is still active, while Kill also finds tweens by
 * node or by target address. The clock and its time scale are static, so they are reset before
 * each scene is used. Captured locals are held by reference and must live as long as frames can
 * still run their tweens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace ll;

namespace {

// In float, a sum of these steps lands close to a round time but not reliably on it, so mid-flight
// checks allow FRAME_TOL times the speed of change, while finished tweens are often compared
// exactly.
constexpr float DT = 1 / 60.f;
// One 1/60 s frame of slack for a unit-per-second change.
constexpr float FRAME_TOL = 0.02f;

class TweenTest : public ::testing::Test {
  protected:
    // The reset has to come first: some tests end with Time::timeScale at 0, and that static would
    // otherwise freeze game time in the next test. The system is added here so that it exists
    // before a test body starts a tween.
    void SetUp() override {
        Time::Reset();
        tweens = scene.AddSystem<TweenSystem>();
    }
    void RunFor(float seconds) {
        // Rounding matters because a quotient such as 0.25 / DT may come out just under 15, and
        // truncation would then drop a frame. Times that are not whole frames are approximate:
        // 0.375 s is 22.5 frames and runs as 22 or 23.
        int frames = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < frames; ++i) scene.Frame(DT);
    }
    // A float the generic tween form can drive.
    TweenHandle Value(float& v, float to, float duration) {
        // The last argument is the tween's target, which is what lets Tween::Kill(&v) and
        // IsTweening(&v) find it. Both lambdas refer to v itself, so v must not move or go out of
        // scope while the tween can still be updated.
        return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, to, duration, &v)
            .SetEase(Ease::Linear);
    }

    Scene scene;
    // Borrowed from the scene and set in SetUp; tests use it for pool and active counts and do not
    // delete it.
    TweenSystem* tweens = nullptr;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        // EXPECT_FLOAT_EQ allows four representable steps, which around zero is next to nothing,
        // so a curve has to return a true 0 here and not a small rounding remainder.
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(e, 1), 1);
        Ease parsed;
        // ASSERT leaves the test on failure, so parsed, which starts uninitialised, is not
        // compared unless the parse has filled it in.
        ASSERT_TRUE(ParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    Ease unused;
    EXPECT_FALSE(ParseEase("Wobbly", unused));
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}

TEST(Ease, ShapesInBetween) {
    struct Case {
        Ease ease;
        // The in-out curves are sampled on both sides of the middle: InOutQuad gives 2 * 0.25^2 =
        // 0.125 at a quarter and 1 - 0.125 = 0.875 at three quarters. OutBounce first touches 1 at
        // t = 1 / 2.75, where its opening parabola 7.5625 * t^2 peaks.
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
    // Back dips below the start and overshoots the end.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);
}

TEST_F(TweenTest, MoveAppliesFromTheStartValueAndLandsExactly) {
    Node* n = scene.CreateNode("n");
    n->SetPosition({2, 1});
    auto h = Tween::Move(n, {12, 1}, 1).SetEase(Ease::Linear);
    scene.Frame(DT);
    // The very first frame must already move the node by one step; a tween that spent it on
    // reading the start value would still be at 2.
    EXPECT_NEAR(n->position().x, 2 + 10 * DT, 1e-4f);
    // One frame has already run, so 29 more make 30, and x = 2 + 10 * 0.5 = 7. The slack is scaled
    // by the speed of 10 units a second.
    RunFor(0.5f - DT);
    EXPECT_NEAR(n->position().x, 7, 10 * FRAME_TOL);
    EXPECT_TRUE(h.IsActive());
    RunFor(0.6f);
    // Exact equality holds because the end value itself must be written on the last step, not a
    // sum of small advances.
    EXPECT_EQ(n->position(), Vec2(12, 1));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Node* n = scene.CreateNode("n");
    int starts = 0;
    Tween::LocalMove(n, {10, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    RunFor(0.25f);
    EXPECT_EQ(n->localPosition(), Vec2(0, 0));
    EXPECT_EQ(starts, 0);
    n->SetLocalPosition({6, 0});  // moved by something else during the delay
    RunFor(0.75f);
    EXPECT_EQ(starts, 1);
    // One second has passed, half of it delay, so the tween is halfway from 6 to 10, at 8. A start
    // value read at creation would give 5.
    EXPECT_NEAR(n->localPosition().x, 6 + 4 * 0.5f, 4 * FRAME_TOL);
}

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroRealTimeRuns) {
    Node* game = scene.CreateNode("game");
    Node* real = scene.CreateNode("real");
    Tween::Move(game, {1, 0}, 1).SetEase(Ease::Linear);
    Tween::Move(real, {1, 0}, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Real);
    bool gameCall = false, realCall = false;
    Tween::DelayedCall(0.5f, [&] { gameCall = true; });
    Tween::DelayedCall(0.5f, [&] { realCall = true; }).SetUpdate(UpdateType::Real);
    // Scene frames still arrive with a full DT; it is the scaled clock that stands still, so the
    // tweens left on the default update type wait while the Real ones go on.
    Time::timeScale = 0;
    RunFor(0.75f);
    EXPECT_EQ(game->position().x, 0);
    EXPECT_FALSE(gameCall);
    EXPECT_NEAR(real->position().x, 0.75f, FRAME_TOL);
    EXPECT_TRUE(realCall);
    Time::timeScale = 1;
    RunFor(0.5f);
    EXPECT_NEAR(game->position().x, 0.5f, FRAME_TOL);
    // The call is due after 0.5 s of game time and exactly 30 unfrozen frames have run, so the
    // last of them has to fire it.
    EXPECT_TRUE(gameCall);
}

TEST_F(TweenTest, FixedTweensAdvanceByFixedSteps) {
    float v = 0;
    Value(v, 1, 1).SetUpdate(UpdateType::Fixed);
    for (int i = 0; i < 25; ++i) scene.Frame(0.02f);  // 25 fixed steps
    // The tolerance is tighter than a frame because the number of steps is known: 25 * 0.02 = 0.5.
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    Time::timeScale = 0;  // no fixed steps at all
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, Loops) {
    // Each direction of a yoyo counts as one loop, so two loops end back at 0. At 11.25 s the
    // endless yoyo is in loop index 11, an odd one that runs backwards, and a quarter of the way
    // down from 1 is 0.75. Incremental starts its second loop from 1 and ends at 2. A count of -1
    // never finishes.
    struct Case {
        const char* name;
        int count;
        LoopType type;
        float runFor, expected;
        bool active;
    } cases[] = {
        {"restart mid third loop", 3, LoopType::Restart, 2.5f, 0.5f, true},
        {"restart done", 3, LoopType::Restart, 3.2f, 1, false},
        {"yoyo even count ends at start", 2, LoopType::Yoyo, 2.2f, 0, false},
        {"yoyo mid backwards", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
        {"yoyo odd count ends at end", 3, LoopType::Yoyo, 3.2f, 1, false},
        {"incremental keeps climbing", 2, LoopType::Incremental, 2.2f, 2, false},
        {"endless restart", -1, LoopType::Restart, 10.5f, 0.5f, true},
        {"endless yoyo", -1, LoopType::Yoyo, 11.25f, 0.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0;
        auto h = Value(v, 1, 1).SetLoops(c.count, c.type);
        RunFor(c.runFor);
        EXPECT_NEAR(v, c.expected, 2 * FRAME_TOL);
        EXPECT_EQ(h.IsActive(), c.active);
        // The endless cases need this kill: v belongs to this iteration, and the tween would go on
        // writing to it while the next case runs. A plain Kill leaves the value where it stands,
        // which the frozen check below confirms.
        h.Kill();
        EXPECT_FALSE(h.IsActive());
        float frozen = v;
        RunFor(0.5f);
        EXPECT_EQ(v, frozen);
    }
}

TEST_F(TweenTest, KillByTargetStopsExactlyThatTarget) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    auto moveA = Tween::Move(a, {10, 0}, 1);
    auto scaleA = Tween::Scale(a, 2, 1);
    auto moveB = Tween::Move(b, {10, 0}, 1);
    float v = 0;
    auto value = Value(v, 1, 1);
    RunFor(0.25f);
    Vec2 at = a->position();
    // The return value is the number of tweens stopped, here the move and the scale that share
    // node a.
    EXPECT_EQ(Tween::Kill(a), 2);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
    EXPECT_TRUE(value.IsActive());
    RunFor(0.25f);
    EXPECT_EQ(a->position(), at);
    EXPECT_GT(b->position().x, at.x);
    // Again, and through stale or empty handles: nothing happens.
    EXPECT_EQ(Tween::Kill(a), 0);
    moveA.Kill();
    moveA.Kill(true);
    moveA.Complete();
    TweenHandle{}.Kill();
    EXPECT_FALSE(TweenHandle{}.IsActive());
    EXPECT_TRUE(moveB.IsPlaying());
    // Generic tweens are found by the target they were given.
    EXPECT_TRUE(Tween::IsTweening(&v));
    // The float tween has run for half of its one second, so it is still there to be counted.
    EXPECT_EQ(Tween::Kill(&v), 1);
    EXPECT_FALSE(Tween::IsTweening(&v));
    EXPECT_EQ(Tween::Kill(static_cast<const void*>(nullptr)), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Node* n = scene.CreateNode("n");
    int completes = 0;
    Tween::Move(n, {4, 4}, 1).OnComplete([&] { ++completes; });
    RunFor(0.1f);
    // With true as the second argument the tween is finished before it is dropped: the end value
    // is applied and OnComplete runs inside this call, so no frame is needed before the checks.
    EXPECT_EQ(Tween::Kill(n, true), 1);
    EXPECT_EQ(n->position(), Vec2(4, 4));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CallbacksRunOnceInOrder) {
    std::vector<std::string> log;
    int updates = 0;
    float v = 0;
    auto h = Value(v, 1, 0.1f)
                 .SetDelay(0.05f)
                 .OnStart([&] { log.push_back("start"); })
                 .OnUpdate([&] { ++updates; })
                 .OnComplete([&] { log.push_back("complete"); });
    RunFor(1);
    // The tween ended long ago, so finishing it twice more through its handle must not add another
    // "complete" to the log.
    h.Complete();
    h.Kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
    // A 0.1 s tween spans six frames, and one either way covers rounding of the delay and of the
    // end. Updates during the delay would push the count past 7.
    EXPECT_GE(updates, 5);
    EXPECT_LE(updates, 7);

    int calls = 0;
    auto call = Tween::DelayedCall(0.2f, [&] { ++calls; });
    call.Complete();  // runs the call now, once
    // Runs well past the 0.2 s at which the call was due, so a call left queued after Complete
    // would be counted a second time.
    RunFor(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    struct Case {
        // 350 to 10 and back cross zero, -170 to 170 crosses 180, and each is a 20 degree arc. The
        // pair 90 to 90 has a span of 0, so that node may not turn at all.
        float from, to;
    } cases[] = {{350, 10}, {10, 350}, {-170, 170}, {90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = scene.CreateNode("n");
        n->SetRotation(c.from);
        float span = std::fabs(DeltaAngle(c.from, c.to));
        Tween::Rotate(n, c.to, 1).SetEase(Ease::Linear);
        // 70 frames outlast the one second tween, so the arc checks also cover the landing and the
        // frames after it.
        for (int i = 0; i < 70; ++i) {
            scene.Frame(DT);
            // Never further from both ends than the short arc allows.
            EXPECT_LE(std::fabs(DeltaAngle(c.from, n->rotation())), span + 1e-3f);
            EXPECT_LE(std::fabs(DeltaAngle(c.to, n->rotation())), span + 1e-3f);
        }
        // Comparing through DeltaAngle accepts any equal angle, so a tween from 350 may end at 370
        // as well as at 10.
        EXPECT_NEAR(DeltaAngle(c.to, n->rotation()), 0, 1e-3f);
    }
    // Halfway from 350 to 10 is 0, not 180.
    Node* n = scene.CreateNode("half");
    n->SetLocalRotation(350);
    Tween::LocalRotate(n, 10, 1).SetEase(Ease::Linear);
    RunFor(0.5f);
    EXPECT_NEAR(DeltaAngle(0, n->localRotation()), 0, 0.5f);
    // Relative turns by the amount, the long way included.
    Node* r = scene.CreateNode("relative");
    Tween::LocalRotate(r, 270, 1).SetRelative();
    RunFor(1.1f);
    // The raw angle is compared on purpose: DeltaAngle would also accept -90, which is where the
    // short way round would end.
    EXPECT_NEAR(r->localRotation(), 270, 1e-3f);
}

TEST_F(TweenTest, SequenceTiming) {
    Node* n = scene.CreateNode("n");
    float v = 0;
    // Starts negative so that a callback that has not run can be told from one that ran at time 0.
    float callbackAt = -1;
    int completes = 0;
    // The resulting timeline is: first move and scale from 0 to 1, interval to 1.5, callback at
    // 1.5, last move from 1.5 to 2.5. Join starts together with the step appended before it.
    // Insert places the float tween at 0.25 to 0.75 without moving the append point.
    auto seq = Tween::Sequence()
                   .Append(Tween::LocalMoveX(n, 1, 1).SetEase(Ease::Linear))
                   .Join(Tween::Scale(n, 2, 1).SetEase(Ease::Linear))
                   .AppendInterval(0.5f)
                   .AppendCallback([&] { callbackAt = Time::time; })
                   .Append(Tween::LocalMoveX(n, 3, 1).SetEase(Ease::Linear))
                   .Insert(0.25f, Value(v, 1, 0.5f))
                   .OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    RunFor(0.5f);
    EXPECT_NEAR(n->localPosition().x, 0.5f, FRAME_TOL);
    EXPECT_NEAR(n->localScale().x, 1.5f, FRAME_TOL);
    // The inserted tween began at 0.25 and lasts 0.5, so at 0.5 it is halfway. It covers one unit
    // in half a second, hence twice the usual slack.
    EXPECT_NEAR(v, 0.5f, 2 * FRAME_TOL);
    RunFor(0.75f);  // 1.25: inside the interval
    EXPECT_FLOAT_EQ(n->localPosition().x, 1);
    EXPECT_FLOAT_EQ(n->localScale().x, 2);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_LT(callbackAt, 0);
    RunFor(0.75f);  // 2.0: halfway through the last move, which starts where the first ended
    EXPECT_NEAR(callbackAt, 1.5f, FRAME_TOL);
    // The last move takes its start when it is reached, so it runs from 1 to 3 and is at 2
    // halfway. Had it kept the 0 it saw when created, x would be 1.5.
    EXPECT_NEAR(n->localPosition().x, 2, 2 * FRAME_TOL);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(n->localPosition().x, 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequenceLoops) {
    Node* n = scene.CreateNode("n");
    int calls = 0;
    auto restart = Tween::Sequence()
                       .Append(Tween::LocalMoveX(n, 1, 0.5f).SetEase(Ease::Linear))
                       .Append(Tween::LocalMoveX(n, 2, 0.5f).SetEase(Ease::Linear))
                       .AppendCallback([&] { ++calls; })
                       .SetLoops(2);
    RunFor(1.25f);  // a quarter into the second loop: back from the very start
    // Halfway through the first move, which again runs from 0 to 1. A loop that picked up the
    // current value would move from 2 towards 1 and show 1.5.
    EXPECT_NEAR(n->localPosition().x, 0.5f, 2 * FRAME_TOL);
    EXPECT_EQ(calls, 1);
    RunFor(1);
    EXPECT_FLOAT_EQ(n->localPosition().x, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(restart.IsActive());

    // On the way back the later move must give way to the earlier one on the same axis.
    Node* m = scene.CreateNode("m");
    Tween::Sequence()
        .Append(Tween::LocalMoveY(m, 1, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveY(m, 2, 0.5f).SetEase(Ease::Linear))
        .Join(Tween::Scale(m, 3, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    RunFor(1.25f);  // a quarter into the way back
    // The playhead has come back from 1 to 0.75, the middle of the second half: y is between 1 and
    // 2, and the scale is 1 + 2 * 0.5 = 2.
    EXPECT_NEAR(m->localPosition().y, 1.5f, 2 * FRAME_TOL);
    EXPECT_NEAR(m->localScale().x, 2, 4 * FRAME_TOL);
    // The playhead jumps from 0.75 to 0.25 and skips the join at 0.5. The later move and the scale
    // must be taken back to their starts first and the earlier move applied after them, or y would
    // stay at 1 and not reach 0.5.
    scene.Frame(0.5f);  // one long frame back over the join
    EXPECT_NEAR(m->localPosition().y, 0.5f, 2 * FRAME_TOL);
    EXPECT_FLOAT_EQ(m->localScale().x, 1);
    RunFor(0.5f);
    EXPECT_EQ(m->localPosition(), Vec2(0, 0));
    EXPECT_EQ(m->localScale(), Vec2(1, 1));
}

TEST_F(TweenTest, NestedSequencesAndRefusedJoins) {
    Node* n = scene.CreateNode("n");
    Log::SetEnabled(false);
    auto inner = Tween::Sequence().Append(Tween::LocalMoveX(n, 1, 0.5f).SetEase(Ease::Linear));
    auto outer = Tween::Sequence().AppendInterval(0.5f).Append(inner).Append(
        Tween::Scale(n, 2, 0.5f).SetEase(Ease::Linear));
    // Logging is off around both refused appends.
    outer.Append(outer);  // refused: a sequence cannot hold itself
    float v = 0;
    auto running = Value(v, 1, 1);
    // A frame has to pass so that the float tween is really playing when it is offered to the
    // sequence. The frame also advances outer, which is why DT is subtracted below.
    scene.Frame(DT);
    outer.Append(running);  // refused: already playing
    Log::SetEnabled(true);
    // Interval, inner and scale take 0.5 s each, so 1.5 also shows that neither refused append
    // lengthened the sequence.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    RunFor(0.75f - DT);
    EXPECT_NEAR(n->localPosition().x, 0.5f, 2 * FRAME_TOL);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(n->localPosition().x, 1);
    EXPECT_NEAR(n->localScale().x, 1.5f, 2 * FRAME_TOL);
    RunFor(0.5f);
    EXPECT_EQ(n->localScale(), Vec2(2, 2));
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FLOAT_EQ(v, 1);  // the refused tween ran on its own
}

TEST_F(TweenTest, SequenceRunsInRealTimeWithEase) {
    float v = 0;
    auto seq = Tween::Sequence().Append(Value(v, 1, 1)).SetEase(Ease::InQuad).SetUpdate(UpdateType::Real);
    Time::timeScale = 0;
    RunFor(0.5f);
    // The sequence's ease bends its whole playhead: at half time InQuad gives 0.25, and the linear
    // child is simply sampled there.
    EXPECT_NEAR(v, 0.25f, FRAME_TOL);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, DestroyedNodesLoseTheirTweens) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    Node* other = scene.CreateNode("other");
    float v = 0;
    auto onParent = Tween::Move(parent, {5, 0}, 1);
    auto onChild = Tween::Scale(child, 3, 1);
    // This tween's target is the float, so the link is the one thing that ties its life to the
    // child node.
    auto linked = Value(v, 1, 1).SetLink(child);
    auto seq = Tween::Sequence()
                   .Append(Tween::Move(other, {1, 1}, 0.5f))
                   .Append(Tween::PunchScale(child, {0.5f, 0.5f}, 0.5f));
    auto survivor = Tween::Move(other, {0, 9}, 2).SetDelay(1);
    RunFor(0.25f);
    // Destroying the parent takes the child with it. Destroy is deferred, so a frame must run
    // before the handles can be expected to be dead.
    scene.Destroy(parent);
    scene.Frame(DT);  // freed at the end of this frame
    EXPECT_FALSE(onParent.IsActive());
    EXPECT_FALSE(onChild.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(seq.IsActive());  // it would punch the freed child later
    EXPECT_TRUE(survivor.IsActive());
    RunFor(1);  // the sanitizer build catches any write into the freed nodes
    // Completing would write an end scale into a node that has been freed, so a stale handle has
    // to ignore the request.
    onChild.Kill(true);
}

TEST_F(TweenTest, CallbackMayDestroyANodeAnotherTweenMoves) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    // a's tween updates first and frees b in the same pass as b's tween.
    Tween::Move(a, {1, 0}, 0.5f).OnComplete([&] { scene.DestroyImmediate(b); });
    auto onB = Tween::Move(b, {1, 0}, 1);
    RunFor(0.75f);
    // At 0.75 s this one second tween would still be running, so being inactive shows it was
    // dropped with its node and did not simply finish.
    EXPECT_FALSE(onB.IsActive());
    EXPECT_EQ(scene.FindNode("b"), nullptr);
}

TEST_F(TweenTest, TweensStartedInCallbacksRun) {
    Node* n = scene.CreateNode("n");
    std::vector<TweenHandle> spawned;
    float sink = 0;
    // The new move starts on the same node from inside the old one's completion, so clearing up
    // the old tween must not take the new one with it.
    Tween::Move(n, {1, 0}, 0.2f).OnComplete([&] {
        Tween::Move(n, {1, 5}, 0.2f);
        // Enough to grow the pool while the update loop is running.
        for (int i = 0; i < 300; ++i) spawned.push_back(Value(sink, 1, 0.1f));
    });
    RunFor(0.25f);
    RunFor(0.3f);
    EXPECT_EQ(n->position(), Vec2(1, 5));
    for (auto& h : spawned) EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, RecordsAreReused) {
    // The vector is never resized after this, because the tweens hold references to its elements.
    std::vector<float> values(200);
    for (float& v : values) Value(v, 1, 0.1f);
    RunFor(0.2f);
    // Measured once the first batch has ended. Three more rounds of 200 must fit into the freed
    // records without growing the pool.
    size_t warm = tweens->PoolSize();
    for (int round = 0; round < 3; ++round) {
        for (float& v : values) Value(v, 0, 0.1f);
        RunFor(0.2f);
    }
    EXPECT_EQ(tweens->PoolSize(), warm);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, TweensInReservedRoomRunAndDieByTargetOrNode) {
    tweens->Reserve(300);
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        nodes.push_back(scene.CreateNode("n"));
        Tween::Move(nodes.back(), {static_cast<float>(i), 1}, 0.5f);
    }
    // Tweens far into the reserved records answer to their target and their node.
    EXPECT_EQ(Tween::Kill(nodes[290]), 1);
    scene.Destroy(nodes[299]);
    RunFor(0.6f);
    EXPECT_EQ(nodes[150]->position(), Vec2(150, 1));
    EXPECT_EQ(nodes[290]->position(), Vec2(0, 0));
    EXPECT_EQ(tweens->ActiveCount(), 0);
    // Exactly the reserved number: 300 tweens filled the reserved room and caused no growth.
    EXPECT_EQ(tweens->PoolSize(), 300u);
}

TEST_F(TweenTest, JumpPathAndPunchShapes) {
    Node* j = scene.CreateNode("jump");
    // The arguments after the target point are height, number of hops and duration.
    Tween::Jump(j, {4, 0}, 2, 1, 1).SetEase(Ease::Linear);
    RunFor(0.5f);
    EXPECT_NEAR(j->position().x, 2, 4 * FRAME_TOL);
    // The arc is flat at its top, so a frame of error hardly changes the height. At the landing
    // between two hops, checked below, it is steepest and needs the wider 0.3.
    EXPECT_NEAR(j->position().y, 2, 0.01f);  // top of the arc
    RunFor(0.6f);
    EXPECT_EQ(j->position(), Vec2(4, 0));

    Node* twice = scene.CreateNode("twice");
    Tween::Jump(twice, {4, 0}, 2, 2, 1).SetEase(Ease::Linear);
    RunFor(0.5f);
    EXPECT_NEAR(twice->position().y, 0, 0.3f);  // landed between the hops

    Node* p = scene.CreateNode("path");
    // Progress follows length, not waypoint count: a quarter of 4 units ends the first leg at (1,
    // 0), and 0.625 * 4 = 2.5 units is 1.5 up the second.
    Tween::Path(p, {{1, 0}, {1, 3}}, 1).SetEase(Ease::Linear);  // 4 units: 1 along x, 3 up
    RunFor(0.25f);
    EXPECT_NEAR(p->position().x, 1, 4 * FRAME_TOL);
    EXPECT_NEAR(p->position().y, 0, 4 * FRAME_TOL);
    RunFor(0.375f);
    EXPECT_NEAR(p->position().y, 1.5f, 4 * FRAME_TOL);
    RunFor(0.5f);
    EXPECT_EQ(p->position(), Vec2(1, 3));

    Node* c = scene.CreateNode("curve");
    std::vector<Vec2> points = {{2, 2}, {4, 0}};
    Tween::Path(c, points, 1, PathType::CatmullRom).SetEase(Ease::Linear);
    RunFor(0.5f);
    EXPECT_NEAR(Vec2::Distance(c->position(), {2, 2}), 0, 0.15f);  // passes through the waypoint
    RunFor(0.6f);
    EXPECT_EQ(c->position(), Vec2(4, 0));

    for (float elasticity : {0.0f, 1.0f}) {
        SCOPED_TRACE(elasticity);
        Node* s = scene.CreateNode("punch");
        s->SetLocalScale({2, 2});
        float lo = 2, hi = 2;
        Tween::PunchScale(s, {1, 1}, 0.5f, 10, elasticity).OnUpdate([&] {
            lo = std::min(lo, s->localScale().x);
            hi = std::max(hi, s->localScale().x);
        });
        RunFor(0.6f);
        EXPECT_EQ(s->localScale(), Vec2(2, 2));
        EXPECT_GT(hi, 2.5f);
        // With elasticity 0 the punch swings back to its start of 2 but not below it; with 1 it
        // also swings to the other side.
        if (elasticity == 0)
            EXPECT_GE(lo, 2 - 1e-4f);
        else
            EXPECT_LT(lo, 1.7f);
    }
}

TEST_F(TweenTest, SpeedBasedAndRelative) {
    Node* n = scene.CreateNode("n");
    auto h = Tween::Move(n, {10, 0}, 5).SetSpeedBased().SetEase(Ease::Linear);  // 5 units a second
    RunFor(1);
    // The 5 is read as a speed, so the duration becomes distance over speed, 10 / 5 = 2 s.
    EXPECT_FLOAT_EQ(h.Duration(), 2);
    EXPECT_NEAR(n->position().x, 5, 5 * FRAME_TOL);
    RunFor(1.1f);
    EXPECT_FALSE(h.IsActive());

    Node* r = scene.CreateNode("r");
    r->SetPosition({1, 1});
    Tween::Move(r, {3, 0}, 0.5f).SetRelative();
    Tween::MoveY(r, 4, 0.5f);  // only y: the x move carries on
    RunFor(0.6f);
    // The relative move aims at (1, 1) + (3, 0) = (4, 1), while MoveY's 4 is absolute. Y has to
    // end at MoveY's value although the first move has a y of its own.
    EXPECT_EQ(r->position(), Vec2(4, 4));
}

TEST_F(TweenTest, GenericColourFadeAndFill) {
    struct Image {
        Color color = Color::White();
        float fill = 0;
    } img;
    Tween::Colour(
        &img, [&] { return img.color; }, [&](Color c) { img.color = c; }, Color(1, 0, 0, 1), 0.5f);
    // Both tweens write alpha: the colour one ends at 1 and this one at 0. The expected
    // transparent red depends on the fade, started second, writing last.
    auto fade = Tween::Fade(
        &img.color, [&] { return img.color.a; }, [&](float a) { img.color.a = a; }, 0, 0.5f);
    auto fill = Tween::Fill(
        &img, [&] { return img.fill; }, [&](float f) { img.fill = f; }, 1, 1);
    RunFor(0.6f);
    EXPECT_EQ(img.color, Color(1, 0, 0, 0));
    EXPECT_FALSE(fade.IsActive());
    EXPECT_GT(img.fill, 0.5f);
    // Since color is the first member, &img.color and &img are the same address. The count is 1
    // because the colour and fade tweens have both ended by now, while the fill runs for a full
    // second.
    EXPECT_EQ(Tween::Kill(&img), 1);  // the fill, the colour one is done
    EXPECT_FALSE(fill.IsActive());
}

TEST_F(TweenTest, PauseAndPlay) {
    float v = 0;
    auto h = Value(v, 1, 1);
    RunFor(0.25f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    float held = v;
    RunFor(0.5f);
    EXPECT_EQ(v, held);
    h.Play();
    RunFor(0.25f);
    // The half second spent paused does not count: 0.25 before and 0.25 after make 0.5. Otherwise
    // the tween would have finished at 1.
    EXPECT_NEAR(v, 0.5f, 2 * FRAME_TOL);
}

// A plain TEST, because the fixture's own scene would stay alive and the last part needs there to
// be none.
TEST(TweenScene, HandlesOutliveTheirScene) {
    Time::Reset();
    TweenHandle h;
    {
        Scene scene;
        Node* n = scene.CreateNode("n");
        // Endless, so the handle can go inactive only because the scene has gone.
        h = Tween::Move(n, {1, 1}, 1).SetLoops(-1);
        scene.Frame(DT);
        EXPECT_TRUE(h.IsActive());
    }
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    h.Complete();
    // No scene at all: nothing to run in, said once in the log.
    Log::SetEnabled(false);
    // Capture still collects messages while normal logging is switched off.
    Log::StartCapture();
    EXPECT_FALSE(Tween::Sequence().IsActive());
    EXPECT_TRUE(Log::CapturedContains("no scene"));
    Log::StopCapture();
    Log::SetEnabled(true);
}

}  // namespace

namespace {

// World values pass through the parent's 30 degree rotation and back, so they return with rounding
// error and cannot be compared exactly.
bool Near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

// Each door of the facade drives its own property, world or local, on the
// node it is given; a null node gets an empty handle and nothing runs.
TEST_F(TweenTest, EveryNodeDoorDrivesItsPropertyAndANullNodeGetsNothing) {
    const Vec2 point{1, 2};
    const Vec2 one[] = {point};
    struct Door {
        const char* name;
        std::function<TweenHandle(Node*)> start;
        std::function<bool(const Node&)> reached;  // checked once the tween has ended
    };
    const Door doors[] = {
        {"Move", [&](Node* n) { return Tween::Move(n, point, 1); },
         [&](const Node& n) { return Near(n.position(), point); }},
        {"MoveX", [](Node* n) { return Tween::MoveX(n, 1, 1); },
         [](const Node& n) {
             return Near(n.position(), {1, 0});
         }},
        {"MoveY", [](Node* n) { return Tween::MoveY(n, 2, 1); },
         [](const Node& n) {
             // A new child starts at the parent's world position, so x must still be 10 after a
             // move in y alone.
             return Near(n.position(), {10, 2});
         }},
        {"LocalMove", [&](Node* n) { return Tween::LocalMove(n, point, 1); },
         [&](const Node& n) { return Near(n.localPosition(), point); }},
        {"LocalMoveX", [](Node* n) { return Tween::LocalMoveX(n, 1, 1); },
         [](const Node& n) {
             return Near(n.localPosition(), {1, 0});
         }},
        {"LocalMoveY", [](Node* n) { return Tween::LocalMoveY(n, 2, 1); },
         [](const Node& n) {
             return Near(n.localPosition(), {0, 2});
         }},
        {"Rotate", [](Node* n) { return Tween::Rotate(n, 90, 1); },
         [](const Node& n) { return std::fabs(n.rotation() - 90) < 1e-3f; }},
        {"LocalRotate", [](Node* n) { return Tween::LocalRotate(n, 90, 1); },
         [](const Node& n) { return std::fabs(n.localRotation() - 90) < 1e-3f; }},
        {"Scale",
         [](Node* n) {
             return Tween::Scale(n, Vec2{2, 3}, 1);
         },
         [](const Node& n) {
             return Near(n.localScale(), {2, 3});
         }},
        {"Scale uniform", [](Node* n) { return Tween::Scale(n, 2.0f, 1); },
         [](const Node& n) {
             return Near(n.localScale(), {2, 2});
         }},
        {"Jump", [&](Node* n) { return Tween::Jump(n, point, 1, 2, 1); },
         [&](const Node& n) { return Near(n.position(), point); }},
        {"LocalJump", [&](Node* n) { return Tween::LocalJump(n, point, 1, 2, 1); },
         [&](const Node& n) { return Near(n.localPosition(), point); }},
        {"Path", [&](Node* n) { return Tween::Path(n, one, 1); },
         [&](const Node& n) { return Near(n.position(), point); }},
        {"LocalPath", [&](Node* n) { return Tween::LocalPath(n, one, 1); },
         [&](const Node& n) { return Near(n.localPosition(), point); }},
        // Punches come back to where they started.
        {"PunchScale",
         [](Node* n) {
             return Tween::PunchScale(n, {1, 1}, 1);
         },
         [](const Node& n) {
             return Near(n.localScale(), {1, 1});
         }},
        {"PunchPosition",
         [](Node* n) {
             return Tween::PunchPosition(n, {1, 1}, 1);
         },
         [](const Node& n) {
             return Near(n.localPosition(), {0, 0});
         }},
        {"PunchRotation", [](Node* n) { return Tween::PunchRotation(n, 30, 1); },
         [](const Node& n) { return std::fabs(n.localRotation()) < 1e-3f; }},
    };
    // World and local differ: the parent stands at (10, 0), turned by 30 degrees.
    Node* parent = scene.CreateNode("parent");
    parent->SetPosition({10, 0});
    // The turn separates the spaces for angles too: a world rotation of 90 is a local one of 60,
    // so a door that drove the wrong space would miss its check.
    parent->SetRotation(30);
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        EXPECT_FALSE(door.start(nullptr).IsActive());
        Node* n = scene.CreateNode(door.name, parent);
        TweenHandle h = door.start(n);
        EXPECT_TRUE(h.IsActive());
        // Each door is given a duration of 1 s, so it must still be playing at 0.5 and be over at
        // 1.1.
        RunFor(0.5f);
        EXPECT_TRUE(h.IsPlaying());
        RunFor(0.6f);
        EXPECT_FALSE(h.IsActive());
        EXPECT_TRUE(door.reached(*n));
        EXPECT_EQ(Tween::Kill(n), 0) << "nothing left on the node";
    }
    EXPECT_EQ(Tween::Kill(static_cast<Node*>(nullptr)), 0);
}

}  // namespace
