// Remote settings: cached values at start, the fetch on a worker thread with
// its result taken on the main thread, checks on what it brings, and the
// source named by the content or the command line.
#include <thread>

#include "AdsFixture.h"
#include "engine/core/SourcePaths.h"

using namespace ll;
using namespace ll::test;

namespace {

class RemoteConfigTest : public AdsTestBase {
  protected:
    RemoteConfigControl& Remote() { return RemoteConfigControl::instance(); }
    // Frames until the fetch's answer is taken, for at most a few seconds of
    // the world's time (the worker runs at its own pace, not the frames').
    bool Answered() {
        for (int i = 0; i < 5000 && Remote().FetchPending(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame();
        return !Remote().FetchPending();
    }
    bool Fetched() { return Answered() && Remote().isDataFetched; }
};

TEST_F(RemoteConfigTest, AFetchReadsTheSourceOffTheMainThreadAndCachesWhatItBrings) {
    content.remoteConfig = WriteFile(
        "remote.json",
        R"({"appOpenAds": 0, "time_load_startapp": 2, "ads_interval_android": 40, "android_mrec_on": 0})");
    Log::StartCapture();
    Launch();
    EXPECT_FALSE(Remote().isDataFetched) << "handed back on a later frame, not during the start";
    ASSERT_TRUE(Fetched());
    EXPECT_NE(Remote().lastFetchThread(), std::this_thread::get_id());
    EXPECT_TRUE(Log::CapturedContains("Fetch completed successfully!"));
    EXPECT_TRUE(Log::CapturedContains("Remote data loaded and ready (last fetch time"));
    Log::StopCapture();
    EXPECT_EQ(Remote().appOpenAds, 0);
    EXPECT_EQ(Remote().time_load_startapp, 2);
    EXPECT_EQ(Remote().ads_interval_android, 40);
    EXPECT_EQ(Remote().android_mrec_on, 0);
    EXPECT_EQ(Prefs::Instance().GetInt(PrefKey::adsIntervalAndroid), 40);
    EXPECT_EQ(Prefs::Instance().GetInt(PrefKey::timeLoadStartApp), 2);

    // The next start reads the cache at once, before its own fetch returns.
    scene.reset();
    RemoteConfigControl::instance().Stop();
    content.remoteConfig = WriteFile("remote.json", R"({"ads_interval_android": 30})");
    Launch();
    EXPECT_EQ(Remote().ads_interval_android, 40);
    EXPECT_EQ(Remote().appOpenAds, 0);
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Remote().ads_interval_android, 30);
    EXPECT_EQ(Remote().appOpenAds, 0) << "a key the source leaves out keeps its cached value";
}

TEST_F(RemoteConfigTest, AMissingOrBrokenSourceIsLoggedWithItsFileAndTheCachedValuesStand) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no such file
        bool fetched;
        const char* mentions;
        int interval;  // after the fetch; the cache holds 40
    };
    const Case cases[] = {
        {"missing", nullptr, false, "source.json", 40},
        {"not JSON", "{ads_interval_android: 5", false, "source.json", 40},
        {"a list", "[1, 2]", false, "source.json", 40},
        {"out of range", R"({"ads_interval_android": -3, "android_mrec_on": 0})", true,
         "source.json: ads_interval_android", 40},
        {"not a number", R"({"ads_interval_android": "soon"})", true, "source.json: ads_interval_android",
         40},
        {"in range", R"({"ads_interval_android": 0})", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Prefs::Instance().SetInt(PrefKey::adsIntervalAndroid, 40);
        content.remoteConfig = dir->str() + "/source.json";
        if (c.text) WriteFile("source.json", c.text);
        Log::StartCapture();
        Launch();
        ASSERT_TRUE(Answered());
        EXPECT_EQ(Remote().isDataFetched, c.fetched);
        EXPECT_EQ(Remote().ads_interval_android, c.interval);
        EXPECT_EQ(Prefs::Instance().GetInt(PrefKey::adsIntervalAndroid), c.interval);
        if (!c.fetched) {
            EXPECT_TRUE(Log::CapturedContains("Fetch encountered an error."));
            EXPECT_TRUE(Log::CapturedContains("Fetch failed for unknown reason"));
        }
        if (*c.mentions) {
            EXPECT_TRUE(Log::CapturedContains(c.mentions)) << "names the file and field";
        }
        Log::StopCapture();
    }
}

TEST_F(RemoteConfigTest, TheCommandLinesSourceWinsAndAFetchThatNeverReturnsIsGivenUp) {
    content.remoteConfig = WriteFile("shipped.json", R"({"ads_interval_android": 11})");
    LaunchSettings options;
    options.remoteConfig = WriteFile("mine.json", R"({"ads_interval_android": 12})");
    Launch(options);
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Remote().ads_interval_android, 12);
    EXPECT_EQ(Remote().source(), options.remoteConfig);

    // A second fetch soon after a good one is throttled.
    Log::StartCapture();
    Remote().FetchAsync();
    EXPECT_TRUE(Log::CapturedContains("Fetch throttled until "));
    Log::StopCapture();

    // A fetch whose answer has not come back in time: logged, and a late answer is dropped.
    Remote().minimumFetchInterval = 0;
    Remote().fetchTimeout = 0;
    WriteFile("mine.json", R"({"ads_interval_android": 13})");
    Log::StartCapture();
    Remote().FetchAsync();
    Remote().Tick();
    EXPECT_TRUE(Log::CapturedContains("Latest Fetch call still pending."));
    Log::StopCapture();
    Remote().Stop();
    EXPECT_FALSE(Remote().FetchPending());
    Run(0.2f);
    EXPECT_EQ(Remote().ads_interval_android, 12);
}

TEST_F(RemoteConfigTest, TheFetchedIntervalIsTheOneBetweenTwoInterstitials) {
    content.remoteConfig = WriteFile("remote.json", R"({"ads_interval_android": 5})");
    LaunchReady();
    ASSERT_TRUE(Answered());
    ASSERT_EQ(Remote().ads_interval_android, 5);
    Ads().ShowAdUnit(nullptr, "win_level");
    WaitAndClose();
    Run(4.5f);
    EXPECT_FALSE(Ads().doneAdsInterval);
    Run(1);
    EXPECT_TRUE(Ads().doneAdsInterval);
}

TEST_F(RemoteConfigTest, TheShippedContentNamesItsSourceAndReadsClean) {
    AdsContent shipped;
    std::vector<std::string> errors;
    ReadAdsContent(SourceContentDir(), shipped, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_NE(shipped.remoteConfig.find("data/remote_config.json"), std::string::npos);
    content = shipped;
    Launch();
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(Remote().time_load_startapp, 1) << "a desktop start waits 4 s, time for an app-open ad to load";
    EXPECT_EQ(Remote().ads_interval_android, 25);
}

}  // namespace
