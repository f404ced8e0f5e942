#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FlowFixture.h"
#include "game/analytics/AnalyticsManager.h"

using namespace ll;
using namespace ll::test;

namespace {

class AdsTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        ads.isDebug = false;
    }
    void TearDown() override {
        ads.isDebug = true;
        FlowTest::TearDown();
    }
    AdsManager& ads = AdsManager::instance();
};

}  // namespace

TEST_F(AdsTest, InterstitialContinuationRunsExactlyOnceOnEveryPath) {
    struct Case {
        const char* name;
        bool debug, done, interval, ignore;
        const char* decision;
        bool attribution;  // the request reached the ad network
    };
    const Case cases[] = {
        {"debug", true, true, true, false, "debug", false},
        {"before the first win", false, false, true, false, "not_done", false},
        {"before the first win, interval ignored", false, false, true, true, "not_done", false},
        {"within the interval", false, true, false, false, "miss time", false},
        {"within the interval, ignored", false, true, false, true, "not_ready", true},
        {"interval elapsed", false, true, true, false, "not_ready", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::Instance().DeleteAll();
        if (c.done) Prefs::Instance().SetInt("done_ads", 1);
        ads.isDebug = c.debug;
        ads.doneAdsInterval = c.interval;
        int calls = 0;
        int lines = AnalyticsService::Instance().lineCount();
        Log::StartCapture();
        ads.ShowAdUnit([&] { ++calls; }, "win_level", nullptr, c.ignore);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ads.lastDecision, c.decision);
        EXPECT_EQ(ads.forceAdsPosition, "win_level");
        EXPECT_EQ(Log::CapturedContains("miss time"), std::string(c.decision) == "miss time");
        EXPECT_EQ(AnalyticsService::Instance().lineCount() - lines, c.attribution ? 1 : 0);
        if (c.attribution) {
            EXPECT_NE(AnalyticsService::Instance().lastLine().find("af_inters_logicgame"), std::string::npos);
        }
    }
    ads.ShowAdUnit(nullptr, "lose");  // no continuation is fine too
}

TEST_F(AdsTest, SetDoneOpensTheGateOnceAndFlushes) {
    EXPECT_FALSE(ads.IsDone());
    ads.SetDone();
    EXPECT_TRUE(ads.IsDone());
    EXPECT_EQ(Prefs::Instance().GetInt("done_ads"), 1);
    std::string stored = ReadText(DataFile(Prefs::FILE_NAME));
    EXPECT_NE(stored.find("done_ads"), std::string::npos) << "written to disk at once";

    // A second call neither rewrites the key nor flushes again.
    Prefs::Instance().SetInt("done_ads", 7);
    Prefs::Instance().SetInt("unsaved", 1);
    ads.SetDone();
    EXPECT_EQ(Prefs::Instance().GetInt("done_ads"), 7);
    EXPECT_EQ(ReadText(DataFile(Prefs::FILE_NAME)).find("unsaved"), std::string::npos);
}

TEST_F(AdsTest, RewardIsFreeDuringTheTutorialAndNeverRunsWithoutAVideo) {
    int rewards = 0;
    ads.ShowRewardVideo([&] { ++rewards; }, "revive");
    EXPECT_EQ(rewards, 1) << "tutorial not passed yet";

    Prefs::Instance().SetInt("passTutorial", 1);
    Log::StartCapture();
    ads.ShowRewardVideo([&] { ++rewards; }, "giftbox");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.rewardAdsPosition, "giftbox");
    EXPECT_TRUE(Log::CapturedContains("Ads not ready yet!"));

    ads.isDebug = true;
    ads.ShowRewardVideo([&] { ++rewards; }, "ig_Rocket");
    EXPECT_EQ(rewards, 2);
}

TEST_F(AdsTest, RectangleReplacesTheBannerOnce) {
    ads.ShowBanner();
    ads.HideMRECs();  // none showing: nothing changes
    EXPECT_TRUE(ads.isBannerShowing);
    ads.ShowMRECs();
    ads.ShowBanner();  // something else shows the banner meanwhile
    ads.ShowMRECs();   // already showing: the banner is not hidden again
    EXPECT_TRUE(ads.isMRecShowing);
    EXPECT_TRUE(ads.isBannerShowing);
    ads.HideMRECs();
    EXPECT_FALSE(ads.isMRecShowing);
    EXPECT_TRUE(ads.isBannerShowing);

    RemoteConfigControl::instance().android_mrec_on = 0;
    ads.ShowMRECs();
    EXPECT_FALSE(ads.isMRecShowing);
    EXPECT_TRUE(ads.isBannerShowing) << "the popups keep the banner";
}

TEST_F(AdsTest, AnalyticsEventsAreJsonLines) {
    auto& an = AnalyticsManager::instance();
    an.LogLevelCompleteEvent("5");
    an.LogEventCheckPoint(5);
    an.SetUserproperties("6");
    an.LogAdsEvent("ads_fail", "lose", "");
    an.LogAdsEvent("ads_fail", "lose", "timeout");
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 5u);
    auto j = [&](size_t i) { return nlohmann::json::parse(lines[i]); };
    EXPECT_EQ(j(0)["name"], "level_complete");
    EXPECT_EQ(j(0)["params"]["level"], "5");
    EXPECT_EQ(j(1)["name"], "complete_start5");
    EXPECT_TRUE(j(1)["params"].empty());
    EXPECT_EQ(j(2)["kind"], "user_property");
    EXPECT_EQ(j(2)["value"], "6");
    EXPECT_FALSE(j(3)["params"].contains("error"));
    EXPECT_EQ(j(4)["params"]["error"], "timeout");
}
