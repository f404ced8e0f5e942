/*
 * Each frame, Update looks at the current tutorial step and chooses an action by the step's type.
 * Everything goes through one finger: a tap takes two frames, down and then up, while the walk
 * button is held across many frames. That is why the walk must be released before other steps tap.
 * The public fields tell the owner how far the run has got.
 */
#pragma once
// Plays the first-run tutorial the way a player does, through the input queue:
// presses play, holds the walk button, taps the zombies, presses the
// highlighted buttons, and finally the win popup's next button.
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "game/bot/BotFinger.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialScene.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/EndPopups.h"
#include "game/ui/ScreenHome.h"
#include "game/ui/Views.h"

namespace ll {

class TutorialDriver : public Component {
  public:
    // Hands off once this step runs (for pictures of its prompts); empty
    // plays to the end.
    std::string stopAt;

    bool pressedPlay = false;
    bool pressedNext = false;
    // Counts changes of the step's name, so a name that comes back after another one counts again.
    int stepsSeen = 0;
    std::string lastStep;

    void Update() override {
        finger_.Sync();
        // Nothing is touched until the game reports ready; the managers below are used without
        // null checks.
        if (!Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        UIManager* ui = UIManager::Instance();
        GameManager* gm = GameManager::Instance();
        TutorialManager* tm = gm->tutorialManager;
        if (!pressedPlay) {
            auto* home = ui->GetScreen<ScreenHome>();
            // Click returns false on the frame of the press and true on the release, so this runs
            // for at least two frames before the flag is set.
            if (home && Click(home->btnPlay)) pressedPlay = true;
            return;
        }
        Tutorial* step = tm->CurrentTutorial();
        if (!step) {
            ReleaseWalk();
            auto* win = ui->GetPopup<PopupWin>();
            // Click sends input, so it comes last, after the checks that the tutorial's win popup
            // is really showing. pressedNext keeps a second tap from following.
            if (!pressedNext && win && win->isTutorial && win->node().activeInHierarchy() &&
                Click(win->btnNext))
                pressedNext = true;
            return;
        }
        std::string name = step->node().name();
        if (name != lastStep) {
            lastStep = name;
            ++stepsSeen;
        }
        // Tested after the counting above, so the step it stops at is included in stepsSeen. A tap
        // still half done is released too, leaving no finger in the picture.
        if (name == stopAt) {
            ReleaseWalk();
            if (finger_.IsDown()) finger_.Up();
            return;
        }

        if (auto* move = dynamic_cast<MoveTutorial*>(step)) {
            // Presses once and then holds: walking_ prevents a new press each frame, and the
            // return skips the release below.
            if (!walking_ && move->btn) {
                finger_.Down(BotScreen::CanvasToWindow(
                    BotScreen::CentreOf(*move->btn->node().GetComponent<UIRect>())));
                walking_ = true;
            }
            return;
        }
        // Without this, Click would find the finger down from walking, lift it and report a tap on
        // a button it never touched.
        ReleaseWalk();
        if (auto* kill = dynamic_cast<KillTutorial*>(step)) {
            Shoot(kill->zombieHuman);
            return;
        }
        if (auto* click = dynamic_cast<ClickTutorial*>(step)) {
            if (click->cachedParent) Click(click->btnClick);
            return;
        }
        if (auto* bomb = dynamic_cast<BombTutorial*>(step)) {
            // Once cachedParent is set the button is the target; until then the living zombies are
            // shot, one per frame's turn, as there is only one finger.
            if (bomb->cachedParent) {
                Click(bomb->btnClick);
                return;
            }
            for (ZombieHuman* z : bomb->zombieList)
                if (z && !z->isDead && bomb->isNearPlayer && step->node().activeSelf()) {
                    Shoot(z);
                    return;
                }
            return;
        }
        if (auto* gun = dynamic_cast<ChangeGunTutorial*>(step)) {
            if (gun->objCover && gun->objCover->activeSelf()) Click(gun->btnClick);
            return;
        }
        if (dynamic_cast<ChangeMeleeTutorial*>(step) && step->node().activeSelf()) {
            auto* screen = ui->GetScreen<ScreenInGame>();
            // Found by node name. If the screen or the button is missing, Click gets null and does
            // nothing, and the next frame tries again.
            Node* melee = screen ? screen->node().Find("BtnMelee") : nullptr;
            Click(melee ? melee->GetComponent<Button>() : nullptr);
        }
    }

  private:
    // Down one frame, up the next; true once the up is queued.
    bool Click(Button* b) {
        if (!b || !b->node().activeInHierarchy()) return false;
        // A finger already down is taken as this button's own press, so callers must not leave
        // another press open.
        if (finger_.IsDown()) {
            finger_.Up();
            return true;
        }
        Vec2 at;
        if (!BotScreen::ButtonWindowPos(b, at)) return false;
        finger_.Down(at);
        return false;
    }
    // Taps the touch area over the zombie's chest, a tap every few frames.
    void Shoot(ZombieHuman* z) {
        if (!z || z->isDead || !z->node().activeInHierarchy()) return;
        if (finger_.IsDown()) {
            finger_.Up();
            return;
        }
        // Presses on every sixth counted frame. The release frame returns earlier and isn't
        // counted, so steady taps come 7 frames apart: down at count 6, up, five waits, down at
        // 12.
        if (++shotFrame_ % 6) return;
        Camera* cam = Camera::Main();
        if (!cam) return;
        finger_.Down(cam->WorldToScreen(z->node().position() + Vec2{0, 1.3f}));
    }
    void ReleaseWalk() {
        if (!walking_) return;
        walking_ = false;
        finger_.Up();
    }

    BotFinger finger_{7};
    // Tells a held walk button from a tap in progress; the finger itself is down in both cases.
    bool walking_ = false;
    int shotFrame_ = 0;
};

}  // namespace ll
