// The bot meets an ad in the real game scene: hands off the game, then the
// close button once it is offered, pressed through the input queue.
#include "AdsFixture.h"
#include "game/bot/AutoPlayer.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/ui/ScreenInGame.h"
#include "support/GameBoot.h"

using namespace ll;
using namespace ll::test;

namespace {

// Plays an interstitial over the real game scene and steps frames until a condition holds or a
// limit runs out. Both tests set the doneAds and tutorial preferences before the launch, wait
// until the primary network has an interstitial ready, then ask AdsManager to show it and follow
// it through IsCoveringScreen. One leaves the closing to an AutoPlayer, the other presses the back
// key itself. In both, the continuation handed to ShowAdUnit is counted and must have run once by
// the end.
class AdsBotTest : public GameSceneTest {};

TEST_F(AdsBotTest, TheBotClosesAnInterstitialWithItsCloseButtonOnceItIsOffered) {
    LaunchSettings options;
    ASSERT_TRUE(Prepare(options, 1));
    Prefs::Instance().SetInt(PrefKey::doneAds, 1);
    Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
    ASSERT_TRUE(Launch(options, [] { return Master::HasInstance() && Master::Instance()->isMasterReady; }));
    ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::Primary().IsReady(AdFormat::Interstitial); }, 600));
    auto* bot = scene->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
    auto* overlay = scene->FindObjectOfType<AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    int done = 0;
    AdsManager::instance().ShowAdUnit([&] { ++done; }, "hm_play_click");
    ASSERT_TRUE(RunUntil([] { return AdsManager::instance().IsCoveringScreen(); }, 10));
    // Unscaled time, because the scaled clock stands still while an ad covers the game and would
    // measure no wait at all.
    const double shownAt = Time::unscaledTime;
    bool pressedBeforeOffer = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The flag is only ever set, so one early press is remembered even if the polls after
            // it look right.
            if (!overlay->btnClose->node().activeInHierarchy() && Input::AnyPointerDown())
                pressedBeforeOffer = true;
            return !AdsManager::instance().IsCoveringScreen();
        },
        60 * 10));
    EXPECT_FALSE(pressedBeforeOffer) << "no finger on the ad before its close button";
    EXPECT_GE(Time::unscaledTime - shownAt, 4.0) << "the shipped cards wait 4 s or more";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bot->adsClosed(), 1);
}

}  // namespace

namespace {

// A level under an interstitial: the HUD is not the top view, its keys reach
// nothing under the ad, the back key waits for the close button, and the level
// stands still.
TEST_F(AdsBotTest, AnAdOverTheLevelHoldsTheHudAndItsKeysAndFreezesTheLevel) {
    LaunchSettings options;
    options.level = 1;
    ASSERT_TRUE(Prepare(options, 1));
    Prefs::Instance().SetInt(PrefKey::doneAds, 1);
    Prefs::Instance().SetInt(SaveKey::passTutorialKey, 1);
    ScreenInGame* hud = nullptr;
    ASSERT_TRUE(Launch(options, [&] {
        // Looked up again on each poll, since the UI manager or its screen may not exist yet; once
        // the launch succeeds, hud is known to be non-null.
        hud = UIManager::HasInstance() ? UIManager::Instance()->GetScreen<ScreenInGame>() : nullptr;
        return hud && hud->KeysLive() && HouseAdNetwork::Primary().IsReady(AdFormat::Interstitial);
    }));
    int done = 0;
    AdsManager::instance().ShowAdUnit([&] { ++done; }, "ig_weapon_click");
    Frames(2);
    EXPECT_FALSE(hud->IsTopView());
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    // Taken after the time scale has dropped to 0, so the later comparison can ask for exact
    // equality.
    const double gameTime = Time::time;
    TapKey(Key::Escape);
    TapKey(Key::H);
    Run(1);
    EXPECT_TRUE(AdsManager::instance().IsCoveringScreen()) << "the back key waits for the close button";
    EXPECT_EQ(AdsManager::instance().lastDecision, "shown") << "the heal key reached nothing";
    EXPECT_DOUBLE_EQ(Time::time, gameTime) << "the level stands still";
    ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::Primary().CanClose(); }, 60 * 20));
    TapKey(Key::Escape);
    EXPECT_EQ(done, 1) << "once offered, the back key closes it";
    Frames(5);
    EXPECT_TRUE(hud->KeysLive());
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_GT(Time::time, gameTime);
}

}  // namespace
