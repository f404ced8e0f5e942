#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/bomb/WeaponThrow.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossSprayPosion.h"
#include "game/enemy/boss/BossThorwnAttack.h"
#include "game/enemy/boss/Rock.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialScene.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/RateUs.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponLinks.h"
#include "game/weapon/WeaponMelee.h"

namespace ll {
namespace {

// Real seconds to wait for a start or an end popup before the harness moves on itself.
constexpr float START_PATIENCE = 15;
constexpr float POPUP_PATIENCE = 12;
// Real seconds from the home screen to the first level (the first-run
// tutorial included) before the harness starts the level itself.
constexpr float MENU_PATIENCE = 400;
// A press that cannot land within this many frames is dropped.
constexpr int PRESS_PATIENCE = 90;
// Canvas units a held finger must travel before the touch area follows it as a drag.
constexpr float DRAG_START = 14;
// Where a boss is aimed: this far above its root.
constexpr float BOSS_AIM_HEIGHT = 1.6f;

bool IsShown(const PopupBase* popup) {
    return popup && popup->canvasGroup && popup->canvasGroup->blocksRaycasts &&
           popup->canvasGroup->alpha > 0.99f;
}

template <typename T>
T* Popup() {
    return UIManager::HasInstance() ? UIManager::Instance()->GetPopup<T>() : nullptr;
}

float HpOf(const Player* player) {
    auto* health = player ? player->GetCom<PlayerHealth>() : nullptr;
    return health ? health->currentHp : 0;
}

Button* ButtonNamed(Node* root, const char* name) {
    Node* n = root ? root->FindDeep(name) : nullptr;
    return n ? n->GetComponent<Button>() : nullptr;
}

}  // namespace

// ---- Harness ----

void AutoPlayer::Update() {
    fire_.Sync();
    walk_.Sync();
    button_.Sync();
    if (heldKey_ != SDL_SCANCODE_UNKNOWN) {
        Input::InjectKey(heldKey_, false);
        heldKey_ = SDL_SCANCODE_UNKNOWN;
    }
    GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    Player* player = gm ? gm->GetPlayer() : nullptr;
    switch (phase_) {
        case Phase::Boot:
            Boot(gm);
            break;
        case Phase::Menus:
            ThroughMenus(gm, player);
            break;
        case Phase::Starting:
            WaitForStart(gm, player);
            break;
        case Phase::Playing:
            Play(gm, player);
            break;
        case Phase::Ended:
        case Phase::Leaving:
            AfterEnd(gm);
            break;
        case Phase::Finished:
            break;
    }
}

void AutoPlayer::OnDisable() {
    ReleaseAll();
}

void AutoPlayer::Boot(GameManager* gm) {
    if (!Master::HasInstance() || !Master::Instance()->isMasterReady || !gm || !gm->levelManager) return;
    if (settings.firstLevel <= 0) {
        // No level asked for: the way a player takes, from the home screen.
        phase_ = Phase::Menus;
        menuTime_ = 0;
        Log::Info("Autoplay: from the home screen");
        return;
    }
    settings.lastLevel = std::max(settings.lastLevel, settings.firstLevel);
    level_ = settings.firstLevel;
    attempt_ = 1;
    startWait_ = 0;
    phase_ = Phase::Starting;
    if (settings.startFirstLevel) StartDirect(gm, level_);
    Log::Info("Autoplay: levels {} to {}", settings.firstLevel, settings.lastLevel);
}

void AutoPlayer::WaitForStart(GameManager* gm, Player* player) {
    startWait_ += Time::unscaledDeltaTime;
    HandleSidePopups();
    const bool running = gm && player && !gm->isEndGame && player->isActive && !player->isDead &&
                         gm->levelManager && gm->levelManager->GetLevel() == level_;
    if (!running) {
        if (startWait_ > START_PATIENCE && gm) {
            Log::Warning("Autoplay: level {} did not start in {} s; starting it directly", level_,
                         START_PATIENCE);
            StartDirect(gm, level_);
            startWait_ = 0;
        }
        return;
    }
    phase_ = Phase::Playing;
    gameTime_ = 0;
    shots0_ = WeaponLinks::ShotCount();
    quietFor_ = 0;
    walking_ = 0;
    nextTap_ = 0;
    actions_ = {};
    Log::Info("Autoplay: level {} attempt {}", level_, attempt_);
}

void AutoPlayer::Play(GameManager* gm, Player* player) {
    if (!gm || !player) return;
    gameTime_ += Time::deltaTime;
    if (gm->isEndGame) {
        EndAttempt(gm, player, !player->isDead, false);
        return;
    }
    if (gameTime_ > settings.timeLimit) {
        Log::Warning("Autoplay: level {} ran past {} game seconds", level_, settings.timeLimit);
        EndAttempt(gm, player, false, true);
        return;
    }
    if (HandleSidePopups()) {
        LiftFire();
        walk_.Up();
        walking_ = 0;
        return;
    }
    Fight(gm, player, Hud());
}

void AutoPlayer::EndAttempt(GameManager* gm, Player* player, bool win, bool timeout) {
    ReleaseAll();
    Spawner* spawner = gm->spawner;
    LevelRun run;
    run.level = level_;
    run.win = win;
    run.attempts = attempt_;
    if (spawner) {
        run.wavesCleared = win ? spawner->WaveCount() : std::min(spawner->waveIndex, spawner->WaveCount());
        run.zombiesSpawned = spawner->spawnedCount;
        run.zombiesKilled = spawner->killedCount;
        run.bossesKilled = spawner->bossKilledCount;
    }
    run.shotsFired = WeaponLinks::ShotCount() - shots0_;
    run.gameTime = gameTime_;
    run.hpLeft = HpOf(player);
    run.timeout = timeout;
    pending_ = run;
    Log::Info("Autoplay: level {} attempt {}: {}", level_, attempt_, FormatRunLine(run));
    Log::Info(
        "Autoplay: {} reloads, {} gun switches, {} throws, {} rockets, {} heals, {} retreats, {} advances",
        actions_.reloads, actions_.switches, actions_.throws, actions_.rockets, actions_.heals,
        actions_.retreats, actions_.advances);
    decided_ = win || timeout || attempt_ >= settings.maxAttempts;
    if (decided_) Decide();
    phase_ = Phase::Ended;
    startWait_ = 0;
    if (timeout) {
        // The level is still running: nothing on screen leads on from here.
        if (level_ >= settings.lastLevel)
            Finish();
        else
            NextLevel(gm);
    }
}

void AutoPlayer::Decide() {
    results_.push_back(pending_);
    if (onLine) onLine(FormatRunLine(pending_));
}

void AutoPlayer::NextLevel(GameManager* gm) {
    ++level_;
    attempt_ = 1;
    startWait_ = 0;
    phase_ = Phase::Starting;
    StartDirect(gm, level_);
}

// As the command line starts a level: a locked level cannot be reached through the screens.
void AutoPlayer::StartDirect(GameManager* gm, int level) {
    if (!gm || !gm->levelManager) return;
    gm->levelManager->SetLevel(level);
    if (gm->mapManager) gm->mapManager->LoadLevel(level);
    if (auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr) {
        ui->HideScreen<ScreenHome>();
        ui->ShowScreen<ScreenInGame>();
    }
    gm->StartLevel();
    Log::Info("Autoplay: level {} started directly", level);
}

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

void AutoPlayer::AfterEnd(GameManager* gm) {
    startWait_ += Time::unscaledDeltaTime;
    if (HandleSidePopups()) return;
    if (phase_ == Phase::Leaving) {
        // Back home after the last loss of a level; the next one starts from there.
        auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        ScreenHome* home = ui ? ui->GetScreen<ScreenHome>() : nullptr;
        if ((gm && !gm->isEndGame && home && home->isShowing) || startWait_ > POPUP_PATIENCE) NextLevel(gm);
        return;
    }
    const bool last = level_ >= settings.lastLevel;
    if (pending_.win) {
        auto* win = Popup<PopupWin>();
        if (last) {
            // The win's records are written before its popup opens.
            if (IsShown(win) || startWait_ > POPUP_PATIENCE) Finish();
            return;
        }
        if (IsShown(win) && win->btnNext) {
            if (click_.Step(win->btnNext)) {
                ++level_;
                attempt_ = 1;
                startWait_ = 0;
                phase_ = Phase::Starting;
            }
        } else if (startWait_ > POPUP_PATIENCE) {
            Log::Warning("Autoplay: no next button after the win of level {}", level_);
            NextLevel(gm);
        }
        return;
    }
    auto* lose = Popup<PopupLose>();
    if (!decided_) {
        if (IsShown(lose) && lose->btnReplay) {
            if (click_.Step(lose->btnReplay)) {
                ++attempt_;
                startWait_ = 0;
                phase_ = Phase::Starting;
            }
        } else if (startWait_ > POPUP_PATIENCE) {
            Log::Warning("Autoplay: no replay button after the loss of level {}", level_);
            ++attempt_;
            startWait_ = 0;
            phase_ = Phase::Starting;
            StartDirect(gm, level_);
        }
        return;
    }
    if (last) {
        Finish();
        return;
    }
    if (IsShown(lose) && lose->btnBack) {
        if (click_.Step(lose->btnBack)) {
            phase_ = Phase::Leaving;
            startWait_ = 0;
        }
    } else if (startWait_ > POPUP_PATIENCE) {
        NextLevel(gm);
    }
}

void AutoPlayer::Finish() {
    ReleaseAll();
    if (phase_ == Phase::Finished) return;
    phase_ = Phase::Finished;
    Log::Info("Autoplay: done, {} level(s)", results_.size());
    if (onFinished) onFinished();
}

void AutoPlayer::ReleaseAll() {
    fire_.Up();
    walk_.Up();
    click_.Cancel();
    pendingPress_ = nullptr;
    walking_ = 0;
    if (walkKey_ != SDL_SCANCODE_UNKNOWN) {
        Input::InjectKey(walkKey_, false);
        walkKey_ = SDL_SCANCODE_UNKNOWN;
    }
}

// ---- Popups ----

namespace {

// A popup's close control found by name, for popups the bot has no rule for.
Button* CloseButtonIn(PopupBase* popup) {
    // Kept between calls: the bot looks at the popups every frame and should
    // not show up in the game's allocation counts.
    static std::vector<Button*> buttons;
    buttons.clear();
    popup->node().GetComponentsInChildren<Button>(buttons);
    for (Button* b : buttons) {
        std::string name = b->node().name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name.find("close") != std::string::npos && BotScreen::CanPress(b)) return b;
    }
    return nullptr;
}

// A popup without anything that takes a touch covers nothing and cannot be answered.
bool TakesTouches(PopupBase* popup) {
    static std::vector<Graphic*> graphics;
    graphics.clear();
    popup->node().GetComponentsInChildren<Graphic>(graphics);
    for (Graphic* g : graphics)
        if (g->raycastTarget && g->enabled()) return true;
    return false;
}

}  // namespace

