// The ad facade's rules on the real house networks: the interstitial gate and
// interval, the exactly-once continuation, rewards, the banner and the
// rectangle, the fallback network, retries and app-open ads.
#include "AdsFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// Drives the ad facade against house networks built from test content, and checks it through
// callback counters, lastDecision, the overlay and recorded events. An interstitial request that
// is refused runs its continuation before the call returns; one that is shown holds it until the
// ad closes or fails to display. Tests edit the content before launching, and later changes go
// through the live network's mutableSettings or the remote config object. The interval flags and
// the static ResumeFromAds carry over from one ad to the next, so the order of requests inside a
// test matters.
class AdsFacadeTest : public AdsTestBase {};

TEST_F(AdsFacadeTest, BeforeTheFirstWinNoInterstitialShowsThoughOneIsReady) {
    // The tutorial gate is opened but doneAds is not set here, and the wait below proves an ad is
    // loaded. That leaves the missing win as the reason for "not_done".
    Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
    Launch();
    ASSERT_TRUE(RunUntil([] { return Primary().IsReady(AdFormat::Interstitial); }, 600));
    int done = 0;
    Ads().ShowAdUnit([&] { ++done; }, "win_level");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Ads().lastDecision, "not_done");
    Run(0.2f);
    EXPECT_FALSE(Ads().IsCoveringScreen());
    EXPECT_TRUE(Events("ads_inter_shows").empty());
}

TEST_F(AdsFacadeTest, AShownInterstitialContinuesOnceWhenClosedAndTheNextWithinTheIntervalGoesOnAtOnce) {
    LaunchReady();
    int first = 0, hasAd = 0;
    // The two callbacks run at different times: the third argument runs during the call, once the
    // ad is put up, while the first waits for the close. Hence hasAd is 1 while first is still 0.
    Ads().ShowAdUnit([&] { ++first; }, "hm_play_click", [&] { ++hasAd; });
    EXPECT_EQ(Ads().lastDecision, "shown");
    EXPECT_EQ(first, 0) << "the flow waits for the ad";
    EXPECT_EQ(hasAd, 1);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    Run(1);
    EXPECT_TRUE(Ads().IsCoveringScreen());
    EXPECT_FALSE(overlay->btnClose->node().activeInHierarchy()) << "not before its close wait";
    EXPECT_FLOAT_EQ(Time::timeScale, 0) << "the game stands still under the ad";
    WaitAndClose();
    EXPECT_GE(Time::unscaledTime, 3.0 + 1.5) << "closed no sooner than the card's wait";
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(Ads().IsCoveringScreen());
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    Run(2);
    EXPECT_EQ(first, 1) << "exactly once";

    // The next interstitial is loaded again, but the interval has not passed.
    ASSERT_TRUE(Primary().IsReady(AdFormat::Interstitial));
    int second = 0;
    Log::StartCapture();
    // Readiness was asserted just above, so the interval is what turns this request away, and its
    // continuation runs inside the call.
    Ads().ShowAdUnit([&] { ++second; }, "win_next_lv_click");
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Log::CapturedContains("miss time"));
    Log::StopCapture();
    // Asked to ignore the interval, it shows.
    int third = 0;
    // The last argument skips the interval check. This ad's close starts a new interval, so the
    // times below count from here and not from the first ad.
    Ads().ShowAdUnit([&] { ++third; }, "win_lv_click", nullptr, true);
    EXPECT_EQ(Ads().lastDecision, "shown");
    WaitAndClose();
    EXPECT_EQ(third, 1);

    // 25 s of real time after the last close the gate opens again.
    Run(24.5f);
    // 24.5 s falls just short of the 25 s interval and 25.5 s is just past it, which pins the
    // moment the gate opens to within one second.
    EXPECT_FALSE(Ads().doneAdsInterval);
    Run(1);
    EXPECT_TRUE(Ads().doneAdsInterval);

    auto shows = Events("ads_inter_shows");
    // Three requests were made but two shows are recorded: the one refused for the interval must
    // leave no show event.
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0]["params"]["placement"], "hm_play_click");
    auto revenue = Events("ad_impression");
    ASSERT_FALSE(revenue.empty());
    EXPECT_EQ(revenue[0]["params"]["ad_platform"], "AppLovin");
    EXPECT_EQ(revenue[0]["params"]["currency"], "USD");
    EXPECT_DOUBLE_EQ(revenue[0]["params"]["value"].get<double>(), 0.25);
    // Each impression is reported under two names, so the two lists must stay the same length.
    EXPECT_EQ(Events("ad_impression_abi").size(), revenue.size());
    auto attributed = Events("ad_revenue");
    ASSERT_FALSE(attributed.empty());
    EXPECT_EQ(attributed[0]["kind"], "attribution");
    for (const char* name : {"af_inters_logicgame", "af_inters_successfullyloaded", "af_inters_displayed"}) {
        auto e = Events(name);
        ASSERT_FALSE(e.empty()) << name;
        EXPECT_EQ(e[0]["kind"], "attribution") << name;
    }
}

