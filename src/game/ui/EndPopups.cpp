/*
 * Runs the popups that close or interrupt a level, from their showing to the button that leads on.
 * OnShow starts the animations and, for the revive, gift and ability offers, stops game time;
 * OnHide sets it going again. The handlers hide the popup and then act on the level or the player,
 * in most cases from a callback handed to an ad call, so that part may run later than the click.
 * What moves while the time scale is zero has to run on real time. The game manager and the player
 * are looked up at the moment of use and checked for null.
 */
#include "game/ui/EndPopups.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/ViewSupport.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace view;

// Falls back to level 1 when there is no game manager or it has no level manager.
int CurrentLevel() {
    auto* gm = Gm();
    return gm && gm->levelManager ? gm->levelManager->GetLevel() : 1;
}

// The level is left as for home (music, zombies, items and the pending
// sequence all end) whichever screen comes next.
void LeaveLevelFor(bool levelList) {
    auto* ui = Existing<UIManager>();
    if (!ui) return;
    ui->HideScreen<ScreenInGame>();
    // Without the level list the choice of the next screen is left to the caller, which shows home
    // itself.
    if (!levelList) return;
    if (auto* gm = Gm())
        gm->LeaveToLevelList();
    else
        ui->ShowScreen<ScreenLevel>();
}

}  // namespace

// --- PopupWin ---

void PopupWin::OnInit() {
    // The guard lets OnInit run again without binding a second handler to the same button, which
    // would act twice on one click.
    if (!bound_) {
        bound_ = true;
        Bind(btnNext, [this] { OnBtnNextClick(); });
        Bind(btnReplay, [this] { OnBtnReplayClick(); });
        Bind(btnLevel, [this] { OnBtnLevelClick(); });
        // The stars grow back to their authored scale at every showing.
        starScales_.clear();
        // Read before OnShow first sets the stars to zero; a later reading could take a shrunken
        // star for the authored size. A null star still gets an entry, so the indexes match
        // starList.
        for (Image* star : starList) starScales_.push_back(star ? star->node().localScale() : Vec2{1, 1});
    }
    PopupBase::OnInit();
}

void PopupWin::OnShow() {
    PopupBase::OnShow();
    mainFocus_.Arm();
    // First, so the panel knows whether the rectangle takes the left.
    AdsManager::instance().ShowMRECs();
    if (panel) {
        // In from 500 right of where it settles: beside the rectangle ad, or in the middle.
        panelPlace_.panel = panel;
        panelPlace_.besideAd = PANEL_BESIDE_AD;
        // Only y is reset here; x is left to SlideIn. Beside the ad the panel settles at 500 and
        // so starts from 1000; centred, it settles at 0 and starts from 500.
        panel->SetLocalPosition({panel->localPosition().x, 0});
        panelPlace_.SlideIn(panelPlace_.Target() + 500, animTime);
    }
    for (size_t i = 0; i < starList.size(); ++i) {
        Image* star = starList[i];
        if (!star) continue;
        Node* n = star->GetNode();
        // A growth left over from an earlier showing would otherwise fight the new one over the
        // scale.
        Tween::Kill(n);
        n->SetLocalScale({0, 0});
        const Vec2 to = i < starScales_.size() ? starScales_[i] : Vec2{1, 1};
        // The stars wait for the panel, then follow one another: with the defaults of 1 s and 0.3
        // s they start at 1.3, 1.6 and 1.9 s, each as the one before it is done.
        Tween::Scale(n, to, animStarTime)
            .SetDelay(animTime + animStarTime * static_cast<float>(i + 1))
            .SetUpdate(UpdateType::Real)
            .OnStart([] { Play(AudioType::Star); });
    }
}

void PopupWin::Update() {
    if (!canvasGroup || !canvasGroup->blocksRaycasts) return;
    panelPlace_.Follow();
    // On the last level the next button is hidden, so the focus goes to replay instead.
    mainFocus_.Land(scene(), nextShown_ ? btnNext : btnReplay);
}

void PopupWin::OnHide() {
    PopupBase::OnHide();
    mainFocus_.Disarm();
    AdsManager::instance().HideMRECs();
}

void PopupWin::SetTitle(std::string text) {
    title = std::move(text);
    if (tmpLevel) tmpLevel->SetText(title);
}