Button* AutoPlayer::AnswerTo(PopupBase* popup) const {
    // The rating request after the first win: five stars (it closes itself).
    if (auto* rate = dynamic_cast<RateUs*>(popup)) return ButtonNamed(rate->GetNode(), "BtnStar5");
    // The revive offer: give up (the bot takes no rewarded second chance).
    if (auto* revive = dynamic_cast<PopupRevive*>(popup)) return revive->btnGiveUp;
    // The gift box and the ability offer: take them.
    if (auto* gift = dynamic_cast<PopupGift*>(popup)) return gift->btnClaim ? gift->btnClaim : gift->btnClose;
    if (auto* ability = dynamic_cast<PopupAbility*>(popup))
        return ability->btnClaim ? ability->btnClaim : ability->btnClose;
    return CloseButtonIn(popup);
}

bool AutoPlayer::HandleSidePopups() {
    if (!UIManager::HasInstance()) return false;
    const std::vector<PopupBase*>& popups = UIManager::Instance()->arrPopups;
    if (closing_ && !(closing_->canvasGroup && closing_->canvasGroup->blocksRaycasts)) closing_ = nullptr;
    const PopupBase* top = nullptr;
    // Later popups draw over earlier ones: answer the top one first.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        PopupBase* popup = *it;
        if (!popup || !popup->canvasGroup || !popup->canvasGroup->blocksRaycasts) continue;
        // The end of a level is the harness's to answer.
        if (dynamic_cast<PopupWin*>(popup) || dynamic_cast<PopupLose*>(popup)) break;
        // So is the armory, on the way from the home screen.
        if (dynamic_cast<PopupArmory*>(popup)) continue;
        if (!TakesTouches(popup)) continue;
        if (!top) {
            top = popup;
            if (popup != stuckOn_) {
                stuckOn_ = popup;
                stuckFor_ = 0;
            }
            // A popup may hold its way out back for a while (a give-up button
            // that grows in); one that never lets the bot press anything would
            // hold the run for good.
            stuckFor_ += Time::unscaledDeltaTime;
            if (stuckFor_ > POPUP_PATIENCE * 3) {
                Log::Error("Autoplay: {} offers no button the bot can press; closing it directly",
                           popup->GetName());
                popup->OnHide();
                stuckOn_ = nullptr;
                return true;
            }
        }
        if (!IsShown(popup)) return true;  // still fading in
        // Answered already and closing itself: another press would start it over.
        if (popup == closing_) return true;
        Button* answer = AnswerTo(popup);
        if (!answer) continue;  // none the bot knows: left alone
        if (click_.Step(answer)) {
            if (popup == stuckOn_) stuckOn_ = nullptr;
            if (dynamic_cast<RateUs*>(popup)) closing_ = popup;
        }
        return true;
    }
    if (!top) stuckOn_ = nullptr;
    return false;
}