TEST_F(AdsFacadeTest, AnInterstitialThatFailsToDisplayContinuesAsAClosedOne) {
    // Loading still succeeds and only the display fails, so the request gets past the readiness
    // check and takes the failure path. Without a continuation there, the game flow would wait for
    // a close that never comes.
    content.inventory.primary.displayFailRate = 1;
    LaunchReady();
    int done = 0;
    Log::StartCapture();
    Ads().ShowAdUnit([&] { ++done; }, "lose");
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Log::CapturedContains("Interstitial failed to display with error code: "));
    Log::StopCapture();
    EXPECT_FALSE(Ads().IsCoveringScreen());
    EXPECT_FALSE(Ads().doneAdsInterval) << "the interval starts as after a close";
    Run(1);
    EXPECT_EQ(done, 1);
}

TEST_F(AdsFacadeTest, ARewardRunsOnlyWhenEarnedAndAnEarlyCloseLeavesItPendingForTheNextInterstitial) {
    LaunchReady();
    int reward = 0;
    Ads().ShowRewardVideo([&] { ++reward; }, "ig_health");
    EXPECT_EQ(Ads().lastDecision, "shown");
    Run(2);
    EXPECT_FALSE(overlay->btnClose->node().activeInHierarchy()) << "no close before the countdown ends";
    // Left early with the back key: nothing is paid.
    TapKey(Key::Escape);
    // A rewarded video gives way to the back key before its close button appears; an interstitial
    // does not.
    EXPECT_FALSE(Ads().IsCoveringScreen());
    Run(1);
    EXPECT_EQ(reward, 0);
    EXPECT_TRUE(Ads().doneAdsInterval) << "an unpaid video starts no interval";

    // A later interstitial's close runs the reward still pending.
    int done = 0;
    // This request does not ask to skip the interval. It can show because the abandoned video left
    // the interval gate open, and its close then runs two callbacks: its own and the reward kept
    // from the video.
    Ads().ShowAdUnit([&] { ++done; }, "ig_resume_click");
    WaitAndClose();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reward, 1);
}

TEST_F(AdsFacadeTest, AWatchedVideoPaysAfterItsCountdownAndStartsTheInterval) {
    LaunchReady();
    int reward = 0;
    Ads().ShowRewardVideo([&] { ++reward; }, "revive");
    // At 4.9 s nothing is paid and at 5.25 s the reward has run. With the 0.2 s wait taken off,
    // the countdown must have ended by 5.05 s.
    Run(4.9f);
    EXPECT_EQ(reward, 0);
    Run(0.35f);  // the countdown's end and the 0.2 s wait
    EXPECT_EQ(reward, 1);
    // The interval starts with the payment, not with the close: the video is still on screen when
    // the gate is already shut.
    EXPECT_FALSE(Ads().doneAdsInterval);
    EXPECT_TRUE(Ads().IsCoveringScreen()) << "paid, still on screen until closed";
    ASSERT_TRUE(PressClose());
    Run(0.1f);
    // The close comes after the payment and must not run the same reward a second time.
    EXPECT_EQ(reward, 1);
    EXPECT_FALSE(Ads().IsCoveringScreen());
    EXPECT_EQ(Events("ads_reward_shows").at(0)["params"]["placement"], "revive");
    EXPECT_FALSE(Events("af_rewarded_displayed").empty());
}

