// The arena lab starts its fight again a little after a death: nothing of
// the loss may stay over the new fight.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/App.h"
#include "game/debug/ArenaLab.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"

namespace ll::test {
namespace {

class ArenaRestartGame : public GameSceneTest {};

bool Shown(const PopupBase* popup) {
    return popup && popup->canvasGroup && popup->canvasGroup->blocksRaycasts;
}

TEST_F(ArenaRestartGame, TheLossPopupsGoWhenTheFightStartsAgain) {
    LaunchSettings options;
    Log::SetMinLevel(LogLevel::Error);
    ASSERT_TRUE(Prepare(options, 5));
    App app;  // not opened: the lab only asks it whether it runs headless
    scene = std::make_unique<Scene>();
    SetupArenaLab(*scene, app, boot, options);
    auto inPlay = [] {
        auto* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        Player* p = gm ? gm->GetPlayer() : nullptr;
        return p && p->isActive && !p->isDead && !gm->isEndGame;
    };
    ASSERT_TRUE(RunUntil(inPlay, 600));
    UIManager* ui = UIManager::Instance();
    auto* revive = ui->GetPopup<PopupRevive>();
    auto* lose = ui->GetPopup<PopupLose>();

    GameManager::Instance()->GetPlayer()->GetCom<PlayerHealth>()->TakeDame(1e6f);
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 300));
    revive->OnBtnCloseClick();
    ASSERT_TRUE(RunUntil([&] { return Shown(lose); }, 300)) << "the loss shows its popup first";

    ASSERT_TRUE(RunUntil(inPlay, 600)) << "the fight never started again";
    Frames(30);
    EXPECT_FALSE(Shown(lose));
    EXPECT_FALSE(Shown(revive));
    EXPECT_LT(lose->canvasGroup->alpha, 0.01f) << "\"YOU DIED\" still drawn over the fight";
}

}  // namespace
}  // namespace ll::test