ScreenInGame* AutoPlayer::Hud() const {
    return UIManager::HasInstance() ? UIManager::Instance()->GetScreen<ScreenInGame>() : nullptr;
}

void AutoPlayer::FindHudControls(ScreenInGame* hud) {
    if (hud == hudSeen_) return;
    hudSeen_ = hud;
    Node* root = hud ? hud->GetNode() : nullptr;
    touchArea_ = nullptr;
    if (root) {
        std::vector<TouchHandle*> touch;
        root->GetComponentsInChildren<TouchHandle>(touch, true);
        if (!touch.empty()) touchArea_ = touch.front()->GetNode();
    }
    btnReload_ = ButtonNamed(root, "BtnReload");
    btnChangeGun_ = ButtonNamed(root, "BtnChangeGun");
    btnResume_ = ButtonNamed(root, "BtnResume");
    Node* left = root ? root->FindDeep("BtnLeft") : nullptr;
    Node* right = root ? root->FindDeep("BtnRight") : nullptr;
    btnLeft_ = left && left->GetComponent<BtnMoveHandle>() ? left : nullptr;
    btnRight_ = right && right->GetComponent<BtnMoveHandle>() ? right : nullptr;
}

// ---- The fight ----

void AutoPlayer::Fight(GameManager* gm, Player* player, ScreenInGame* hud) {
    FindHudControls(hud);
    if (!hud || !hud->isShowing || Time::timeScale <= 0 || !player->isActive || player->isDead) {
        LiftFire();
        // A pause panel left up (a stray back key in a window) is resumed.
        if (hud && hud->canvasPause && hud->canvasPause->blocksRaycasts && btnResume_)
            click_.Step(btnResume_);
        return;
    }
    auto* weapon = player->GetCom<PlayerWeapon>();
    if (!weapon) return;
    CollectCandidates(gm);
    GunReach reach;
    auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
    const bool haveReach = gun && BuildReach(player, weapon, reach);
    int target = haveReach ? ChooseTarget(candidates_, reach, player->node().position()) : -1;
    // A rock in a boss's hand or in the air comes first: shot apart, it hurts nobody.
    if (haveReach && !rocks_.empty())
        if (int r = ChooseTarget(rocks_, reach, player->node().position()); r >= 0) {
            candidates_.push_back(rocks_[static_cast<size_t>(r)]);
            target = static_cast<int>(candidates_.size()) - 1;
        }
    quietFor_ = target >= 0 ? 0 : quietFor_ + Time::deltaTime;
    Walk(player, target >= 0);

    // A switch still waiting for its press when the gun started a reload of its own.
    if (pendingPress_ && pendingPress_ == btnChangeGun_ && gun && gun->isReload && !click_.Busy()) {
        click_.Cancel();
        pendingPress_ = nullptr;
    }
    StepPress();
    if (!pendingPress_ && heldKey_ == SDL_SCANCODE_UNKNOWN && !UseAbilities(player, hud) &&
        !Throw(player, hud))
        ManageGuns(weapon, gun, target >= 0);
    auto* aim = player->GetCom<PlayerAim>();
    if (weapon->Busy() || !gun || (aim && aim->isChanging)) {
        LiftFire();
        return;
    }
    Shoot(gun, reach, target);
}

