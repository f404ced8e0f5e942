/*
 * Builds a three-bone skeleton from JSON text and drives its animation player frame by frame,
 * checking bone poses, published events and the log. Handlers hooked up in SetUp write one line
 * per call into a shared list, so a test can compare both the order and the number of calls.
 * Playback tests call Build to create the bones before they set an animation, then advance time
 * with Frames, whose default step is 1/60 s. Faulty and sample content goes into separate
 * libraries, which leaves the fixture's skeleton as it is.
 */
#include "anim_test_util.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/SourcePaths.h"

using namespace ll;
using namespace animtest;

namespace {

// Animation keys are offsets from the setup pose, not absolute values. The hip moves 0.8 units in
// 0.8 s, so its x offset equals the time into the cycle. The attack states no duration, so its
// length has to come from its last key, at 0.9.
const char* BRUTE = R"({
  "bones": [
    {"name": "hip", "position": [0, 1]},
    {"name": "chest", "parent": "hip", "position": [0, 0.5], "sprite": "brute_chest"},
    {"name": "arm", "parent": "chest", "position": [0.3, 0.4], "rotation": -20, "scale": 2, "sprite": "brute_arm"}
  ],
  "animations": {
    "idle": {"duration": 1, "bones": {"chest": {"scale": [{"time": 0, "value": 1}, {"time": 1, "value": [1, 2]}]}}},
    "move": {"duration": 0.8,
             "bones": {"hip": {"translate": [{"time": 0, "value": [0, 0]}, {"time": 0.8, "value": [0.8, 0]}]}},
             "events": [{"time": 0, "name": "eFootstep"}, {"time": 0.4, "name": "eFootstep", "int": 2}]},
    "attack": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.3, "value": 120},
                                            {"time": 0.9, "value": 0}]}},
               "events": [{"time": 0.45, "name": "eAttack", "float": 1.5, "string": "claw"},
                          {"time": 0.85, "name": "eAttackdone"}]}
  }})";

class SkeletonTest : public AnimFixture {
  protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with boss and
        // skel still null.
        ASSERT_TRUE(skeletons.LoadString(BRUTE, "brute", "brute.json"));
        boss = scene.CreateNode("Boss");
        skel = boss->AddComponent<SkeletonAnimation>();
        skel->onEvent.push_back([this](const TrackEntry& e, const SkeletonEvent& ev) {
            log.push_back(ev.name + " " + e.animationName);
            events.push_back(ev);
            // Copied during the call, because the entry's clock moves on afterwards. Both vectors
            // grow in this handler, so the same index means the same event as long as they are
            // cleared together.
            eventTrackTimes.push_back(e.trackTime);
        });
        skel->onStart.push_back([this](const TrackEntry& e) { log.push_back("start " + e.animationName); });
        skel->onComplete.push_back(
            [this](const TrackEntry& e) { log.push_back("complete " + e.animationName); });
        skel->onEnd.push_back([this](const TrackEntry& e) { log.push_back("end " + e.animationName); });
    }
    // Kept out of SetUp so that a test can install a sprite hook first: bone sprites are set while
    // the skeleton is built.
    void Build() { skel->SetSkeleton(skeletons.Find("brute")); }
    int Logged(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    SkeletonLibrary skeletons;
    Node* boss = nullptr;
    SkeletonAnimation* skel = nullptr;
    std::vector<std::string> log;
    std::vector<SkeletonEvent> events;
    std::vector<double> eventTrackTimes;
};

TEST_F(SkeletonTest, BonesAreChildNodesInTheSetupPoseWithTheirSprites) {
    std::vector<std::string> sprites;
    AnimationBindings::setSprite = [&](Node& n, const std::string& s) {
        sprites.push_back(n.name() + "=" + s);
    };
    Build();
    Node* hip = skel->FindBone("hip");
    Node* arm = skel->FindBone("arm");
    ASSERT_TRUE(hip && arm);
    EXPECT_EQ(hip->parent(), boss);
    EXPECT_EQ(arm->parent(), skel->FindBone("chest"));
    EXPECT_EQ(boss->Find("hip/chest/arm"), arm);
    EXPECT_FLOAT_EQ(arm->localRotation(), -20);
    EXPECT_EQ(arm->localScale(), Vec2(2, 2));
    EXPECT_EQ(hip->localPosition(), Vec2(0, 1));
    EXPECT_EQ(skel->FindBone("tail"), nullptr);
    // The chest is reported before its child, and the hip is absent because it has no sprite.
    EXPECT_EQ(sprites, (std::vector<std::string>{"chest=brute_chest", "arm=brute_arm"}));
}

