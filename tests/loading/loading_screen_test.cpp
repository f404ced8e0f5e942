// The loading screen: a background load in steps, a bar that always takes its
// full time, the app-open ad's chance, the banner and the switch a second later.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneLoad.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/load/LoadingControl.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"
#include "support/LogCapture.h"
#include "support/SceneDriver.h"

using namespace ll;

namespace {

constexpr float FRAME = 1 / 60.0f;
// 2.5 frames at 60 a second is about 0.042 s, the tolerance for moments that are only sampled once
// a frame.
constexpr double SLACK = 2.5 * FRAME;  // a wait ends on a frame boundary, and hands on a frame later

// What happened when, in real time since the start of the run.
struct Timeline {
    // Seconds of unscaled time. -1 means the moment has not come yet, so a test must check a value
    // is not negative before it trusts a difference with it.
    double loadedAt = -1, fullAt = -1, bannerAt = -1, activatedAt = -1;
};

class LoadingScreenTest : public test::SceneTest {
  protected:
    void SetUp() override {
        // These are singletons and statics shared by the whole test program, so each test puts
        // them in a known state instead of relying on what ran before it.
        Time::Reset();
        ClearSceneBuilds();
        RemoteConfigControl::instance().time_load_startapp = 2;
        AdsManager::instance().isBannerShowing = false;
        AppOpenAdManager::instance().isStart = true;
        RemoteConfigControl::instance().isStart = true;
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        scene.reset();
        // The registered build holds a pointer to a local of the test that has just ended. It must
        // not stay registered, or a later load could write through it.
        ClearSceneBuilds();
        RemoteConfigControl::instance().time_load_startapp = 6;
        AdsManager::instance().isBannerShowing = false;
        AppOpenAdManager::instance().isStart = true;
    }
    // A game scene of `steps` one-frame steps whose activation marks `activated`.
    void RegisterSteps(int steps, bool* activated) {
        // The builder runs when the load begins, after this function has returned, so it takes its
        // captures by value. Each step reports itself done on its first call and takes one frame,
        // so 90 steps make a load of about 1.5 s. The single activation step runs only at the
        // switch, which makes the flag a marker for it.
        RegisterSceneBuild(LoadingControl::GAME_SCENE,
                           {"Game", [steps, activated](Scene&, std::vector<LoadStep>& out,
                                                       std::vector<LoadStep>& activation) {
                                for (int i = 0; i < steps; ++i)
                                    out.push_back({"piece", [] { return true; }, {}});
                                activation.push_back({"boot",
                                                      [activated] {
                                                          *activated = true;
                                                          return true;
                                                      },
                                                      {}});
                            }});
    }
    // Runs until the switch (or `limit` seconds) and notes the moments;
    // eachFrame sees them as they come.
    Timeline RunToSwitch(LoadingControl* loading, const bool& activated,
                         const std::function<void(const Timeline&)>& eachFrame = {}, float limit = 30) {
        // Steps the scene a frame at a time and latches each moment on the first frame its
        // condition holds, through the "< 0" tests. The flag comes in by reference, so the loop
        // sees the activation step set it. If the limit runs out first, activatedAt stays at -1,
        // which is why callers assert the flag before they compare times.
        Timeline t;
        // 30 s is 1800 frames. Rounding matters because the float division can land just below the
        // whole number.
        for (int i = 0; i < std::lround(limit / FRAME) && !activated; ++i) {
            Frame(FRAME);
            // The switch's frame frees the loading scene.
            if (activated) break;
            const double now = Time::unscaledTime;
            // The operation does not exist until the start delay is over, hence the null test.
            // Once it does, loaded means the steps are done while activation is still held back.
            if (t.loadedAt < 0 && loading->async && loading->async->isLoaded()) t.loadedAt = now;
            if (t.fullAt < 0 && loading->slider->fillAmount >= 1) t.fullAt = now;
            if (t.bannerAt < 0 && AdsManager::instance().isBannerShowing) t.bannerAt = now;
            // Called after the moments are noted, so the callback already sees a loadedAt that was
            // set in this same frame.
            if (eachFrame) eachFrame(t);
        }
        if (activated) t.activatedAt = Time::unscaledTime;
        return t;
    }
};

TEST_F(LoadingScreenTest, AFastLoadStillFillsTheBarForTheWholeTime) {
    bool activated = false;
    RegisterSteps(1, &activated);
    LoadingControl* loading = BuildLoadingScene(*scene);
    Frame(FRAME);
    EXPECT_FLOAT_EQ(loading->time, 2 + LoadingControl::BASE_TIME) << "the remote setting plus the base";
    EXPECT_EQ(loading->slider->fillAmount, 0);
    EXPECT_EQ(loading->tmpLoading->text, "0%");

    // Both start at values the final checks reject: if no sample were ever taken, -1 is not near
    // 0.75 and true fails the EXPECT_FALSE.
    float atHalfTime = -1;
    bool activeAtHalfTime = true;
    // The switch frees the loading scene: what is read of it is read before.
    const float time = loading->time;
    std::string lastText;
    Timeline t = RunToSwitch(loading, activated, [&](const Timeline& now) {
        if (activated) return;
        // Overwritten each frame, so what remains at the end is the text of the last frame before
        // the switch.
        lastText = loading->tmpLoading->text;
        // The half is counted from the moment the load finished, not from the start of the run,
        // because that is when the bar starts to move. The first test keeps it to a single sample.
        if (atHalfTime < 0 && now.loadedAt >= 0 && Time::unscaledTime - now.loadedAt >= time / 2) {
            atHalfTime = loading->slider->fillAmount;
            activeAtHalfTime = activated;
        }
    });
    ASSERT_TRUE(activated);
    EXPECT_NEAR(t.loadedAt, LoadingControl::START_DELAY + FRAME, SLACK) << "the one step was done at once";
    // Half-way through its time the eased bar stands at three quarters.
    EXPECT_NEAR(atHalfTime, 0.75f, 0.03f);
    EXPECT_FALSE(activeAtHalfTime);
    EXPECT_NEAR(t.fullAt - t.loadedAt, time, SLACK) << "the bar took its full time";
    EXPECT_EQ(lastText, "100%");
}

TEST_F(LoadingScreenTest, WithoutAnAppOpenAdTheBannerShowsAtOnceAndTheGameOpensASecondLater) {
    bool activated = false;
    RegisterSteps(3, &activated);
    LoadingControl* loading = BuildLoadingScene(*scene);
    Timeline t = RunToSwitch(loading, activated);
    ASSERT_TRUE(activated);
    // A banner that never showed would leave -1 here and make the differences below meaningless.
    ASSERT_GE(t.bannerAt, 0);
    EXPECT_NEAR(t.bannerAt, t.fullAt, SLACK) << "no ad to wait for";
    EXPECT_NEAR(t.activatedAt - t.bannerAt, LoadingControl::ACTIVATION_DELAY, SLACK);
    EXPECT_FALSE(AppOpenAdManager::instance().isStart) << "later returns to the window may show app-open ads";
    EXPECT_FALSE(RemoteConfigControl::instance().isStart);
    Frame(FRAME);
    EXPECT_EQ(scene->FindNode("Loading"), nullptr) << "the switch leaves the loading scene behind";
}

TEST_F(LoadingScreenTest, TheLastSecondRunsOnRealTime) {
    bool activated = false;
    RegisterSteps(1, &activated);
    LoadingControl* loading = BuildLoadingScene(*scene);
    Frame(FRAME);
    // Stops about 0.2 s after the bar should be full: late enough for the banner to be up, early
    // enough that part of the activation delay is still to run.
    Run(LoadingControl::START_DELAY + loading->time + 0.2f, FRAME);
    ASSERT_TRUE(AdsManager::instance().isBannerShowing);
    // Game time standing still does not hold the last second.
    Time::timeScale = 0;
    Run(LoadingControl::ACTIVATION_DELAY + 0.1f, FRAME);
    // The scale is a static, so it goes back to 1 before the check.
    Time::timeScale = 1;
    EXPECT_TRUE(activated);
}

TEST_F(LoadingScreenTest, ASlowLoadHoldsTheBarAndTheSwitchWaitsForBoth) {
    bool activated = false;
    constexpr int STEPS = 90;  // a second and a half of frames
    RegisterSteps(STEPS, &activated);
    LoadingControl* loading = BuildLoadingScene(*scene);
    float lastProgress = 0;
    bool climbed = true;
    // 60 frames are fewer than the 90 steps, so the load cannot finish inside this loop and the
    // bar must still be empty after it.
    for (int i = 0; i < 60; ++i) {
        Frame(FRAME);
        if (!loading->async) continue;
        // Once false it stays false, so a single step backwards anywhere in the loop fails the
        // test.
        climbed = climbed && loading->async->progress() >= lastProgress;
        lastProgress = loading->async->progress();
    }
    ASSERT_TRUE(loading->async);
    EXPECT_TRUE(climbed) << "progress never goes back";
    EXPECT_GT(lastProgress, 0.2f);
    // 0.9 is the value for a load that is complete but held, so staying below it shows that steps
    // are still open.
    EXPECT_LT(lastProgress, 0.9f);
    EXPECT_EQ(loading->slider->fillAmount, 0) << "the bar starts once the scene is loaded";
    const float time = loading->time;  // the switch frees the loading scene
    // The moments are read from the clock of the whole run, so the 60 frames already played do not
    // shift them. Since the load is still going on here, loadedAt is caught when it really
    // happens.
    Timeline t = RunToSwitch(loading, activated);
    ASSERT_TRUE(activated);
    // 90 steps at 60 a second put the load's end 1.5 s after the start delay.
    EXPECT_NEAR(t.loadedAt, LoadingControl::START_DELAY + STEPS * FRAME, 3 * FRAME);
    EXPECT_NEAR(t.fullAt - t.loadedAt, time, SLACK);
    EXPECT_GE(t.activatedAt, t.fullAt + LoadingControl::ACTIVATION_DELAY - FRAME);
}

TEST(SceneLoadTest, ProgressStopsAtNineTenthsUntilActivationIsAllowed) {
    Time::Reset();
    ClearSceneBuilds();
    Scene scene;
    int slices = 0;
    bool activated = false, told = false;
    RegisterSceneBuild(
        7, {"Seven", [&](Scene&, std::vector<LoadStep>& steps, std::vector<LoadStep>& activation) {
                // A step of four slices that says how far it is.
                steps.push_back({"slices", [&] { return ++slices == 4; }, [&] { return slices / 4.0f; }});
                steps.push_back({"one", [] { return true; }, {}});
                activation.push_back({"boot", [&] { return activated = true; }, {}});
            }});
    Node* old = scene.CreateNode("OldScene");
    SceneLoadOperation* op = LoadSceneAsync(scene, 7);
    ASSERT_NE(op, nullptr);
    // Holds the operation after its last load step, so the state between loaded and activated can
    // be looked at.
    op->allowSceneActivation = false;
    op->UnloadOnActivation(old);
    op->OnActivated([&] { told = true; });
    EXPECT_FLOAT_EQ(op->progress(), 0);
    scene.Frame(FRAME);
    // The two steps share 0.9 equally, and the first is one slice of four along: 0.9 * 0.25 / 2 =
    // 0.1125.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f * 0.25f / 2) << "one slice of the first step";
    // Three more slices and the one-frame step need four frames. The other six show that the
    // operation waits at 0.9 and does not activate by itself.
    for (int i = 0; i < 10; ++i) scene.Frame(FRAME);
    EXPECT_TRUE(op->isLoaded());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(activated);
    EXPECT_NE(scene.FindNode("OldScene"), nullptr);

    op->allowSceneActivation = true;
    // One frame is enough for the activation step, the callback and the removal of the old node.
    scene.Frame(FRAME);
    EXPECT_TRUE(activated && told && op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(scene.FindNode("OldScene"), nullptr);

    test::MutedLog muted;
    EXPECT_EQ(LoadSceneAsync(scene, 8), nullptr);
    EXPECT_TRUE(Log::CapturedContains("no scene 8"));
    // The registered build refers to locals of this test by reference, so it has to go before they
    // do.
    ClearSceneBuilds();
}

// The real game scene loaded behind the bar: the managers and views built
// while it fills, and the boot run only after the switch.
class LoadingGameTest : public test::GameSceneTest {};

TEST_F(LoadingGameTest, TheGameSceneLoadsBehindTheBarAndBootsAfterTheSwitch) {
    LaunchSettings options;
    ASSERT_TRUE(Prepare(options, 5));
    // With nothing added by the remote setting, the bar runs for the base time alone.
    RemoteConfigControl::instance().time_load_startapp = 0;
    ClearSceneBuilds();
    RegisterSceneBuild(
        LoadingControl::GAME_SCENE,
        {"Game", [this, options](Scene& s, std::vector<LoadStep>& steps, std::vector<LoadStep>& activation) {
             GameSceneSteps(s, boot, options, steps, activation);
         }});
    scene = std::make_unique<Scene>();
    Log::SetEnabled(false);
    Log::StartCapture();
    LoadingControl* loading = BuildLoadingScene(*scene);
    Run(LoadingControl::START_DELAY + 0.05f);
    ASSERT_TRUE(loading->async);
    bool sawManagersBeforeBoot = false;
    int frame = 0;
    const bool ready = RunUntil(
        [&] {
            // Latches a frame in which the UI manager exists but the master does not. That can
            // only be seen if the scene is built before its boot steps run.
            if (UIManager::HasInstance() && !Master::HasInstance()) sawManagersBeforeBoot = true;
            // Keys and pad steps on the loading screen reach nothing behind it.
            if (++frame % 20 == 0)
                for (NavAction a : {NavAction::Back, NavAction::Down, NavAction::Accept}) Input::InjectNav(a);
            return Master::HasInstance() && Master::Instance()->isMasterReady;
        },
        60 * 8);
    Log::StopCapture();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(sawManagersBeforeBoot) << "the scene was built while the bar ran";
    // The three fixed waits follow one another, so together they are the least time the whole
    // start can take.
    EXPECT_GE(Time::unscaledTime,
              LoadingControl::START_DELAY + LoadingControl::BASE_TIME + LoadingControl::ACTIVATION_DELAY);
    EXPECT_TRUE(UIManager::Instance()->GetScreen<ScreenHome>()->isShowing);
    // A popup that blocks raycasts counts as open, and one without a canvas group counts as
    // closed. One of the injected keys getting through to the home screen could show up here.
    for (PopupBase* p : UIManager::Instance()->arrPopups)
        EXPECT_FALSE(p->canvasGroup && p->canvasGroup->blocksRaycasts) << p->GetName() << " opened";
    EXPECT_FALSE(Log::CapturedContains("a temporary one is created"));
    Frame();
    EXPECT_EQ(scene->FindNode("Loading"), nullptr);
    ClearSceneBuilds();
    // This fixture does not share the loading tests' TearDown, so the setting is put back by hand.
    RemoteConfigControl::instance().time_load_startapp = 6;
}

}  // namespace