void AutoPlayer::ManageGuns(PlayerWeapon* weapon, WeaponGun* gun, bool anyInReach) {
    auto press = [this](Button* button, SDL_Scancode key, int& count) {
        if (!QueuePress(button, key)) return;
        ++count;
        if (key == SDL_SCANCODE_C) lastSwitch_ = Time::time;
    };
    if (dynamic_cast<WeaponMelee*>(weapon->currentWp)) {
        // The melee weapon in hand (left there by someone else): back to the guns.
        press(btnChangeGun_, SDL_SCANCODE_C, actions_.switches);
        return;
    }
    if (!gun || gun->isReload || weapon->Busy()) return;
    // No switch in the middle of a reload, and switches keep their distance:
    // two guns of different reach could otherwise hand the finger back and forth.
    WeaponGun* other = gun == weapon->wp1 ? weapon->wp2 : weapon->wp1;
    const bool canSwitch = other && !other->isReload && Time::time - lastSwitch_ > tactics.switchPause;
    if (gun->bulletCount <= 0) {
        LiftFire();
        // Empty in the middle of a fight: the other gun is quicker than a reload.
        if (anyInReach && canSwitch && other->bulletCount > 0)
            press(btnChangeGun_, SDL_SCANCODE_C, actions_.switches);
        else
            press(btnReload_, SDL_SCANCODE_R, actions_.reloads);
        return;
    }
    if (anyInReach || quietFor_ < 0.5f) return;
    // A quiet moment: back to the first gun (it reloads there if it ran dry),
    // and a full magazine.
    if (gun != weapon->wp1 && canSwitch && quietFor_ > 1.5f) {
        press(btnChangeGun_, SDL_SCANCODE_C, actions_.switches);
        return;
    }
    const int max = gun->MaxBullet();
    if (max > 0 && static_cast<float>(gun->bulletCount) < tactics.topUpBelow * static_cast<float>(max))
        press(btnReload_, SDL_SCANCODE_R, actions_.reloads);
}