TEST_F(AdsFacadeTest, RewardsAreFreeInDebugModeAndTheTutorialAndRefusedWithToastsWhenNoVideoIsReady) {
    struct Case {
        const char* name;
        bool noAds, tutorialPassed, fill;
        bool rewarded;
        const char* decision;
    };
    // Each row leaves a single reason for its outcome. The first has the tutorial passed and
    // videos filling, so only noAds explains "debug"; the last has ads on and the tutorial passed,
    // so only the missing fill explains "not_ready".
    const Case cases[] = {
        {"--no-ads", true, true, true, true, "debug"},
        {"tutorial", false, false, true, true, "tutorial"},
        {"no video", false, true, false, false, "not_ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown after the body, so
        // tearing down first keeps the calls paired while every row starts from a fresh setup.
        TearDown();
        SetUp();
        content.inventory.primary.fillRate = c.fill ? 1.0f : 0.0f;
        if (c.tutorialPassed) Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
        LaunchSettings options;
        options.noAds = c.noAds;
        Launch(options);
        Run(4);
        int reward = 0;
        Ads().ShowRewardVideo([&] { ++reward; }, "giftbox");
        EXPECT_EQ(reward, c.rewarded ? 1 : 0);
        EXPECT_EQ(Ads().lastDecision, c.decision);
        EXPECT_FALSE(Ads().IsCoveringScreen());
        EXPECT_EQ(Toast::IsShowing(), !c.rewarded);
        if (!c.rewarded) {
            EXPECT_EQ(Toast::Text(), "Ads not ready yet!");
        }
    }
}

TEST_F(AdsFacadeTest, NoAdsShowsNothingAndEveryContinuationRunsAtOnce) {
    // The gates are opened first so that the noAds option, and not a closed gate, is what keeps
    // the interstitial away.
    PastTheGates();
    LaunchSettings options;
    options.noAds = true;
    Launch(options);
    Run(5);
    int done = 0;
    Ads().ShowAdUnit([&] { ++done; }, "win_level");
    Ads().ShowBanner();
    Ads().ShowMRECs();
    bool appOpen = false;
    AppOpenAdManager::instance().ShowAdIfAvailable([&] { appOpen = true; });
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(appOpen);
    EXPECT_FALSE(Primary().IsInitialized()) << "the networks never start";
    EXPECT_FALSE(Ads().isMRecShowing) << "the end popups may use the room";
    EXPECT_FALSE(overlay->banner.root->activeInHierarchy());
    EXPECT_TRUE(Events("ad_impression").empty());
}

TEST_F(AdsFacadeTest, TheRectangleReplacesTheBannerOnceAndTheSettingCanKeepTheBanner) {
    LaunchReady();
    Ads().ShowBanner();
    Run(0.1f);
    ASSERT_TRUE(Primary().IsShowing(AdFormat::Banner));
    Ads().HideMRECs();  // none showing: nothing changes
    EXPECT_TRUE(Primary().IsShowing(AdFormat::Banner));

    Ads().ShowMRECs();
    // Repeated on purpose: a second request while the rectangle is up must not add another one,
    // which the impression count below checks.
    Ads().ShowMRECs();
    Run(0.1f);
    EXPECT_TRUE(Ads().isMRecShowing);
    EXPECT_FALSE(Primary().IsShowing(AdFormat::Banner));
    EXPECT_TRUE(overlay->rectangle.root->activeInHierarchy());
    EXPECT_FALSE(overlay->banner.root->activeInHierarchy());
    // Counts impressions whose ad_format is "rectangle"; each comparison adds 1 or 0. Banner
    // impressions are recorded under the same event name and have to be left out.
    auto rects = [this] {
        int n = 0;
        for (const auto& e : Events("ad_impression")) n += e["params"]["ad_format"] == "rectangle";
        return n;
    };
    EXPECT_EQ(rects(), 1) << "one rectangle";

    Ads().HideMRECs();
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "cleared 2 s later";
    Run(2);  // the next banner loads meanwhile
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_FALSE(Ads().isMRecShowing);
    EXPECT_TRUE(Primary().IsShowing(AdFormat::Banner));

    // Changed on the running object: the setting is read when the rectangle is asked for, so it
    // takes effect on the next call without a new launch.
    RemoteConfigControl::instance().android_mrec_on = 0;
    Ads().ShowMRECs();
    Run(0.1f);
    EXPECT_FALSE(Ads().isMRecShowing);
    EXPECT_TRUE(Primary().IsShowing(AdFormat::Banner)) << "the popups keep the banner";
}

TEST_F(AdsFacadeTest, FailedLoadsRetryAfterDoublingWaitsUpToAMinuteAndAFillResetsTheCount) {
    content.inventory.primary.fillRate = 0;
    // With no load time a failure comes back at once, so the gaps measured between requests are
    // the retry waits alone.
    content.inventory.primary.loadSeconds = 0;
    Launch();
    std::vector<double> requests;
    int seen = 0;
    // The eight expected gaps add up to 254 s, so the 400 s limit leaves room but still ends the
    // loop if retries stop coming.
    while (requests.size() < 9 && Time::unscaledTime < 400) {
        Frame();
        // LoadRequests is a running total, so a change since the last frame marks a new request.
        // Times are only as fine as a frame, which the 0.05 s tolerance below allows for.
        if (Primary().LoadRequests(AdFormat::Interstitial) != seen) {
            seen = Primary().LoadRequests(AdFormat::Interstitial);
            requests.push_back(Time::unscaledTime);
        }
    }
    ASSERT_EQ(requests.size(), 9u);
    // The wait is 2 to the power of the failure count, with the power held at 6. The fifth failure
    // waits 32 s; the sixth, seventh and eighth each wait 64 s, so the ceiling is slightly over a
    // minute.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(requests[i + 1] - requests[i], expected[i], 0.05) << "gap " << i;
    // Nine requests have gone out but eight failures are counted, because the ninth has not been
    // answered yet at this point.
    EXPECT_EQ(Ads().interstitialRetryAttempt, 8);

    Primary().mutableSettings().fillRate = 1;
    // The retry already scheduled may still be up to 64 s away and is not brought forward by the
    // new fill rate, so the limit is far above the 600 used elsewhere.
    ASSERT_TRUE(RunUntil([] { return Primary().IsReady(AdFormat::Interstitial); }, 70 * 60));
    EXPECT_EQ(Ads().interstitialRetryAttempt, 0);
}

TEST_F(AdsFacadeTest, WithNothingReadyOnThePrimaryTheFallbackShowsUnderItsOwnInterval) {
    content.inventory.primary.fillRate = 0;
    content.inventory.fallback.fillRate = 1;
    PastTheGates();
    Launch();
    // Neither network has one yet: logged, and on at once.
    Log::StartCapture();
    int none = 0;
    // Asked straight after the launch, before the fallback has had time to load; the primary
    // cannot fill at all with a rate of 0.
    Ads().ShowAdUnit([&] { ++none; }, "infor_click");
    EXPECT_EQ(none, 1);
    EXPECT_EQ(Ads().lastDecision, "not_ready");
    EXPECT_TRUE(Log::CapturedContains("Interstitial ad is not ready yet."));
    Log::StopCapture();

    ASSERT_TRUE(RunUntil([] { return Fallback().IsReady(AdFormat::Interstitial); }, 600));
    int done = 0;
    Ads().ShowAdUnit([&] { ++done; }, "close_pack");
    EXPECT_EQ(Ads().lastDecision, "fallback");
    Run(0.1f);
    EXPECT_TRUE(Fallback().FullScreenShowing());
    EXPECT_TRUE(Ads().IsCoveringScreen());
    EXPECT_EQ(done, 0);
    WaitAndClose();
    EXPECT_EQ(done, 1);
    // The fallback keeps its own interval flag, apart from the one on AdsManager.
    EXPECT_FALSE(GoogleMobileAdsManager::instance().doneAdsInterval);

    // Ready again, but its own interval has not passed: on at once.
    ASSERT_TRUE(RunUntil([] { return Fallback().IsReady(AdFormat::Interstitial); }, 600));
    int again = 0;
    // The true that skips the interval on the primary does not skip the fallback's own, so this
    // request goes on without an ad even though one is loaded.
    Ads().ShowAdUnit([&] { ++again; }, "start_pack", nullptr, true);
    EXPECT_EQ(again, 1);
    EXPECT_FALSE(Ads().IsCoveringScreen());
}

TEST_F(AdsFacadeTest, AnAppOpenAdShowsOnReturnToTheWindowOnlyPastStartAndNotOnAReturnFromAnotherAd) {
    content.inventory.fallback.fillRate = 1;  // the app-open ads' network
    LaunchReady();
    auto& appOpen = AppOpenAdManager::instance();
    ASSERT_TRUE(RunUntil([&] { return appOpen.adLoaded; }, 600));
    struct Case {
        const char* name;
        bool isStart, resumeFromAds, configResume;
        bool shows;
    };
    // The first three rows each differ from the plain return in one flag, so each flag alone is
    // shown to block the ad. The row that shows comes last because its ad stays on screen until it
    // is closed after the loop; placed earlier, it would spoil the rows behind it.
    const Case cases[] = {
        {"still starting", true, false, true, false},
        {"back from another ad", false, true, true, false},
        {"switched off", false, false, false, false},
        {"a plain return", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appOpen.isStart = c.isStart;
        AppOpenAdManager::ResumeFromAds = c.resumeFromAds;
        AppOpenAdManager::ConfigResumeApp = c.configResume;
        // A pause followed by a resume plays the player leaving the window and coming back.
        scene->ApplicationPause(true);
        scene->ApplicationPause(false);
        Run(0.1f);
        EXPECT_EQ(appOpen.isShowingAd, c.shows);
        EXPECT_EQ(Fallback().FullScreenShowing(), c.shows);
    }
    WaitAndClose();
    Run(0.1f);
    EXPECT_FALSE(appOpen.isShowingAd);
    EXPECT_TRUE(RunUntil([&] { return appOpen.adLoaded; }, 600)) << "the next one is loaded";

    // An interstitial on screen sets ResumeFromAds, so coming back to it shows none.
    AppOpenAdManager::ResumeFromAds = false;
    Ads().ShowAdUnit(nullptr, "hm_level_click");
    scene->ApplicationPause(false);
    Run(0.1f);
    EXPECT_FALSE(appOpen.isShowingAd);
    EXPECT_TRUE(Primary().FullScreenShowing());
}

TEST_F(AdsFacadeTest, ShowAdIfAvailableContinuesAtOnceWheneverNoAppOpenAdCanShow) {
    content.inventory.fallback.fillRate = 1;
    LaunchReady();
    auto& appOpen = AppOpenAdManager::instance();
    ASSERT_TRUE(RunUntil([&] { return appOpen.adLoaded; }, 600));
    int done = 0;
    Prefs::Instance().SetInt(PrefKey::noAdsFacade, 1);
    appOpen.ShowAdIfAvailable([&] { ++done; });
    EXPECT_EQ(done, 1) << "Noads";
    // Removed again so that the next refusal can only come from appOpenAds.
    Prefs::Instance().DeleteKey(PrefKey::noAdsFacade);

    RemoteConfigControl::instance().appOpenAds = 0;
    appOpen.ShowAdIfAvailable([&] { ++done; });
    EXPECT_EQ(done, 2) << "appOpenAds 0";
    EXPECT_FALSE(RemoteConfigControl::instance().isStart);
    RemoteConfigControl::instance().appOpenAds = 1;

    appOpen.ShowAdIfAvailable([&] { ++done; });
    EXPECT_EQ(done, 2) << "shown: on when it closes";
    // The refused request runs its own callback at once and leaves the first one waiting, so done
    // goes from 2 to 3 here and reaches 4 only when the ad on screen closes.
    appOpen.ShowAdIfAvailable([&] { ++done; });
    EXPECT_EQ(done, 3) << "one already showing";
    WaitAndClose();
    Run(0.1f);
    EXPECT_EQ(done, 4);
}

TEST_F(AdsFacadeTest, WhileAFullScreenAdShowsNothingUnderItTakesATouch) {
    LaunchReady();
    // A button on the game's own canvas, under the ad's.
    Node* canvas = scene->CreateNode("GameCanvas");
    canvas->AddComponent<UIRect>()->SetStretch();
    canvas->AddComponent<Canvas>();
    Node* n = scene->CreateNode("Button", canvas);
    n->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {400, 200}, {0, 0});
    n->AddComponent<Image>();
    int clicks = 0;
    n->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // Proves the button can be reached before the ad appears; otherwise the unchanged count later
    // would say nothing about the ad.
    Tap(n);
    ASSERT_EQ(clicks, 1);

    Ads().ShowAdUnit(nullptr, "ig_weapon_click");
    Run(0.1f);
    Tap(n);
    EXPECT_EQ(clicks, 1) << "the ad took the touch";
    WaitAndClose();
    Tap(n);
    EXPECT_EQ(clicks, 2);
}

}  // namespace