void PopupWin::ShowNext(bool shown) {
    // Kept apart from the button, so Update and IsNextShown can tell even when no layout was
    // built.
    nextShown_ = shown;
    if (btnNext) btnNext->node().SetActive(shown);
}

void PopupWin::SetLevel(int level) {
    isTutorial = false;
    currentLevel = level;
    SetTitle("Level " + std::to_string(level));
    // Nothing follows the last level: with a count of 10, level 9 offers the next button and level
    // 10 does not.
    ShowNext(level < ScreenLevel::LevelCount());
    SetActiveReplay(true);
}

// Leaves currentLevel as it was; isTutorial makes the next button lead home before that number is
// read.
void PopupWin::SetPassTutorial() {
    isTutorial = true;
    SetTitle("Tutorial");
    ShowNext(true);
    SetActiveReplay(false);
}

void PopupWin::SetActiveReplay(bool isActive) {
    if (!btnReplay) return;
    btnReplay->SetInteractable(isActive);
    // The dark face hardly changes when disabled: the whole button fades instead.
    if (auto* group = btnReplay->node().GetComponent<CanvasGroup>()) group->alpha = isActive ? 1 : 0.35f;
}

void PopupWin::OnBtnNextClick() {
    AdGated("win_next_lv_click", [this] {
        OnHide();
        if (isTutorial) {
            // Home as a level is left for it, at once: the lesson's corpses
            // and the player's fight do not stay on the home screen's road.
            LeaveLevelFor(false);
            if (auto* gm = Gm())
                gm->OnBackGame();
            else if (auto* ui = Existing<UIManager>())
                ui->ShowScreen<ScreenHome>();
            return;
        }
        // The win already made the next level the current one.
        StartLevel();
        // currentLevel is still the level just won, so after winning level 4 the map of level 5 is
        // loaded.
        if (auto* gm = Gm())
            if (gm->mapManager) gm->mapManager->LoadLevel(currentLevel + 1);
    });
}

void PopupWin::OnBtnLevelClick() {
    AdGated("win_lv_click", [this] {
        OnHide();
        LeaveLevelFor(true);
    });
}

void PopupWin::OnBtnReplayClick() {
    AdGated("win_replay_click", [this] {
        OnHide();
        // The win has already moved the current level on, so it is set back before StartLevel.
        if (auto* gm = Gm())
            if (gm->levelManager) gm->levelManager->SetLevel(currentLevel);
        StartLevel();
    });
}

// --- PopupLose ---

void PopupLose::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnLevel, [this] { OnBtnLevelClick(); });
        Bind(btnReplay, [this] { OnBtnReplayClick(); });
        Bind(btnBack, [this] { OnBtnBackClick(); });
    }
    PopupBase::OnInit();
}

void PopupLose::OnShow() {
    PopupBase::OnShow();
    mainFocus_.Arm();
    AdsManager::instance().ShowMRECs();
    // Unlike the win panel this one does not slide in: it is put in its place at once, after the
    // ad was asked for.
    panelPlace_.panel = panel;
    panelPlace_.besideAd = PANEL_BESIDE_AD;
    panelPlace_.Place();
}

void PopupLose::Update() {
    if (!canvasGroup || !canvasGroup->blocksRaycasts) return;
    panelPlace_.Follow();
    mainFocus_.Land(scene(), btnReplay);
}

void PopupLose::OnHide() {
    PopupBase::OnHide();
    mainFocus_.Disarm();
    AdsManager::instance().HideMRECs();
}

void PopupLose::OnBtnLevelClick() {
    AdGated("lose_lv_click", [this] {
        OnHide();
        LeaveLevelFor(true);
    });
}

void PopupLose::OnBtnReplayClick() {
    AdsManager::instance().ShowAdUnit([this] { Replay(); }, "lose_replay_click");
    Click();
}