bool AutoPlayer::BuildReach(Player* player, PlayerWeapon* weapon, GunReach& out) const {
    auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
    auto* aim = player->GetCom<PlayerAim>();
    Camera* cam = Camera::Main();
    if (!gun || !aim || !aim->pivolGun || !cam) return false;
    out.pivot = aim->pivolGun->position();
    out.pivotAngle = aim->pivolGun->rotation();
    out.muzzle = gun->ShotOrigin();
    out.shotDir = gun->ShotDirection();
    if (out.shotDir.SqrLength() < 0.5f) return false;
    out.range = gun->distaceShoot;
    out.minAngle = aim->minAngle;
    out.maxAngle = aim->maxAngle;
    cam->WorldBounds(Camera::Screen(), out.viewMin, out.viewMax);
    return true;
}

void AutoPlayer::CollectCandidates(GameManager* gm) {
    candidates_.clear();
    live_.swap(livePrev_);
    live_.clear();
    Spawner* spawner = gm->spawner;
    if (!spawner) return;
    auto track = [this](const Enemy* e) {
        Live l{e, e->node().position(), 0};
        for (const Live& p : livePrev_) {
            if (p.enemy != e) continue;
            const float dt = Time::deltaTime;
            l.vx = dt > 0 ? p.vx + ((l.pos.x - p.pos.x) / dt - p.vx) * 0.2f : p.vx;
            break;
        }
        live_.push_back(l);
    };
    int owner = 0;
    for (Zombie* z : spawner->zombieList) {
        ++owner;
        if (!z || z->isDead) continue;
        track(z);
        AddPartCandidates(z, owner);
    }
    rocks_.clear();
    bosses_.clear();
    puddles_.clear();
    for (BossBase* boss : spawner->bossList) {
        ++owner;
        if (!boss || boss->isDead) continue;
        track(boss);
        bosses_.push_back(boss->node().position());
        candidates_.push_back({owner, boss->node().position() + Vec2{0, BOSS_AIM_HEIGHT}, 0});
        if (auto* t = boss->GetCom<BossThorwnAttack>(); t && t->currentRock && !t->currentRock->isExplosion)
            rocks_.push_back({-owner, t->currentRock->node().position(), 0});
    }
    // Thrown rocks fly, and puddles lie, among the level's effects.
    if (Node* effects = spawner->effectTf)
        for (size_t i = 0; i < effects->childCount(); ++i) {
            Node* n = effects->child(i);
            if (!n->activeSelf()) continue;
            if (auto* rock = n->GetComponent<Rock>()) {
                if (rock->isThorw && !rock->isExplosion)
                    rocks_.push_back({-1000 - static_cast<int>(i), n->position(), 0});
            } else if (auto* vomit = n->GetComponent<MedicineVomit>()) {
                ParticleSystem* puddle = vomit->vomitRegionParticle;
                if (!puddle || puddle->particleCount() == 0) continue;
                float lo = 1e9f, hi = -1e9f;
                for (const ParticleSystem::Particle& p : puddle->particles()) {
                    lo = std::min(lo, p.pos.x - p.size);
                    hi = std::max(hi, p.pos.x + p.size);
                }
                puddles_.push_back({lo, hi});
            }
        }
}