namespace {

TEST_F(AdsFacadeTest, ARequestWhileAnAdCoversTheScreenGoesOnAtOnceAndStacksNoSecondAd) {
    content.inventory.fallback.fillRate = 1;
    LaunchReady();
    // The fallback has to be loaded, or the absence of a second ad could simply mean there was
    // none to show.
    ASSERT_TRUE(RunUntil([] { return Fallback().IsReady(AdFormat::Interstitial); }, 600));
    int first = 0, second = 0, reward = 0;
    Ads().ShowAdUnit([&] { ++first; }, "win_level");
    // Skips the interval so that the ad already on screen is the reason left for refusing this
    // one.
    Ads().ShowAdUnit([&] { ++second; }, "open_unlock_weapon", nullptr, true);
    Ads().ShowRewardVideo([&] { ++reward; }, "ig_Rocket");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(reward, 0);
    Run(0.1f);
    EXPECT_TRUE(Primary().FullScreenShowing());
    EXPECT_FALSE(Fallback().FullScreenShowing());
    WaitAndClose();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(Ads().IsCoveringScreen());
}

}  // namespace

namespace {

TEST_F(AdsFacadeTest, AKeyboardOrPadPlayerClosesTheAdFromItsCloseButtonOnly) {
    LaunchReady();
    int done = 0;
    Ads().ShowAdUnit([&] { ++done; }, "hm_play_click");
    Run(0.5f);
    Input::InjectNav(NavAction::Down);
    Input::InjectNav(NavAction::Accept);
    Run(0.5f);
    EXPECT_EQ(done, 0) << "nothing to press before the close button";
    ASSERT_TRUE(RunUntil([this] { return overlay->btnClose->node().activeInHierarchy(); }, 600));
    // Now that the button is active, Down moves the selection to it. The two frames let that move
    // take effect before Accept presses whatever is selected.
    Input::InjectNav(NavAction::Down);
    Frames(2);
    Input::InjectNav(NavAction::Accept);
    Frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Ads().IsCoveringScreen());
}

}  // namespace
