// The revive offer in the real game scene, paid for with a real rewarded
// video: the video's own seconds do not count against the offer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/HouseAds.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"

namespace ll::test {
namespace {

class ReviveVideoGame : public GameSceneTest {
  protected:
    void SetUp() override {
        LaunchSettings options;
        options.level = 1;
        Log::SetMinLevel(LogLevel::Error);
        ASSERT_TRUE(Prepare(options, 4));
        // Past the tutorial, so a revive costs a video.
        Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
        Prefs::Instance().SetInt(TutorialManager::PASS_2RD_WP_KEY, 1);
        ASSERT_TRUE(Launch(options, [this] { return Ready(); })) << "the level did not start";
        ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::Primary().IsReady(AdFormat::Rewarded); }, 1200))
            << "no video loaded";
        overlay = scene->FindObjectOfType<AdOverlay>(true);
        ASSERT_NE(overlay, nullptr);
    }
    bool Ready() {
        gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        Player* p = gm ? gm->GetPlayer() : nullptr;
        return ui && p && p->isActive;
    }
    template <typename T>
    bool Up() const {
        auto* p = ui->GetPopup<T>();
        return p && p->canvasGroup && p->canvasGroup->blocksRaycasts;
    }
    Player* player() const { return gm->GetPlayer(); }
    bool CloseOffered() const { return overlay->btnClose->node().activeInHierarchy(); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    AdOverlay* overlay = nullptr;
};

TEST_F(ReviveVideoGame, TheOfferWaitsUnderTheVideoAndAWatchedOneRevives) {
    struct Case {
        const char* name;
        bool watch;  // to the end, or left early with Esc
    } cases[] = {{"watched to the end", true}, {"left early", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.watch) {
            // A fresh run: the revive is offered once per level.
            TearDown();
            SetUp();
        }
        player()->GetCom<PlayerHealth>()->TakeDame(100000);
        ASSERT_TRUE(RunUntil([this] { return Up<PopupRevive>(); }, 120)) << "no revive offered";
        PopupRevive* revive = ui->GetPopup<PopupRevive>();
        Run(2);
        const std::string before = revive->tmpCount->text;
        Tap(revive->btnRevive->GetNode());
        ASSERT_TRUE(RunUntil([] { return AdsManager::instance().IsCoveringScreen(); }, 30)) << "no video";

        if (c.watch) {
            // The video outlasts the ten-second offer.
            ASSERT_TRUE(RunUntil([this] { return CloseOffered(); }, 60 * 30));
            EXPECT_TRUE(Up<PopupRevive>()) << "the offer ran out under the video";
            EXPECT_FALSE(player()->isDead);
            Tap(overlay->btnClose->GetNode());
            Frames(30);
            EXPECT_FALSE(Up<PopupRevive>());
            EXPECT_FALSE(player()->isDead) << "the watched video revived";
            Run(12);
            EXPECT_FALSE(Up<PopupLose>());
        } else {
            Run(5);
            EXPECT_EQ(revive->tmpCount->text, before) << "the count went on under the video";
            TapKey(Key::Escape);
            Frames(5);
            ASSERT_FALSE(AdsManager::instance().IsCoveringScreen());
            EXPECT_TRUE(Up<PopupRevive>()) << "leaving the video keeps the offer";
            Run(std::stof(before) + 1.5f);
            EXPECT_TRUE(player()->isDead) << "the rest of the count ends the offer";
        }
    }
}

}  // namespace
}  // namespace ll::test
