// The bot plays level 1 with a gamepad alone: its sticks, trigger and buttons
// reach the HUD through the pad's input queue, and no finger touches the level.
#include "bot/autoplay_fixture.h"
#include "engine/input/Gamepad.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"

namespace ll::test {
namespace {

TEST_F(AutoplayGame, WinsLevelOneWithThePadAlone) {
    input = BotInput::Pad;
    int fingersInPlay = 0, triggerFrames = 0, walkFrames = 0;
    eachFrame = [&] {
        GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
        Player* p = gm ? gm->GetPlayer() : nullptr;
        if (!p || !p->isActive || p->isDead || gm->isEndGame) return;
        for (const PointerState& s : Input::pointers())
            fingersInPlay += s.id == AutoPlayer::FIRE_FINGER || s.id == AutoPlayer::WALK_FINGER ||
                             s.id == AutoPlayer::BUTTON_FINGER;
        triggerFrames += Gamepad::GetButton(PadButton::RightTrigger);
        walkFrames +=
            Gamepad::GetButton(PadButton::LeftStickLeft) || Gamepad::GetButton(PadButton::LeftStickRight);
    };
    Run(1, 60 * 240);
    nlohmann::json run = WonLine(1);
    EXPECT_EQ(run["zombiesKilled"], run["zombiesSpawned"]);
    EXPECT_GT(run["shotsFired"].get<int>(), 0);
    EXPECT_EQ(fingersInPlay, 0) << "the level was played without a finger";
    EXPECT_GT(triggerFrames, 0) << "the shots came from the pad's trigger";
    EXPECT_GT(walkFrames, 0) << "and the walks from its stick";
}

}  // namespace
}  // namespace ll::test