TEST_F(SkeletonTest, PoseOffsetsTheSetupPose) {
    Build();
    skel->SetAnimation(0, "attack", false);
    Frames(9, 0.05f);  // 0.45 s: between 120 at 0.3 and 0 at 0.9
    // 0.45 s is a quarter of the way from 0.3 to 0.9, so the offset is 120 * 0.75 = 90 on top of
    // the setup angle.
    EXPECT_NEAR(skel->FindBone("arm")->localRotation(), -20 + 90, 1e-3f);
    skel->SetAnimation(0, "move", true);
    Frames(5, 0.1f);  // 0.5 s
    EXPECT_NEAR(skel->FindBone("hip")->localPosition().x, 0.5f, 1e-4f);
    // The keyed y offset is 0, so the setup height of 1 must remain; keys read as absolute values
    // would give 0.
    EXPECT_NEAR(skel->FindBone("hip")->localPosition().y, 1, 1e-4f);
    // Bones the new animation does not key are back in the setup pose.
    EXPECT_FLOAT_EQ(skel->FindBone("arm")->localRotation(), -20);
}

TEST_F(SkeletonTest, EventsArePublishedWithTheirEntry) {
    Build();
    auto entry = skel->SetAnimation(0, "attack", false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName, "attack");
    EXPECT_FLOAT_EQ(entry->duration(), 0.9f);  // the last key
    Frames(60);
    // The 60 frames cover 1 s, past the attack's end at 0.9. No "end attack" is expected, because
    // completing a one-shot does not remove it.
    std::vector<std::string> expected = {"start attack", "eAttack attack", "eAttackdone attack",
                                         "complete attack"};
    EXPECT_EQ(log, expected);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(events[0].floatValue, 1.5f);
    EXPECT_EQ(events[0].stringValue, "claw");
    // An event fires in the first frame that reaches its time, so the clock may be up to one frame
    // past 0.45.
    EXPECT_NEAR(eventTrackTimes[0], 0.45f, 1 / 60.f + 1e-4f);
    // A one-shot stays on its last frame.
    EXPECT_EQ(skel->GetCurrent(), entry);
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_NEAR(skel->FindBone("arm")->localRotation(), -20, 1e-4f);
}

TEST_F(SkeletonTest, LoopCompletesEveryCycleOnceCompletesOnce) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        Build();
        // The second round builds again on the same component. Clearing after Build leaves out
        // whatever the earlier round and the rebuild wrote.
        log.clear();
        events.clear();
        skel->SetAnimation(0, "move", loop);
        Frames(25, 0.1f);  // 2.5 s over a 0.8 s animation
        // 2.5 / 0.8 = 3.125, so the loop passes its end three times, at 0.8, 1.6 and 2.4.
        // Footsteps fall at 0, 0.4, 0.8, 1.2, 1.6, 2.0 and 2.4, which makes seven.
        EXPECT_EQ(Logged("complete move"), loop ? 3 : 1);
        // Footsteps at 0 and 0.4 of each cycle: the one at 0 also when it starts.
        EXPECT_EQ(Logged("eFootstep move"), loop ? 7 : 2);
        EXPECT_EQ(skel->GetCurrent()->loop, loop);
    }
}

TEST_F(SkeletonTest, QueuedAnimationFollowsTheCurrentOne) {
    Build();
    skel->SetAnimation(0, "attack", false);
    auto next = skel->AddAnimation(0, "idle", true);
    ASSERT_TRUE(next);
    EXPECT_EQ(skel->GetCurrent()->animationName, "attack");
    Frames(10, 0.1f);  // 1.0 s: attack ends at 0.9, idle runs 0.1
    EXPECT_EQ(skel->GetCurrent(), next);
    EXPECT_NEAR(next->trackTime, 0.1f, 1e-4f);
    std::vector<std::string> expected = {"start attack",    "eAttack attack", "eAttackdone attack",
                                         "complete attack", "end attack",     "start idle"};
    EXPECT_EQ(log, expected);
    // SetAnimation drops what was queued and ends the current entry.
    skel->AddAnimation(0, "move", true);
    skel->SetAnimation(0, "attack", false);
    // Two seconds is well past the attack's 0.9 s, so a move still in the queue would have started
    // by now.
    Frames(20, 0.1f);
    EXPECT_EQ(skel->GetCurrent()->animationName, "attack");
    EXPECT_EQ(Logged("end idle"), 1);
    EXPECT_EQ(Logged("start move"), 0);
}