void AutoPlayer::AddPartCandidates(const Zombie* zombie, int owner) {
    auto* skin = zombie->GetCom<ZombieSkin>();
    if (!skin) return;
    for (ZombieBody* part : skin->bodyList) {
        if (!part || !part->GetNode()->activeInHierarchy()) continue;
        int priority = -1;
        if (part->bodyType == BodyType::Head)
            priority = tactics.preferHead ? 0 : 1;
        else if (part->bodyType == BodyType::Chest)
            priority = tactics.preferHead ? 1 : 0;
        if (priority < 0) continue;
        candidates_.push_back({owner, part->node().position(), priority});
    }
}

int AutoPlayer::CountAhead(float x, float lead, float from, float to) const {
    int n = 0;
    for (const Live& l : live_) {
        const float ahead = l.pos.x + l.vx * lead - x;
        n += ahead >= from && ahead <= to;
    }
    return n;
}

void AutoPlayer::Walk(Player* player, bool anyInReach) {
    const float px = player->node().position().x;
    float nearest = 1e9f;  // the nearest living enemy along the road
    for (const Live& l : live_) nearest = std::min(nearest, std::fabs(l.pos.x - px));
    float nearestBoss = 1e9f;  // a boss's strike reaches further than a bite
    for (Vec2 b : bosses_) nearestBoss = std::min(nearestBoss, std::fabs(b.x - px));
    bool inPuddle = false;
    for (Vec2 range : puddles_) inPuddle = inPuddle || (px >= range.x - 0.3f && px <= range.y + 0.3f);
    int want = 0;
    if (inPuddle || nearestBoss < (walking_ < 0 ? tactics.bossKeepUntil : tactics.bossKeepAway) ||
        nearest < (walking_ < 0 ? tactics.walkBackUntil : tactics.walkBackBelow)) {
        want = -1;
    } else if (!live_.empty() && !anyInReach && (walking_ > 0 || quietFor_ > tactics.advanceAfter)) {
        // Everything alive is out of reach for a while: go and find it.
        want = 1;
    }
    if (want == walking_) {
        // Still walking unless the button lost the finger (the screen faded, the focus went).
        if (want == 0 || walkKey_ != SDL_SCANCODE_UNKNOWN || walk_.IsDown()) return;
    }
    walk_.Up();
    if (walkKey_ != SDL_SCANCODE_UNKNOWN) {
        Input::InjectKey(walkKey_, false);
        walkKey_ = SDL_SCANCODE_UNKNOWN;
    }
    const int was = walking_;
    walking_ = 0;
    if (want == 0) return;
    Node* control = want < 0 ? btnLeft_ : btnRight_;
    if (control) {
        auto* rect = control->GetComponent<UIRect>();
        if (!rect) return;
        Vec2 c = BotScreen::CentreOf(*rect);
        if (!BotScreen::PressReaches(scene(), c, control)) return;
        walk_.Down(BotScreen::CanvasToWindow(c));
    } else {
        walkKey_ = want < 0 ? SDL_SCANCODE_A : SDL_SCANCODE_D;
        Input::InjectKey(walkKey_, true);
    }
    walking_ = want;
    if (want != was) (want < 0 ? actions_.retreats : actions_.advances) += 1;
}

