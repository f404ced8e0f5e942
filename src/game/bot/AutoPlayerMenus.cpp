#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/bot/AutoPlayerShared.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/framework/GameManager.h"
#include "game/framework/UIManager.h"
#include "game/level/LevelManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialScene.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"

namespace ll {

using autoplay::IsShown;
using autoplay::Popup;
using autoplay::POPUP_PATIENCE;

namespace {

// Real seconds from the home screen to the first level (the first-run
// tutorial included) before the harness starts the level itself.
constexpr float MENU_PATIENCE = 400;

}  // namespace

void AutoPlayer::ThroughMenus(GameManager* gm, Player* player) {
    menuTime_ += Time::unscaledDeltaTime;
    if (menuTime_ > MENU_PATIENCE && gm && gm->levelManager) {
        const int level = gm->levelManager->GetLevel();
        Log::Error("Autoplay: no level started from the home screen in {} s; starting level {} directly",
                   MENU_PATIENCE, level);
        settings.firstLevel = settings.lastLevel = level_ = level;
        attempt_ = 1;
        startWait_ = 0;
        phase_ = Phase::Starting;
        ReleaseAll();
        if (UIManager::HasInstance()) UIManager::Instance()->HidePopup<PopupArmory>();
        StartDirect(gm, level);
        return;
    }
    if (HandleSidePopups()) return;
    TutorialManager* tutorial = gm ? gm->tutorialManager : nullptr;
    if (Tutorial* step = tutorial ? tutorial->CurrentTutorial() : nullptr) {
        PlayTutorial(player, step);
        return;
    }
    walk_.Up();
    LiftFire();
    // The first-run tutorial's win popup leads home.
    if (auto* win = Popup<PopupWin>(); IsShown(win)) {
        if (win->isTutorial && win->btnNext) click_.Step(win->btnNext);
        return;
    }
    if (auto* armory = Popup<PopupArmory>(); IsShown(armory)) {
        InArmory(gm, armory);
        return;
    }
    auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
    ScreenHome* home = ui ? ui->GetScreen<ScreenHome>() : nullptr;
    if (!home || !home->isShowing) return;
    // Play before the first-run tutorial is passed, continue after it.
    Button* on =
        home->btnPlay && home->btnPlay->node().activeInHierarchy() ? home->btnPlay : home->btnCotinute;
    if (on && on->node().activeInHierarchy()) click_.Step(on);
}

void AutoPlayer::InArmory(GameManager* gm, PopupArmory* armory) {
    if (Select2rdWpTut* lesson = armory->select2rdWpTut;
        lesson && lesson->objCover && lesson->objCover->activeInHierarchy()) {
        // The lesson: the button it lifts over its cover, once it takes a touch.
        Node* lifted = lesson->highlight;
        if (Button* b = lifted ? lifted->GetComponent<Button>() : nullptr) click_.Step(b);
        return;
    }
    if (!armory->btnStartButton || !armory->btnStart || !armory->btnStart->activeInHierarchy()) return;
    if (!click_.Step(armory->btnStartButton)) return;
    level_ = gm && gm->levelManager ? gm->levelManager->GetLevel() : 1;
    settings.firstLevel = settings.lastLevel = level_;
    attempt_ = 1;
    startWait_ = 0;
    phase_ = Phase::Starting;
    Log::Info("Autoplay: level {} from the armory, {:.1f} s after the home screen", level_, menuTime_);
}

void AutoPlayer::PlayTutorial(Player* player, Tutorial* step) {
    FindHudControls(Hud());
    if (step != tutorialStep_) {
        tutorialStep_ = step;
        Log::Info("Autoplay: tutorial step {}", step->node().name());
    }
    // Between two steps: the last one has done its part and waits to hand over.
    if (!step->node().activeSelf() || !player) {
        walk_.Up();
        LiftFire();
        return;
    }
    if (auto* move = dynamic_cast<MoveTutorial*>(step)) {
        HoldWalk(move->btn ? move->btn->GetNode() : btnRight_);
        return;
    }
    walk_.Up();
    if (Button* pointed = ButtonUnderHand()) {
        LiftFire();
        click_.Step(pointed);
        return;
    }
    if (auto* kill = dynamic_cast<KillTutorial*>(step)) {
        // The knock-down step aims the shots at the legs itself: the taps only fire.
        ShootTutorialZombies(player, {kill->zombieHuman});
        return;
    }
    if (auto* bomb = dynamic_cast<BombTutorial*>(step); bomb && bomb->isNearPlayer) {
        // The bomb is thrown (the hand is gone): whoever it left standing is shot.
        ShootTutorialZombies(player, bomb->zombieList);
        return;
    }
    LiftFire();
}

Button* AutoPlayer::ButtonUnderHand() const {
    ScreenInGame* hud = Hud();
    Node* hand = hud ? hud->node().FindDeep(TutorialNodes::HAND) : nullptr;
    auto* rect = hand && hand->activeInHierarchy() ? hand->GetComponent<UIRect>() : nullptr;
    if (!rect) return nullptr;
    // The fingertip is the hand's pivot.
    rect->Refresh();
    const Vec2 tip = rect->frame().toCanvas.Apply({0, 0});
    Graphic* under = UISystem::Of(scene()).Raycast(tip);
    Node* press = under ? FindUIHandler<IPointerClickHandler>(under->GetNode(), nullptr) : nullptr;
    return press ? press->GetComponent<Button>() : nullptr;
}

void AutoPlayer::HoldWalk(Node* control) {
    if (walk_.IsDown() || !control) return;
    auto* rect = control->GetComponent<UIRect>();
    if (!rect) return;
    const Vec2 c = BotScreen::CentreOf(*rect);
    if (BotScreen::PressReaches(scene(), c, control)) walk_.Down(BotScreen::CanvasToWindow(c));
}

void AutoPlayer::ShootTutorialZombies(Player* player, const std::vector<ZombieHuman*>& zombies) {
    auto* weapon = player->GetCom<PlayerWeapon>();
    auto* gun = weapon ? dynamic_cast<WeaponGun*>(weapon->currentWp) : nullptr;
    candidates_.clear();
    int owner = 0;
    for (ZombieHuman* z : zombies) {
        ++owner;
        if (z && !z->isDead && z->node().activeInHierarchy()) AddPartCandidates(z, owner);
    }
    GunReach reach;
    if (!gun || candidates_.empty() || !BuildReach(player, weapon, reach)) {
        LiftFire();
        return;
    }
    // An empty magazine needs no reload button (it waits for its own step, and
    // its key with it): a shot at an empty magazine starts the reload.
    Shoot(gun, reach, ChooseTarget(candidates_, reach, player->node().position()));
}

}  // namespace ll