TEST_F(SkeletonTest, UnknownAnimationIsLoggedAndNothingChanges) {
    Build();
    EXPECT_EQ(skel->SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(skel->GetCurrent(), nullptr);
    // Updating with no current entry must pass without a callback.
    Frames(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CapturedWith("no animation 'fly'"), 1);

    auto move = skel->SetAnimation(0, "move", true);
    // With an entry playing, a failed add or set must leave that very entry current. Comparing the
    // pointer also catches a restart of move under a new entry.
    EXPECT_EQ(skel->AddAnimation(0, "swim", false), nullptr);
    EXPECT_EQ(skel->SetAnimation(0, "dance", false), nullptr);
    EXPECT_EQ(skel->GetCurrent(), move);
    EXPECT_EQ(CapturedWith("no animation 'swim'"), 1);
    EXPECT_EQ(CapturedWith("no animation 'dance'"), 1);
    // The animation exists, so it is the track number that is refused.
    EXPECT_EQ(skel->SetAnimation(1, "move", true), nullptr);
    EXPECT_EQ(CapturedWith("only track 0"), 1);
}

// The boss's pattern: when the attack completes, a handler goes back to idle.
TEST_F(SkeletonTest, HandlersMaySetAnimations) {
    Build();
    // SetAnimation runs inside the update that is completing the attack, so the player must cope
    // with its current entry being replaced midway.
    skel->onComplete.push_back([this](const TrackEntry& e) {
        if (e.animationName == "attack") skel->SetAnimation(0, "idle", true);
    });
    skel->onEvent.push_back([this](const TrackEntry&, const SkeletonEvent& ev) {
        // Adds a handler to the list being called at that moment, so the dispatch must tolerate
        // the list growing.
        if (ev.name == "eAttack") skel->onEvent.push_back([](const TrackEntry&, const SkeletonEvent&) {});
    });
    skel->SetAnimation(0, "attack", false);
    // A single 5 s frame passes both events and the attack's end, so both handlers act within one
    // update. The lifecycle calls must still come exactly once.
    Frames(1, 5.0f);
    EXPECT_EQ(skel->GetCurrent()->animationName, "idle");
    EXPECT_EQ(Logged("end attack"), 1);
    EXPECT_EQ(Logged("start idle"), 1);
    EXPECT_EQ(Logged("complete attack"), 1);
}

TEST_F(SkeletonTest, TimeScalesAndFreezes) {
    Build();
    auto e = skel->SetAnimation(0, "move", true);
    skel->timeScale = 2;
    e->timeScale = 0.5f;
    Frames(10, 0.1f);
    // The component's and the entry's scales multiply: 2 * 0.5 = 1, so 10 frames of 0.1 s give 1.0
    // s.
    EXPECT_NEAR(e->trackTime, 1.0f, 1e-4f);
    Time::timeScale = 0;
    Frames(10, 0.1f);
    EXPECT_NEAR(e->trackTime, 1.0f, 1e-4f);
    // Disabled before the global scale returns to 1, so from here on it is the disabled component
    // that holds the clock.
    skel->SetEnabled(false);
    Time::timeScale = 1;
    Frames(10, 0.1f);
    EXPECT_NEAR(e->trackTime, 1.0f, 1e-4f);
}

TEST_F(SkeletonTest, SkeletonContentErrorsAreLogged) {
    SkeletonLibrary lib;
    // Bone b is dropped for its unknown parent, which leaves one bone. The track for ghost and the
    // pair given as a rotation are reported, yet the load succeeds. A skeleton without bones,
    // tried last, is refused.
    EXPECT_TRUE(lib.LoadString(R"({"bones": [{"name": "a"}, {"name": "b", "parent": "zz"}],
        "animations": {"x": {"bones": {"ghost": {"rotate": [{"time": 0, "value": 1}]},
                                       "a": {"rotate": [{"time": 0, "value": [1, 2]}]}}}}})",
                               "s", "skeletons/s.json"));
    EXPECT_EQ(CapturedWith("skeletons/s.json: bones[1]: parent"), 1);
    EXPECT_EQ(CapturedWith("skeletons/s.json: animations.x.bones: ghost"), 1);
    EXPECT_EQ(CapturedWith("skeletons/s.json: animations.x.bones.a.rotate[0]: value"), 1);
    EXPECT_EQ(lib.Find("s")->bones.size(), 1u);
    EXPECT_FALSE(lib.LoadString(R"({"bones": []})", "t", "t.json"));
}

TEST_F(SkeletonTest, SampleSkeletonContentLoads) {
    SkeletonLibrary lib;
    // Just a minimum is checked, so skeletons can be added to the folder without changing this
    // test.
    EXPECT_GE(lib.LoadFolder(std::string(ll::SourceContentDir()) + "/anim/skeletons"), 1);
    EXPECT_EQ(CapturedWith("/anim/"), 0);  // no fault of a shipped file
    auto s = lib.Find("sample_brute");
    ASSERT_TRUE(s);
    for (const char* a : {"idle", "move", "attack"}) EXPECT_TRUE(s->FindAnimation(a)) << a;
}

}  // namespace

// A loop that has played for hours still moves a frame at a time and completes
// once per cycle: the track clock is exact that far out.
TEST_F(SkeletonTest, LoopHoursInStillAdvancesAndCompletesEachCycle) {
    Build();
    auto move = skel->SetAnimation(0, "move", true);
    // The start call and the footstep at 0 belong to the beginning of play, so they are cleared
    // away before counting.
    Frames(1);
    log.clear();
    const double cycle = move->duration();
    move->trackTime = cycle * std::floor(3 * 3600 / cycle);  // three hours in, at a cycle start
    const double start = move->trackTime;
    Frames(110);  // 1.83 s over a 0.8 s loop
    // Near 10800 s neighbouring float values lie about 0.001 apart, so a float clock would round
    // the 1/60 s steps and miss this tolerance by far.
    EXPECT_NEAR(move->trackTime - start, 110 * double(1 / 60.f), 1e-6);
    // 1.83 / 0.8 is about 2.29, so the cycle's end is passed twice.
    EXPECT_EQ(Logged("complete move"), 2);
    EXPECT_EQ(Logged("eFootstep move"), 4);  // at 0.4, 0.8, 1.2 and 1.6
}