// On one level the first replay sets the count to 1 and starts directly, the second makes it 2 and
// offers a gun with dameBonusTimes 1, the third starts directly, and the fourth offers one with 2.
// A replay on another level begins again at 1. When the offer is missing or not allowed, the level
// simply starts.
void PopupLose::Replay() {
    OnHide();
    const int level = CurrentLevel();
    if (level != cachedLevel) {
        replayCount = 1;
        cachedLevel = level;
        StartLevel();
        return;
    }
    replayCount += 1;
    auto* ui = Existing<UIManager>();
    // The trial gun offer starts the level itself once it is closed or taken.
    if (replayCount % 2 == 0 && ui && ui->GetPopup<PopupTestWp>() && PopupTestWp::AllowShow()) {
        if (auto* offer = ui->ShowPopup<PopupTestWp>()) offer->dameBonusTimes = replayCount / 2;
        return;
    }
    StartLevel();
}

void PopupLose::OnBtnBackClick() {
    AdGated("lose_back_click", [this] {
        OnHide();
        LeaveLevelFor(false);
        if (auto* gm = Gm()) gm->BackGame();
    });
}

// --- PopupRevive ---

void PopupRevive::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnGiveUp, [this] { OnBtnCloseClick(); });
        Bind(btnRevive, [this] { OnBtnReviveClick(); });
    }
    PopupBase::OnInit();
}

void PopupRevive::OnShow() {
    PopupBase::OnShow();
    if (btnClose) {
        // Stops a growth still waiting or running from the last showing, then hides the button
        // until its delay is over.
        Tween::Kill(btnClose);
        btnClose->SetLocalScale({0, 0});
    }
    count = DELAY_TIME;
    if (tmpCount) tmpCount->SetText(std::to_string(count));
    // One real-time second per step, ten steps; the last one ends the offer.
    tween.Kill();
    tween = Tween::Sequence(&scene());
    for (int i = 0; i < DELAY_TIME; ++i)
        tween.AppendInterval(1).AppendCallback([this] {
            // The text goes from 10 to 9 after the first second and reaches 0 after the tenth,
            // when the popup closes and the player dies.
            count -= 1;
            if (tmpCount) tmpCount->SetText(std::to_string(count));
            if (count > 0) return;
            OnHide();
            if (Player* p = CurrentPlayer()) p->Dead();
        });
    // Game time is stopped a few lines below, so on scaled time the countdown would never move.
    tween.SetUpdate(UpdateType::Real);
    if (btnClose)
        Tween::Scale(btnClose, 1, GIVE_UP_GROW_TIME).SetDelay(GIVE_UP_DELAY).SetUpdate(UpdateType::Real);
    SetTimeScale(0);
}

void PopupRevive::Update() {
    // The offer waits while a full-screen ad covers it, as the level does: the
    // revive video itself must not run the clock out on the player watching it.
    if (!tween.IsActive()) return;
    const bool covered = AdsManager::instance().IsCoveringScreen();
    if (covered && tween.IsPlaying())
        tween.Pause();
    else if (!covered && !tween.IsPlaying())
        tween.Play();
}

void PopupRevive::OnHide() {
    PopupBase::OnHide();
    // Only the time scale is restored here. The countdown goes on unless the caller kills it, as
    // both button handlers do.
    SetTimeScale(1);
}

void PopupRevive::OnBtnCloseClick() {
    OnHide();
    // Without this the countdown would reach zero behind the closed popup and call Dead a second
    // time.
    tween.Kill();
    if (Player* p = CurrentPlayer()) p->Dead();
    Click();
}

void PopupRevive::OnBtnReviveClick() {
    Click();
    AdsManager::instance().ShowRewardVideo(
        [this] {
            OnHide();
            // A countdown left running would kill the player who has just been revived.
            tween.Kill();
            if (Player* p = CurrentPlayer()) p->Revive();
        },
        "revive");
}

// --- PopupGift ---

void PopupGift::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnClaim, [this] { OnBtnClaimClick(); });
        Bind(btnClose, [this] { OnBtnCloseClick(); });
    }
    PopupBase::OnInit();
    // The builder puts the particles in one spot, so the first one gives the starting point for
    // the whole list.
    if (!healList.empty() && healList.front()) startPos = healList.front()->localPosition();
}

void PopupGift::OnShow() {
    PopupBase::OnShow();
    // Clears what an earlier showing left, so there are never two swings or two particle routines
    // at once.
    StopAnimations();
    Swing();
    particles_ = StartRoutine(Particles());
    SetTimeScale(0);
}

void PopupGift::OnHide() {
    PopupBase::OnHide();
    StopAnimations();
    SetTimeScale(1);
}