bool AutoPlayer::PressDownPoint(const GunReach& reach, float pivotAngle, Vec2 target, Vec2& out) const {
    Camera* cam = Camera::Main();
    if (!cam || !touchArea_) return false;
    const float dist = Vec2::Distance(reach.pivot, target);
    const Vec2 targetCanvas = BotScreen::WindowToCanvas(cam->WorldToScreen(target));
    // Any point on the pivot's line gives the same aim: slide along it until
    // the press lands on the touch area, not on a button or a panel.
    for (float t : {0.85f, 0.7f, 0.55f, 0.4f, 1.15f, 1.3f, 0.3f}) {
        Vec2 window = cam->WorldToScreen(AimPoint(reach, pivotAngle, dist * t));
        Vec2 canvas = BotScreen::WindowToCanvas(window);
        if (canvas.x < 1 || canvas.y < 1 || canvas.x > 1919 || canvas.y > 1079) continue;
        if (Vec2::Distance(canvas, targetCanvas) < DRAG_START) continue;
        if (!BotScreen::PressReaches(scene(), canvas, touchArea_)) continue;
        out = window;
        return true;
    }
    return false;
}

void AutoPlayer::Shoot(WeaponGun* gun, const GunReach& reach, int target) {
    Camera* cam = Camera::Main();
    if (!cam || target < 0 || gun->isReload || gun->bulletCount <= 0) {
        LiftFire();
        return;
    }
    const AimCandidate& c = candidates_[static_cast<size_t>(target)];
    float angle = 0;
    if (!SolveAim(reach, c.point, angle)) {
        LiftFire();
        return;
    }
    const Vec2 aimWorld = AimPoint(reach, angle, Vec2::Distance(reach.pivot, c.point));
    const Vec2 aimWindow = cam->WorldToScreen(aimWorld);
    const bool automatic = dynamic_cast<MachineGun*>(gun) != nullptr;
    if (automatic) {
        // A popup or the pause panel makes the HUD let go of the trigger under
        // a held finger: lift it, to press again once the road is clear.
        auto* input = gun->control ? gun->control->GetCom<PlayerInput>() : nullptr;
        if (fire_.IsDown() && fire_.HeldFrames() >= 1 && input && !input->touchDown) {
            fire_.Up();
            return;
        }
        if (!fire_.IsDown()) {
            Vec2 down;
            if (PressDownPoint(reach, angle, aimWorld, down)) fire_.Down(down);
        } else {
            // A finger is never quite still; the gun follows it only while it moves.
            const float jitter = (Time::frameCount % 2) ? 1.0f : -1.0f;
            fire_.Move(aimWindow + Vec2{0, jitter});
        }
        return;
    }
    // Single shots: a short tap per shot, as fast as the gun allows.
    if (fire_.IsDown()) {
        if (fire_.HeldFrames() >= 1) fire_.Up();
        return;
    }
    if (Time::time < nextTap_ || Time::time - gun->timeAttack < gun->Rate()) return;
    Vec2 down;
    if (!PressDownPoint(reach, angle, aimWorld, down)) return;
    fire_.Down(down);
    nextTap_ = Time::time + std::max(gun->Rate(), 0.05f);
}

