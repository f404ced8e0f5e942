// The bot meets an ad in the real game scene: hands off the game, then the
// close button once it is offered, pressed through the input queue.
#include "AdsFixture.h"
#include "game/bot/AutoPlayer.h"
#include "game/framework/Master.h"
#include "support/GameBoot.h"

using namespace ll;
using namespace ll::test;

namespace {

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
    const double shownAt = Time::unscaledTime;
    bool pressedBeforeOffer = false;
    ASSERT_TRUE(RunUntil(
        [&] {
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