// Swings without end: the heart turns to -45 degrees, dir flips when it arrives, and the next call
// turns it to 45. Killing the heart's tween breaks the chain, as the next turn starts only on
// completion.
void PopupGift::Swing() {
    if (!rectHeart) return;
    TurnAboutVertical(rectHeart, heartTurn, -45.0f * static_cast<float>(dir), 1.5f, &scene())
        .OnComplete([this] {
            dir = -dir;
            Swing();
        });
}

// Only staggers the starts: at a rate of 0.2 s the eight particles begin between 0 and 1.4 s, and
// from then on each repeats by itself through ZoomOut and ZoomIn. The wait is in real time because
// the popup stops game time.
Routine PopupGift::Particles() {
    for (Node* particle : healList) {
        if (particle) ZoomOut(particle);
        co_await WaitForSecondsRealtime{rate};
    }
}

void PopupGift::ZoomOut(Node* particle) {
    // Shared by the particles, so successive starts fall on opposite sides of the middle: the
    // first flip gives -1 and an x between -150 and 0, the next an x between 0 and 150.
    xDir = -xDir;
    const float x = Random::Range(0.0f, offsetX * static_cast<float>(xDir));
    const float y = Random::Range(-offsetY, offsetY);
    particle->SetLocalPosition(startPos + Vec2{x, y});
    // The rise takes twice animTime, as long as growing and shrinking together, so the particle is
    // gone just as it reaches the top and can start again from below.
    Tween::LocalMoveY(particle, startPos.y + y + distance, 2 * animTime).SetUpdate(UpdateType::Real);
    Tween::Scale(particle, Vec2{scaleSize, scaleSize}, animTime)
        .SetUpdate(UpdateType::Real)
        .OnComplete([this, particle] { ZoomIn(particle); });
}

void PopupGift::ZoomIn(Node* particle) {
    Tween::Scale(particle, 0, animTime).SetUpdate(UpdateType::Real).OnComplete([this, particle] {
        ZoomOut(particle);
    });
}

// Ends the endless loops. The tweens are killed so their completions start nothing new, and the
// routine is stopped so it cannot launch the particles still waiting their turn.
void PopupGift::StopAnimations() {
    for (Node* particle : healList) {
        if (!particle) continue;
        particle->SetLocalScale({0, 0});
        Tween::Kill(particle);
    }
    if (rectHeart) Tween::Kill(rectHeart);
    StopRoutine(particles_);
}

void PopupGift::OnBtnClaimClick() {
    Click();
    AdsManager::instance().ShowRewardVideo(
        [this] {
            // Closes first, which also sets game time going again; without a player or a health
            // component nothing is healed.
            OnHide();
            Player* p = CurrentPlayer();
            if (auto* health = p ? p->GetCom<PlayerHealth>() : nullptr) health->Regen(hp, 0.5f);
        },
        "giftbox");
}

void PopupGift::OnBtnCloseClick() {
    OnHide();
    Click();
}

// --- PopupAbility ---

void PopupAbility::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnClaim, [this] { OnBtnClaimClick(); });
        Bind(btnClose, [this] { OnBtnCloseClick(); });
    }
    PopupBase::OnInit();
}

void PopupAbility::OnShow() {
    PopupBase::OnShow();
    // The level stands still while the offer is open; both buttons go through OnHide, which sets
    // the scale back to 1.
    SetTimeScale(0);
}

void PopupAbility::OnHide() {
    PopupBase::OnHide();
    SetTimeScale(1);
}

void PopupAbility::SetAbility(const AbilityConfig& value) {
    // A copy is kept because the claim comes later and reads the type from it, so this has to be
    // called before the player can claim.
    config = value;
    if (imgIcon) imgIcon->SetSprite(config.icon);
    if (tmpDescrip) tmpDescrip->SetText(config.description);
}

// Takes effect at once, with no video asked for, unlike the gift's claim.
void PopupAbility::OnBtnClaimClick() {
    OnHide();
    Player* p = CurrentPlayer();
    if (auto* ability = p ? p->GetCom<PlayerAbility>() : nullptr) ability->SetAbility(config.type);
    Click();
}

void PopupAbility::OnBtnCloseClick() {
    OnHide();
    Click();
}

}  // namespace ll