void AutoPlayer::LiftFire() {
    fire_.Up();
}

bool AutoPlayer::QueuePress(Button* button, SDL_Scancode key) {
    if (pendingPress_ || heldKey_ != SDL_SCANCODE_UNKNOWN) return false;
    if (button) {
        if (!BotScreen::CanPress(button)) return false;
        pendingPress_ = button;
        pendingFrames_ = 0;
        StepPress();
        return true;
    }
    Input::InjectKey(key, true);
    heldKey_ = key;
    return true;
}

void AutoPlayer::StepPress() {
    if (!pendingPress_) return;
    if (click_.Step(pendingPress_) || ++pendingFrames_ > PRESS_PATIENCE) {
        if (pendingFrames_ > PRESS_PATIENCE) click_.Cancel();
        pendingPress_ = nullptr;
    }
}

bool AutoPlayer::UseAbilities(Player* player, ScreenInGame* hud) {
    auto* health = player->GetCom<PlayerHealth>();
    if (health && health->maxHp > 0 && health->currentHp < tactics.healBelow * health->maxHp &&
        BotScreen::CanPress(hud->btnHealth)) {
        const bool queued = QueuePress(hud->btnHealth, SDL_SCANCODE_H);
        actions_.heals += queued;
        return queued;
    }
    const float px = player->node().position().x;
    if (CountAhead(px, 0, tactics.rocketNear, tactics.rocketFar) >= tactics.rocketCrowd &&
        BotScreen::CanPress(hud->btnRocket)) {
        const bool queued = QueuePress(hud->btnRocket, SDL_SCANCODE_SPACE);
        actions_.rockets += queued;
        return queued;
    }
    return false;
}

bool AutoPlayer::Throw(Player* player, ScreenInGame* hud) {
    auto* weapon = player->GetCom<PlayerWeapon>();
    if (!weapon || !weapon->weaponThrow || weapon->Busy() ||
        (weapon->currentWp && weapon->currentWp->IsReload()))
        return false;
    const float px = player->node().position().x;
    const bool fire = dynamic_cast<FireThrow*>(weapon->weaponThrow) != nullptr;
    const int caught = fire ? CountAhead(px, tactics.fireLead, tactics.fireReach - 0.5f,
                                         tactics.fireReach + tactics.fireBeyond)
                            : CountAhead(px, tactics.bombLead, tactics.bombReach - tactics.bombRadius,
                                         tactics.bombReach + tactics.bombRadius);
    if (caught < tactics.groupSize || !BotScreen::CanPress(hud->btnBomb)) return false;
    LiftFire();
    const bool queued = QueuePress(hud->btnBomb, SDL_SCANCODE_B);
    actions_.throws += queued;
    return queued;
}

}  // namespace ll
