/*
 * Runs the rating popup frame by frame against a fake store and checks when stars light, when
 * feedback shows, when the popup closes and when a review is asked for. The fixture installs the
 * store, builds and shows the popup, and the tests then press a star and run to times just before
 * and after each deadline. Store operations stay unfinished until a test sets isDone, which lets
 * it check that the review routine waits. The last tests need no scene and cover the desktop
 * service that opens the store page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/StoreReview.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/framework/UIManager.h"
#include "game/ui/RateUs.h"
#include "game/ui/ReviewClient.h"
#include "game/ui/Views.h"
#include "support/SceneDriver.h"
#include "support/TreeWalk.h"

using namespace ll;

namespace {

// A store whose steps finish when the test says so.
struct FakeStore : StoreReview {
    // Shared with the code under test, so a test that sets error, result or isDone here changes
    // the very operation the routine is waiting on. Only the latest request is kept.
    std::shared_ptr<ReviewRequestOperation> request;
    std::shared_ptr<ReviewOperation> launch;
    std::vector<float> requestTimes;  // game time of each request
    std::optional<ReviewInfo> launchedWith;
    int launches = 0;
    int storePages = 0;

    std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() override {
        requestTimes.push_back(Time::time);
        request = std::make_shared<ReviewRequestOperation>();
        return request;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override {
        ++launches;
        launchedWith = info;
        launch = std::make_shared<ReviewOperation>();
        return launch;
    }
    bool OpenStorePage() override {
        ++storePages;
        return true;
    }
    std::string ApplicationId() const override { return "com.example.rating"; }
};

// Length of one test frame. Checks 0.03 s to either side of a deadline therefore have three frames
// of room for rounding.
constexpr float STEP = 0.01f;

// The rating popup as the game scene lays it out, registered and shown.
class RateTest : public test::SceneTest {
  protected:
    // Several tests call TearDown and then this again to start each case afresh, so it has to
    // rebuild all state itself and rely on nothing left from before.
    void SetUp() override {
        step = STEP;
        Time::Reset();
        Input::Reset();
        // Assigning a new value clears counters, recorded times and old operations, which matters
        // when one test sets up more than once.
        store = FakeStore{};
        // Must come before the views are built: the popup takes the application identifier from
        // the installed store when it is created.
        StoreReview::Install(&store);
        scene = std::make_unique<Scene>();
        TweenSystem::Of(*scene);
        InputSystem::Of(*scene);
        UISystem::Of(*scene);
        Node* canvas = scene->CreateNode("Canvas");
        canvas->AddComponent<UIRect>()->SetStretch();
        canvas->AddComponent<Canvas>();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        BuildRateViews(*scene, canvas, ui);
        ui->OnInit();
        rate = ui->GetPopup<RateUs>();
        ASSERT_NE(rate, nullptr);
        // Press and Stars index or walk these arrays without a check of their own, so wrong sizes
        // stop the test here.
        ASSERT_EQ(rate->btnArray.size(), 5u);
        ASSERT_EQ(rate->imgArray.size(), 5u);
        ASSERT_TRUE(rate->inputGO && rate->btnRate && rate->btnClose && rate->reviewClient);
        Frame();  // the popup's set-up runs before its first frame
        ui->ShowPopup<RateUs>();
    }
    void TearDown() override {
        // The scene goes first, while the store is still installed, because the review client
        // inside it may hold a pointer to that store.
        scene.reset();
        StoreReview::Install(nullptr);
        Input::Reset();
        Time::Reset();
        Log::StopCapture();
    }

    // Game time, or real time while the game is paused.
    static float Now() { return Time::timeScale > 0 ? Time::time : Time::unscaledTime; }
    // Runs frames until `seconds` have passed since `from` on that clock.
    void RunTo(float from, float seconds) {
        while (Now() < from + seconds - 1e-4f) Frame();
    }
    // `star` counts from 0, so Press(3) is the fourth star. The time comes from Now(), which is
    // the clock RunTo measures on.
    void Press(int star) {
        rate->btnArray[star]->Press();
        pressedAt = Now();
    }
    // "G" for a gold star, "s" for a silver one, in star order.
    std::string Stars() const {
        std::string s;
        // Compares sprite pointers, so whatever is not the gold sprite counts as silver, a missing
        // sprite included.
        for (Image* img : rate->imgArray) s += img->sprite() == rate->goldStar ? 'G' : 's';
        return s;
    }
    bool Open() const { return rate->canvasGroup->blocksRaycasts; }
    // True only when all three controls are on. A false result does not show that each is hidden,
    // so tests that care about one check it separately.
    bool FeedbackShown() const {
        return rate->inputGO->activeSelf() && rate->btnRate->node().activeSelf() &&
               rate->btnClose->node().activeSelf();
    }

    FakeStore store;
    UIManager* ui = nullptr;
    RateUs* rate = nullptr;
    float pressedAt = 0;
};

}  // namespace

// Follows one press to the end: a star each tenth of a second, feedback at about 0.5 s, then a
// close of its own after the rate button.
TEST_F(RateTest, FourthStarLightsOneStarATenthApartThenOffersFeedbackAndRateClosesLater) {
    EXPECT_EQ(rate->androidId, "com.example.rating") << "the identifier is taken when the popup is created";
    EXPECT_FALSE(FeedbackShown());
    EXPECT_FALSE(rate->btnClose->node().activeSelf());
    Press(3);
    EXPECT_EQ(Stars(), "Gssss") << "the first star lights with the press";
    // Sampled at 0.15, 0.25, 0.35 and 0.45 s, halfway between the steps at each tenth. The last
    // two are equal because nothing more lights after the fourth star.
    const char* expected[] = {"GGsss", "GGGss", "GGGGs", "GGGGs"};
    for (int i = 0; i < 4; ++i) {
        RunTo(pressedAt, 0.1f * static_cast<float>(i + 1) + 0.05f);
        SCOPED_TRACE(i);
        EXPECT_EQ(Stars(), expected[i]);
        EXPECT_FALSE(FeedbackShown()) << "nothing else shows before the last star";
    }
    RunTo(pressedAt, 0.55f);
    EXPECT_TRUE(FeedbackShown());
    // The stored count is the star's index here, 3 for the fourth star, while the fifth star
    // stores 5. The closing delay below depends on this number.
    EXPECT_EQ(rate->rateCount, 3);
    EXPECT_TRUE(Open());

    rate->btnRate->Press();
    const float ratedAt = Now();
    // The deadline is 0.95 s, so 0.92 is the last look while open and 0.98 the first after
    // closing.
    RunTo(ratedAt, 0.92f);
    EXPECT_TRUE(Open()) << "0.8 s + 0.15 s after the press";
    RunTo(ratedAt, 0.98f);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(store.requestTimes.empty()) << "four stars never ask the store";
    EXPECT_EQ(store.storePages, 0);
}

// Before a star is chosen the card's lower half holds a word on what the
// stars do, where the feedback field will come; the field takes its place.
TEST_F(RateTest, TheLowerHalfHoldsAHintUntilTheFeedbackFieldShows) {
    Node* hint = rate->node().FindDeep("Hint");
    ASSERT_NE(hint, nullptr);
    Frame();
    EXPECT_TRUE(hint->activeInHierarchy());
    EXPECT_FALSE(rate->inputGO->activeSelf());
    // Converts both corners to canvas coordinates, since two rects under different parents cannot
    // be compared in their own. Refresh comes first so the frame read is up to date.
    auto box = [](Node* n) {
        auto* r = n->GetComponent<UIRect>();
        r->Refresh();
        return std::pair{r->frame().toCanvas.Apply(r->frame().min),
                         r->frame().toCanvas.Apply(r->frame().max())};
    };
    auto [hintMin, hintMax] = box(hint);
    auto [fieldMin, fieldMax] = box(rate->inputGO);
    EXPECT_LE(hintMin.y, fieldMin.y);
    EXPECT_GE(hintMax.y, fieldMax.y) << "the hint covers the field's place";
    bool says = false;
    for (Text* t : test::ComponentsUnder<Text>(hint)) says = says || !t->text.empty();
    EXPECT_TRUE(says);

    Press(3);
    RunTo(pressedAt, 0.55f);
    Frame();
    EXPECT_TRUE(FeedbackShown());
    EXPECT_FALSE(hint->activeInHierarchy()) << "the field takes the hint's place";
}

TEST_F(RateTest, OpenedOverThePausedGameTheStarsAndTheCloseStillRunOnTime) {
    // Set before the press, because Now() switches to unscaled time while the scale is 0.
    // Otherwise pressedAt would be on one clock and RunTo would wait on the other.
    Time::timeScale = 0;  // the pause panel's settings popup opened it
    const float gameTime = Time::time;
    Press(3);
    RunTo(pressedAt, 0.35f);
    EXPECT_EQ(Stars(), "GGGGs");
    RunTo(pressedAt, 0.55f);
    EXPECT_TRUE(FeedbackShown()) << "a way out even while the game stands still";
    rate->btnRate->Press();
    const float ratedAt = Now();
    RunTo(ratedAt, 0.92f);
    EXPECT_TRUE(Open());
    RunTo(ratedAt, 0.98f);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Time::time, gameTime) << "the game stayed paused";
}

// The last star lights at 0.4 s and the request follows at about 0.5 s. With a count of 5 the
// popup closes 1.15 s after that request, so the checks stand at 1.12 and 1.18.
TEST_F(RateTest, FifthStarLightsAllThenAsksTheStoreAndClosesAfterTheRequest) {
    Press(4);
    RunTo(pressedAt, 0.45f);
    EXPECT_EQ(Stars(), "GGGGG");
    EXPECT_TRUE(store.requestTimes.empty());
    RunTo(pressedAt, 0.55f);
    ASSERT_EQ(store.requestTimes.size(), 1u);
    EXPECT_EQ(rate->rateCount, 5);
    EXPECT_FALSE(FeedbackShown()) << "five stars offer no feedback field";
    const float requestedAt = store.requestTimes[0];
    RunTo(requestedAt, 1.12f);
    EXPECT_TRUE(Open());
    RunTo(requestedAt, 1.18f);
    EXPECT_FALSE(Open());
}

TEST_F(RateTest, RatingClosesAfterATenthPerCountAndAsksTheStoreOnlyAboveFourStars) {
    // The times fit 0.65 s plus 0.1 s per count: a count of 3 gives 0.95 and 5 gives 1.15. Reviews
    // begin at a count of 4, which the fourth star does not reach, as it stores 3.
    struct Case {
        int count;
        float closesAfter;
        bool review;
    } cases[] = {{0, 0.65f, false}, {1, 0.75f, false}, {3, 0.95f, false}, {4, 1.05f, true}, {5, 1.15f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        store.requestTimes.clear();
        ui->ShowPopup<RateUs>();
        const float from = Time::time;
        rate->RateForUs(c.count);
        EXPECT_EQ(rate->rateCount, c.count);
        // Checked before any frame runs, so the request has to go out inside the call and not when
        // the popup closes.
        EXPECT_EQ(store.requestTimes.size(), c.review ? 1u : 0u) << "the review starts with the routine";
        RunTo(from, c.closesAfter - 0.03f);
        EXPECT_TRUE(Open());
        RunTo(from, c.closesAfter + 0.03f);
        EXPECT_FALSE(Open());
        if (store.request) store.request->isDone = true;  // the review ends before the next case
        // A few more frames let the routine see that the request has ended before the next case
        // shows the popup again.
        RunTo(Time::time, 0.05f);
    }
}

TEST_F(RateTest, AStarPressedWhileTheStarsStillLightTakesOver) {
    // The second press comes at 0.15 s. The first choice would have acted at about 0.5 s, so the
    // look at 0.55 must find nothing; the second acts at about 0.65 and is checked at 0.70.
    struct Case {
        int first, second;
        const char* stars;
        bool feedback;
        size_t reviews;
    } cases[] = {
        {4, 1, "GGsss", true, 0},   // down from five: no review, the feedback field instead
        {1, 4, "GGGGG", false, 1},  // up to five: one review
        {4, 4, "GGGGG", false, 1},  // a double tap on the fifth star asks the store once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // Each case needs a popup with no star chosen and a store with no requests, so the whole
        // fixture is rebuilt.
        TearDown();
        SetUp();
        Press(c.first);
        const float firstAt = pressedAt;
        RunTo(firstAt, 0.15f);
        Press(c.second);
        RunTo(firstAt, 0.55f);
        EXPECT_FALSE(FeedbackShown()) << "the earlier choice does not act";
        EXPECT_TRUE(store.requestTimes.empty());
        RunTo(pressedAt, 0.55f);
        EXPECT_EQ(Stars(), c.stars);
        EXPECT_EQ(FeedbackShown(), c.feedback);
        EXPECT_EQ(store.requestTimes.size(), c.reviews);
        // Runs on to two seconds after the second press, so a first choice that was only delayed
        // would still show up as an extra request.
        RunTo(pressedAt, 2);
        EXPECT_EQ(store.requestTimes.size(), c.reviews);
    }
}

TEST_F(RateTest, ShowingAgainStartsFromNoStarsAndKeepsTheFeedbackControls) {
    EXPECT_EQ(Stars(), "sssss");
    EXPECT_FALSE(rate->btnClose->node().activeSelf()) << "close stays hidden until a star is chosen";
    EXPECT_FALSE(rate->inputGO->activeSelf());
    EXPECT_FALSE(rate->btnRate->node().activeSelf());

    Press(2);
    RunTo(pressedAt, 0.6f);
    ASSERT_TRUE(FeedbackShown());
    rate->btnClose->Press();
    // Checked without running a frame: the close button shuts the popup at once, unlike the rate
    // button with its delay.
    EXPECT_FALSE(Open());

    ui->ShowPopup<RateUs>();
    EXPECT_TRUE(Open());
    EXPECT_EQ(rate->rateCount, 0);
    EXPECT_EQ(Stars(), "sssss");
    EXPECT_TRUE(FeedbackShown()) << "the field, rate and close keep what they had";
}

TEST_F(RateTest, TheFifthStarIsReachedByItsNameThroughThePointer) {
    Node* star = scene->FindNode("BtnStar5");
    ASSERT_NE(star, nullptr);
    EXPECT_NE(scene->FindNode("BtnRate"), nullptr);
    EXPECT_NE(scene->FindNode("BtnClose"), nullptr);
    // Goes through the pointer instead of calling Press on the button, so a star that is covered
    // or out of place would fail here and nowhere else.
    Tap(star);
    // Tap does not set pressedAt, so the wait counts from now, with 0.6 s instead of 0.55 to allow
    // for the tap's own time.
    RunTo(Time::time, 0.6f);
    EXPECT_EQ(Stars(), "GGGGG");
    EXPECT_EQ(store.requestTimes.size(), 1u);
}

// --- The review routine ---

TEST_F(RateTest, ReviewFallsBackToTheStorePageWhenTheStoreCannotShowOne) {
    // An empty error text means the step succeeded, while a null launchError means the launch must
    // not happen at all. Either failure ends in one store page, and a shown review in none.
    struct Case {
        const char* name;
        const char* requestError;
        const char* launchError;  // nullptr: never launched
        int launches, storePages;
    } cases[] = {
        {"request fails", "no review here", nullptr, 0, 1},
        {"launch fails", "", "flow broke", 1, 1},
        {"review shown", "", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ReviewClient* client = rate->reviewClient;
        // Starts the routine directly, without stars or closing times, so only its own waiting
        // decides what happens.
        client->StartRequestReview();
        EXPECT_EQ(client->reviewManager, &store);
        ASSERT_EQ(store.requestTimes.size(), 1u);
        RunTo(Time::time, 0.1f);
        EXPECT_EQ(store.launches, 0) << "waits for the request";
        EXPECT_EQ(store.storePages, 0);

        store.request->error = c.requestError;
        // A token is given only when the request succeeds. The number 42 is there to be recognised
        // again when the launch receives it. It is set before isDone, so the routine finds it as
        // soon as it stops waiting.
        if (!*c.requestError) store.request->result = ReviewInfo{42};
        store.request->isDone = true;
        RunTo(Time::time, 0.05f);
        EXPECT_EQ(store.launches, c.launches);
        if (c.launchError) {
            ASSERT_TRUE(store.launch);
            EXPECT_EQ(store.launchedWith->id, 42u) << "launched with the request's token";
            ASSERT_TRUE(client->playReviewInfo) << "the token is kept while the flow runs";
            RunTo(Time::time, 0.1f);
            EXPECT_EQ(store.storePages, 0) << "waits for the launch";
            store.launch->error = c.launchError;
            store.launch->isDone = true;
            RunTo(Time::time, 0.05f);
            EXPECT_FALSE(client->playReviewInfo) << "dropped once the flow is over";
        }
        EXPECT_EQ(store.storePages, c.storePages);
    }
}

// --- The desktop service and its opener ---

TEST(StoreOpener, OnlyWebAddressesReachTheOpenerEachAsOneArgument) {
    std::vector<std::vector<std::string>> spawned;
    // Takes the place of starting a process: it notes the argument list and reports success, so
    // the test sees exactly what would have been run.
    SpawnFn record = [&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    };
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "javascript:alert(1)",
                             "-e https://example.com",
                             "market://details?id=x",
                             "http://",
                             "ftp://example.com"};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(IsWebAddress(url));
        EXPECT_FALSE(OpenWebAddress(url, record));
    }
    // Proves that refusal comes before the spawn function is called, not merely that the result is
    // false.
    EXPECT_TRUE(spawned.empty());

    // Holds a space, a semicolon, $( ) and backticks, which a shell would split on or run. It must
    // reach the opener unchanged as a single argument.
    const std::string tricky = "https://example.com/a b;$(reboot)&x=`id`";
    for (const std::string& url :
         {std::string("http://example.com"), std::string("HTTPS://Example.com/x"), tricky})
        EXPECT_TRUE(OpenWebAddress(url, record)) << url;
    // All three were accepted, so an upper-case scheme counts as a web address too. The size is
    // asserted before the third entry is read.
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[2], (std::vector<std::string>{"xdg-open", tricky}));
}

TEST(StoreOpener, AMissingOpenerIsReportedAndTheAddressLogged) {
    Log::StartCapture();
    // A spawn function that returns false plays the part of a missing opener. The log must then
    // hold the address, so a user can still open it by hand.
    EXPECT_FALSE(
        OpenWebAddress("https://example.com/page", [](const std::vector<std::string>&) { return false; }));
    EXPECT_TRUE(Log::CapturedContains("https://example.com/page"));
    EXPECT_FALSE(StartDetached({"lastlane-no-such-program-here"})) << "a program that is not on PATH";
    // An empty list names no program, so the call has to fail instead of reading a first argument
    // that is not there.
    EXPECT_FALSE(StartDetached({}));
    Log::StopCapture();
}

TEST(StoreOpener, DesktopReviewFailsAtOnceAndOpensTheConfiguredPage) {
    std::vector<std::vector<std::string>> spawned;
    // The {applicationId} mark in the address is replaced by the first setting, so the opened page
    // ends in id=com.example.game.
    LocalStoreReview desktop({"com.example.game", "https://store.example/details?id={applicationId}"},
                             [&](const std::vector<std::string>& argv) {
                                 spawned.push_back(argv);
                                 return true;
                             });
    auto request = desktop.RequestReviewFlow();
    // Finished and failed from the start, so a routine that waits on it goes straight on to the
    // store page without a delay.
    EXPECT_TRUE(request->isDone);
    EXPECT_TRUE(request->HasError());
    EXPECT_TRUE(desktop.LaunchReviewFlow(ReviewInfo{})->HasError());
    EXPECT_EQ(desktop.ApplicationId(), "com.example.game");
    EXPECT_TRUE(desktop.OpenStorePage());
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0],
              (std::vector<std::string>{"xdg-open", "https://store.example/details?id=com.example.game"}));

    int calls = 0;
    // The comma operator counts the call and then returns true. A false from OpenStorePage can
    // therefore only come from the missing address, not from the opener.
    LocalStoreReview unset({}, [&](const std::vector<std::string>&) { return ++calls, true; });
    EXPECT_FALSE(unset.OpenStorePage()) << "no address, nothing opened";
    EXPECT_EQ(calls, 0);
}
