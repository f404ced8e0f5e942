// The bot plays level 1 with a gamepad alone, and with the keys and the mouse
// cursor alone: its presses reach the HUD through that device's input queue,
// and no finger touches the level.
#include "bot/autoplay_fixture.h"
#include "engine/input/Gamepad.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"

namespace ll::test {
namespace {

// Both devices run through the same level in turn. Winning alone would not show which input was
// used, so every frame in play is also sampled for fingers, firing and walking on the device.
TEST_F(AutoplayGame, WinsLevelOneWithThePadAloneAndWithTheKeysAlone) {
    struct Case {
        const char* what;
        BotInput input;
        std::function<bool()> firing, walking;
    };
    const Case cases[] = {
        {"pad", BotInput::Pad, [] { return Gamepad::GetButton(PadButton::RightTrigger); },
         [] {
             return Gamepad::GetButton(PadButton::LeftStickLeft) ||
                    Gamepad::GetButton(PadButton::LeftStickRight);
         }},
        {"keys", BotInput::Keys, [] { return Input::GetKey(Key::F); },
         [] { return Input::GetKey(Key::A) || Input::GetKey(Key::D); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run goes on from the fixture's finished and frames, and WonLine expects a single line,
        // so leftovers from the pad's case would end or fail the next one. The data folder is not
        // renewed: both cases share the fixture's one.
        TearDown();
        lines.clear();
        finished = false;
        frames = 0;
        input = c.input;
        int fingersInPlay = 0, firingFrames = 0, walkingFrames = 0;
        eachFrame = [&] {
            GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
            Player* p = gm ? gm->GetPlayer() : nullptr;
            // Frames before the player is active, after its death or after the level's end don't
            // count, so presses on menus are left out.
            if (!p || !p->isActive || p->isDead || gm->isEndGame) return;
            // The mouse has a pointer id of its own and is passed over, since the keys' case moves
            // the cursor.
            for (const PointerState& s : Input::pointers())
                fingersInPlay += s.id != MOUSE_POINTER_ID && s.id > 0;
            firingFrames += c.firing();
            walkingFrames += c.walking();
        };
        Run(1, 60 * 240);
        nlohmann::json run = WonLine(1);
        EXPECT_EQ(run["zombiesKilled"], run["zombiesSpawned"]);
        EXPECT_GT(run["shotsFired"].get<int>(), 0);
        EXPECT_EQ(fingersInPlay, 0) << "the level was played without a finger";
        EXPECT_GT(firingFrames, 0) << "the shots came from the device";
        EXPECT_GT(walkingFrames, 0) << "and the walks";
    }
}

}  // namespace
}  // namespace ll::test
