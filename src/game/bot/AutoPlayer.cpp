/*
 * Plays a range of levels unattended through a phase machine stepped once per frame. Update first
 * brings the simulated fingers, keys and pad up to date, lets a covering ad take the frame, and
 * then runs the current phase: boot, menus or a start, play, the end popups, and on to the next
 * start or the finish. EndAttempt fills pending_ with the attempt's figures, and Decide turns it
 * into the level's result once no replay is due. startWait_ is shared by the waiting phases, so it
 * is zeroed on the way into each wait.
 */
#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/bot/AutoPlayerShared.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponLinks.h"

namespace ll {

using autoplay::IsShown;
using autoplay::Popup;
using autoplay::POPUP_PATIENCE;

namespace {

// Real seconds to wait for a start before the harness starts the level itself.
constexpr float START_PATIENCE = 15;

// A missing player or health component reads as 0 hit points.
float HpOf(const Player* player) {
    auto* health = player ? player->GetCom<PlayerHealth>() : nullptr;
    return health ? health->currentHp : 0;
}

}  // namespace

// ---- Harness ----

AutoPlayer::AutoPlayer() {
    // A zombie offers its head and chest; a boss and rocks one point each.
    candidates_.reserve(3 * CROWD);
    live_.reserve(CROWD);
    livePrev_.reserve(CROWD);
    ownerEnemy_.reserve(CROWD);
    ownerPace_.reserve(CROWD);
}

void AutoPlayer::Update() {
    fire_.Sync();
    keyFire_.Sync();
    walk_.Sync();
    button_.Sync();
    pad_.Sync();
    if (WithPad()) pad_.Connect();
    // Counted down before the release below, so the 1 set there lasts through that frame: a key
    // lifted in frame N leaves keyRest_ at 1, and frame N+1 brings it to 0.
    if (keyRest_ > 0) --keyRest_;
    if (heldKey_ != Key::Unknown) {
        Input::InjectKey(heldKey_, false);
        heldKey_ = Key::Unknown;
        // An up and the next down in one frame would read as the key held on.
        keyRest_ = 1;
    }
    // An ad ends the frame here, before the phases run, so neither their waits nor the level's
    // game time advance under it.
    if (CloseAd()) return;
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
    // Stays in Boot, trying again each frame, until the master is ready and there is a level
    // manager to start levels with.
    if (!Master::HasInstance() || !Master::Instance()->isMasterReady || !gm || !gm->levelManager) return;
    if (settings.firstLevel <= 0) {
        // No level asked for: the way a player takes, from the home screen.
        phase_ = Phase::Menus;
        menuTime_ = 0;
        Log::Info("Autoplay: from the home screen");
        return;
    }
    // The range holds at least its first level: first 5 with last 0 plays level 5 alone.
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
    // The level number must match too, so a level still running from before is not taken for the
    // one awaited.
    const bool running = gm && player && !gm->isEndGame && player->isActive && !player->isDead &&
                         gm->levelManager && gm->levelManager->GetLevel() == level_;
    if (!running) {
        if (startWait_ > START_PATIENCE && gm) {
            Log::Warning("Autoplay: level {} did not start in {} s; starting it directly", level_,
                         START_PATIENCE);
            StartDirect(gm, level_);
            // Gives the direct start a full wait of its own, so a start that fails again is
            // repeated every START_PATIENCE seconds.
            startWait_ = 0;
        }
        return;
    }
    phase_ = Phase::Playing;
    gameTime_ = 0;
    // ShotCount runs on across attempts, so EndAttempt subtracts this starting value to get the
    // attempt's own shots.
    shots0_ = WeaponLinks::ShotCount();
    quietFor_ = 0;
    walking_ = 0;
    nextTap_ = 0;
    actions_ = {};
    reactTo_ = nullptr;
    seen_.clear();
    reloadRolled_ = false;
    reloadForgotUntil_ = throwSeenAt_ = -1;
    feet_.Reset();
    Log::Info("Autoplay: level {} attempt {}", level_, attempt_);
}

void AutoPlayer::Play(GameManager* gm, Player* player) {
    if (!gm || !player) return;
    // Scaled time, unlike the unscaled waits for starts and popups, so the time limit is measured
    // in game seconds.
    gameTime_ += Time::deltaTime;
    // Tested before the time limit, so a level that ends in the frame the limit passes keeps its
    // real outcome.
    if (gm->isEndGame) {
        EndAttempt(gm, player, !player->isDead, false);
        return;
    }
    if (gameTime_ > settings.timeLimit) {
        Log::Warning("Autoplay: level {} ran past {} game seconds", level_, settings.timeLimit);
        EndAttempt(gm, player, false, true);
        return;
    }
    // Fire and walk are let go while a popup is up, so that neither stays held while the fight is
    // not being steered.
    if (HandleSidePopups()) {
        LiftFire();
        StopWalk();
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
        // A win counts the full number of waves; otherwise the index is capped, so an index of 6
        // in a level of 5 waves gives 5.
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
    // With maxAttempts at 2, a first loss stays undecided and leads to a replay, while a second
    // loss is final. A win or a timeout is final at once.
    decided_ = win || timeout || attempt_ >= settings.maxAttempts;
    if (decided_) Decide();
    // Set before the timeout branch, because Finish and NextLevel choose their own phase and
    // setting Ended after them would undo it.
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
    // The level number and its map are in place before StartLevel runs, and the in-game screen
    // replaces home in between.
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

void AutoPlayer::AfterEnd(GameManager* gm) {
    startWait_ += Time::unscaledDeltaTime;
    if (HandleSidePopups()) return;
    if (phase_ == Phase::Leaving) {
        // Back home after the last loss of a level; the next one starts from there.
        auto* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
        ScreenHome* home = ui ? ui->GetScreen<ScreenHome>() : nullptr;
        // Waits until the ended game is cleared and home is showing; when patience runs out, the
        // next level is started regardless.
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
            // Stepped each frame until it reports the press done. The button itself starts the
            // next level, so the counters move on here and WaitForStart checks that it really
            // runs.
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
    // Attempts remain: replay the same level, by the popup's button or directly if that never
    // shows, with only the attempt number going up.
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
    // Keeps onFinished to a single call, however often Finish is reached.
    if (phase_ == Phase::Finished) return;
    phase_ = Phase::Finished;
    Log::Info("Autoplay: done, {} level(s)", results_.size());
    if (onFinished) onFinished();
}

// Returns true for as long as the ad covers the screen, even before its close button can be
// pressed. click_ is not cancelled here, unlike in ReleaseAll, since it has to carry the close
// press over several frames.
bool AutoPlayer::CloseAd() {
    if (!AdsManager::instance().IsCoveringScreen()) {
        adClosing_ = false;
        return false;
    }
    // Hands off the game under the ad (fingers, keys and pad), then the close
    // button once it is offered, pressed as the bot presses every popup's buttons.
    fire_.Up();
    keyFire_.Up();
    walk_.Up();
    pad_.ReleaseAll();
    walking_ = 0;
    pendingPress_ = nullptr;
    if (walkKey_ != Key::Unknown) {
        Input::InjectKey(walkKey_, false);
        walkKey_ = Key::Unknown;
    }
    if (!adOverlay_) adOverlay_ = scene().FindObjectOfType<AdOverlay>();
    Button* close = adOverlay_ ? adOverlay_->btnClose : nullptr;
    if (!close || !BotScreen::CanPress(close)) return true;
    // Counts each covering once, though the press may take several frames; the flag clears when
    // the screen is free again.
    if (!adClosing_) {
        adClosing_ = true;
        ++adsClosed_;
        Log::Info("Autoplay: closing an ad");
    }
    click_.Step(close);
    return true;
}

// Lets go of whatever the bot holds and drops the queued press, so no input carries over into a
// popup or the next level. The walk key is injected directly, so it needs its own release.
void AutoPlayer::ReleaseAll() {
    fire_.Up();
    keyFire_.Up();
    walk_.Up();
    pad_.ReleaseAll();
    click_.Cancel();
    pendingPress_ = nullptr;
    walking_ = 0;
    if (walkKey_ != Key::Unknown) {
        Input::InjectKey(walkKey_, false);
        walkKey_ = Key::Unknown;
    }
}

}  // namespace ll
