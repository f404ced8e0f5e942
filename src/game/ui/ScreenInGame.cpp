/*
 * Links the HUD to the current player in both directions. Presses and touches are looked up
 * through the game manager to the player's components on each call, while the game calls the
 * display methods to move bars, texts and cooldowns. Update notices a new player object and hands
 * it the bar, the combo display and this screen. IsTopView is the shared gate: touch downs, drags
 * and keys depend on it, and a held trigger is released when it turns false. Fills that share an
 * image are killed before a new one starts, so two never write the same bar.
 */
#include "game/ui/ScreenInGame.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/helper/ComboUi.h"
#include "game/level/LevelManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerKill.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/ViewSupport.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using view::Click;
using view::Existing;
using view::Gm;

// Fill tweens are keyed on the image, so stopping "the fills on an image" is Kill(image).
TweenHandle FillTo(Image* img, float to, float duration) {
    // The image must not be null, as its scene is read right here; callers test it first. The
    // getter and setter keep the plain pointer for as long as the tween runs.
    return Tween::Fill(
        img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, to, duration,
        &img->scene());
}

// The button must not be null. Only a graphic on the button's own node is switched, not those of
// its children.
void SetButtonTouchable(Button* btn, bool on) {
    if (auto* g = btn->node().GetComponent<Graphic>()) g->raycastTarget = on;
}

}  // namespace

void ScreenInGame::OnInit() {
    ScreenBase::OnInit();
    if (objWarning) objWarning->SetActive(false);
    if (objWave) objWave->SetActive(false);
}

void ScreenInGame::OnShow() {
    ScreenBase::OnShow();
    FrameWorkUtility::SetActive(canvasPause, false, 0);
    if (auto* gm = Gm())
        if (Player* p = gm->GetPlayer()) p->isActive = true;
    // Showing again after the armory reads the stored loadout anew, so the melee icon follows a
    // weapon changed there.
    UpdateLevel();
}

// Without a level manager the last shown number stays.
void ScreenInGame::UpdateLevel() {
    if (auto* gm = Gm())
        if (gm->levelManager) shownLevel = gm->levelManager->GetLevel();
    if (tmpLevel) tmpLevel->SetText(std::to_string(shownLevel));
    UpdateMeleeIcon();
}

void ScreenInGame::UpdateMeleeIcon() {
    DataPlayer* data = PlayerData();
    auto* dm = Existing<DataManager>();
    const auto* weapons = dm ? dm->GetAsset<WeaponAsset>() : nullptr;
    const WeaponConfig* melee = data && weapons ? weapons->GetConfig(data->GetWpMelee()) : nullptr;
    // Without player data, weapon data or a matching config, both the recorded name and the
    // button's icon stay as they were.
    if (!melee) return;
    meleeIcon = melee->icon;
    // An icon the sprites do not have keeps the button's own.
    if (imgMeleeIcon && SpriteLibrary::Default().Find(meleeIcon)) imgMeleeIcon->SetSprite(meleeIcon);
}

// The bar fills from 0 to 1 over the delay. When it is full, the wave panel hides and the warning
// group flashes, so the flash marks the end of the delay and not the call.
void ScreenInGame::SetWave(int index, int maxWave, float delay) {
    if (tmpWave) tmpWave->SetText(Format("Wave {0}/{1}", index, maxWave));
    if (objWave) objWave->SetActive(true);
    if (!imgWave) return;
    Tween::Kill(imgWave);
    imgWave->fillAmount = 0;
    FillTo(imgWave, 1, delay).OnComplete([this] {
        if (objWave) objWave->SetActive(false);
        if (!groupWarning) return;
        UISystem& ui = UISystem::Of(scene());
        ui.StartFade(*groupWarning, 1, FLASH_IN_TIME, {});
        // A flash still waiting to fade out is cancelled first, or its fade-out would cut the new
        // flash short.
        flashTween_.Kill();
        // The hold counts from the start of the fade-in, not its end: 0.1 to fade in, about 0.9
        // more at full, then 0.3 to fade out, 1.3 in all.
        flashTween_ = Tween::DelayedCall(
                          FLASH_HOLD_TIME,
                          [this] {
                              if (groupWarning)
                                  UISystem::Of(scene()).StartFade(*groupWarning, 0, FLASH_OUT_TIME, {});
                          },
                          &scene())
                          .SetUpdate(UpdateType::Real);
    });
}

void ScreenInGame::ShowWarning(const std::string& text, float time) {
    if (tmpWarning) tmpWarning->SetText(text);
    if (!objWarning) return;
    objWarning->SetActive(true);
    // Each call schedules its own hide: an earlier one may end a later warning early.
    Node* obj = objWarning;
    Tween::DelayedCall(
        time, [obj] { obj->SetActive(false); }, &scene())
        .SetUpdate(UpdateType::Real);
}

void ScreenInGame::SetBombIcon(const std::string& icon) {
    bombIcon = icon;
    // An icon the sprites do not have keeps the button's own.
    if (imgBomIcon && SpriteLibrary::Default().Find(icon)) imgBomIcon->SetSprite(icon);
}

void ScreenInGame::UpdateBullet(float percen, int bulletCount) {
    if (imgCoolDownBullet) {
        // Stops the previous short fill, which could otherwise go on writing after the bar is set
        // to 0 below. An empty magazine shows at once; other values glide there.
        Tween::Kill(imgCoolDownBullet);
        if (percen != 0)
            FillTo(imgCoolDownBullet, percen, BULLET_FILL_TIME);
        else
            imgCoolDownBullet->fillAmount = 0;
    }
    if (tmpBulletCount) tmpBulletCount->SetText(std::to_string(bulletCount));
}

// The end of the falling fill is what gives the button back, so the picture and the lock last
// equally long. Without a cooldown image a plain delay of the same length does it. Whoever stops
// the fill early must restore the button, as ResetCd does.
void ScreenInGame::UpdateBomCoolDown(float cd) {
    if (!btnBomb) return;
    // The bomb button is switched off as a component, so presses go nowhere
    // until the fill ends.
    btnBomb->SetEnabled(false);
    SetButtonTouchable(btnBomb, false);
    Button* btn = btnBomb;
    auto done = [btn] {
        btn->SetEnabled(true);
        SetButtonTouchable(btn, true);
        Tween::PunchScale(btn->GetNode(), {PUNCH_SCALE, PUNCH_SCALE}, PUNCH_TIME, 10, 1);
    };
    if (!imgCoolDownBomb) {
        Tween::DelayedCall(cd, done, &scene());
        return;
    }
    Tween::Kill(imgCoolDownBomb);
    imgCoolDownBomb->fillAmount = 1;
    FillTo(imgCoolDownBomb, 0, cd).SetEase(Ease::Linear).OnComplete(done);
}

// The rocket and the heal share this, each passing its own button and image. The bar starts full
// and falls evenly to 0 over cd; its end, or a plain delay when there is no image, makes the
// button interactable again.
void ScreenInGame::UpdateCoolDown(float cd, Button* btn, Image* imgCd) {
    if (!btn) return;
    // Ability buttons stay enabled and touchable, only not interactable.
    btn->SetInteractable(false);
    auto done = [btn] {
        btn->SetInteractable(true);
        Tween::PunchScale(btn->GetNode(), {PUNCH_SCALE, PUNCH_SCALE}, PUNCH_TIME, 10, 1);
    };
    if (!imgCd) {
        Tween::DelayedCall(cd, done, &scene());
        return;
    }
    Tween::Kill(imgCd);
    imgCd->fillAmount = 1;
    FillTo(imgCd, 0, cd).SetEase(Ease::Linear).OnComplete(done);
}

// Ends the running fills and restores the buttons directly instead of relying on the completions
// of the killed fills. The bomb is given back as an enabled, touchable component and the other two
// as interactable, matching how each was locked.
void ScreenInGame::ResetCd() {
    if (imgCoolDownBomb) {
        Tween::Kill(imgCoolDownBomb);
        imgCoolDownBomb->fillAmount = 0;
    }
    if (btnBomb) {
        btnBomb->SetEnabled(true);
        SetButtonTouchable(btnBomb, true);
    }
    if (imgCoolDownRocket) {
        Tween::Kill(imgCoolDownRocket);
        imgCoolDownRocket->fillAmount = 0;
    }
    if (btnRocket) btnRocket->SetInteractable(true);
    if (imgCoolDownHealth) {
        Tween::Kill(imgCoolDownHealth);
        imgCoolDownHealth->fillAmount = 0;
    }
    if (btnHealth) btnHealth->SetInteractable(true);
}

void ScreenInGame::UpdateHealth(float percen, Color color, float time) {
    if (!imgHeath) return;
    // The colour changes at once while the length glides, and a newer hit replaces the glide still
    // running.
    imgHeath->color = color;
    Tween::Kill(imgHeath);
    FillTo(imgHeath, percen, time);
}

void ScreenInGame::ClosePause() {
    FrameWorkUtility::SetActive(canvasPause, false, 0);
}

void ScreenInGame::TakePresses(bool on) {
    // TouchHandle and BtnMoveHandle test the group chain on pointer down only. A button or finger
    // already held when this goes off can still be released, so no walk or trigger is left stuck.
    if (cvGroup) cvGroup->interactable = on;
}

void ScreenInGame::OnBtnPauseClick() {
    FrameWorkUtility::SetActive(canvasPause, true, 0);
    if (auto* gm = Gm()) gm->SetTimeScale(0);
    Click();
}

void ScreenInGame::OnBtnResumeClick() {
    Click();
    // The game stays paused with the panel open until the ad unit runs the callback; the time
    // scale and the panel change there together.
    AdsManager::instance().ShowAdUnit(
        [this] {
            if (auto* gm = Gm()) gm->SetTimeScale(1);
            FrameWorkUtility::SetActive(canvasPause, false, 0);
        },
        "ig_resume_click");
}

void ScreenInGame::OnBtnBackClick() {
    Click();
    AdsManager::instance().ShowAdUnit(
        [this] {
            OnHide();
            // The wave panel normally hides when its fill completes, so killing the fill means
            // hiding the panel by hand.
            if (imgWave) Tween::Kill(imgWave);
            if (objWave) objWave->SetActive(false);
            // The pending fade-out and any fade under way are both stopped, and alpha is then set
            // to 0, because a stopped fade can leave the group partly visible. All of this comes
            // before BackGame, so no flash outlives the level.
            flashTween_.Kill();
            if (groupWarning) {
                UISystem::Of(scene()).StopFades(*groupWarning);
                groupWarning->alpha = 0;
            }
            if (auto* gm = Gm()) gm->BackGame();
        },
        "ig_back_home");
}

void ScreenInGame::OnBtnSettingClick() {
    Click();
    if (auto* ui = Existing<UIManager>()) ui->ShowPopup<PopupSetting>();
}

void ScreenInGame::OnBtnWpClick() {
    Click();
    AdsManager::instance().ShowAdUnit(
        [this] {
            auto* ui = Existing<UIManager>();
            PopupArmory* armory = ui ? ui->GetPopup<PopupArmory>() : nullptr;
            // Without an armory there is nothing to come back from: hiding the
            // HUD and pausing would leave the game stuck.
            if (!armory) {
                Log::Warning("The armory is not available");
                return;
            }
            OnHide();
            if (auto* gm = Gm()) gm->SetTimeScale(0);
            armory->backScreen = this;
            ui->ShowPopup<PopupArmory>();
            armory->ShowBtnStart(false);
        },
        "ig_weapon_click");
}

void ScreenInGame::OnBtnRocketClick() {
    // A player who is down (or not yet in play) calls no ability.
    if (auto* gm = Gm(); gm && gm->GetPlayer() && !PlayerInPlay()) return;
    Click();
    AdsManager::instance().ShowRewardVideo(
        [this] {
            // The manager and player are looked up again here because the callback can run after
            // the press, when the game may have swapped the player. The cooldown starts with the
            // reward and not with the press, and lasts 5 if there is no game manager.
            auto* gm = Gm();
            UpdateCoolDown(gm ? gm->rocketCd : 5, btnRocket, imgCoolDownRocket);
            Player* p = gm ? gm->GetPlayer() : nullptr;
            if (auto* ability = p ? p->GetCom<PlayerAbility>() : nullptr)
                ability->ActiveAbility(AbilityType::Rocket);
        },
        "ig_Rocket");
}

void ScreenInGame::OnBtnHealthClick() {
    // The same gate as the rocket's: it stops a press only when a player exists but is not in
    // play.
    if (auto* gm = Gm(); gm && gm->GetPlayer() && !PlayerInPlay()) return;
    AdsManager::instance().ShowRewardVideo(
        [this] {
            auto* gm = Gm();
            UpdateCoolDown(gm ? gm->healthCd : 5, btnHealth, imgCoolDownHealth);
            Player* p = gm ? gm->GetPlayer() : nullptr;
            if (auto* ability = p ? p->GetCom<PlayerAbility>() : nullptr)
                ability->ActiveAbility(AbilityType::Health);
            Click();
        },
        "ig_health");
}

// Looked up on every press and never stored, so the handlers below reach the present player after
// a swap. Null when the manager, the player or its input is missing, and the press is then
// dropped.
PlayerInput* ScreenInGame::Input() const {
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    return p ? p->GetCom<PlayerInput>() : nullptr;
}

void ScreenInGame::OnBtnBombClick() {
    if (auto* in = Input()) in->OnBtnBombClick();
}
void ScreenInGame::OnBtnReloadClick() {
    if (auto* in = Input()) in->OnBtnReloadClick();
}
void ScreenInGame::OnBtnChangeGunClick() {
    if (auto* in = Input()) in->OnBtnChangeGunClick();
}
void ScreenInGame::OnBtnChangeMeleeClick() {
    if (auto* in = Input()) in->OnBtnMeleeClick();
}
void ScreenInGame::OnBtnLeftDown() {
    if (auto* in = Input()) in->OnBtnLeftPointerDown();
}
void ScreenInGame::OnBtnLeftUp() {
    if (auto* in = Input()) in->OnBtnLeftPointerUp();
}
void ScreenInGame::OnBtnRightDown() {
    if (auto* in = Input()) in->OnBtnRightPointerDown();
}
void ScreenInGame::OnBtnRightUp() {
    if (auto* in = Input()) in->OnBtnRightPointerUp();
}
void ScreenInGame::OnBtnBombDown() {
    if (auto* in = Input()) in->OnBtnBombDown();
}
void ScreenInGame::OnBtnBombUp() {
    if (auto* in = Input()) in->OnBtnBombUp();
}

// Whether something covers the screen is judged by blocksRaycasts, not by presence: a popup listed
// in arrPopups that blocks nothing does not count. An ad over the screen counts as a cover too.
bool ScreenInGame::IsTopView() const {
    if (!isShowing || !IsActiveAndEnabled() || (cvGroup && !cvGroup->blocksRaycasts)) return false;
    if (canvasPause && canvasPause->blocksRaycasts) return false;
    if (AdsManager::instance().IsCoveringScreen()) return false;
    if (UIManager::HasInstance())
        for (const PopupBase* popup : UIManager::Instance()->arrPopups)
            if (popup && popup->canvasGroup && popup->canvasGroup->blocksRaycasts) return false;
    return true;
}

bool ScreenInGame::PlayerInPlay() const {
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    return p && p->isActive && !p->isDead;
}

void ScreenInGame::Update() {
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    // Compared by pointer, so binding runs once per player object and not every frame. Losing the
    // player also counts as a change.
    if (p != boundPlayer_) BindPlayer(p);
    // A trigger held when a panel or popup opens is let go, so nothing keeps
    // firing under it; firing again takes a new press.
    if (auto* in = p ? p->GetCom<PlayerInput>() : nullptr; in && in->touchDown && !IsTopView())
        in->TouchUp(in->touchPos);
    cursor_.Tick(KeysLive());
}

void ScreenInGame::BindPlayer(Player* player) {
    // Stored even when null, so the next player to appear is seen as new.
    boundPlayer_ = player;
    if (!player) return;
    // Pointers reach this input through TouchHandle, which calls TouchDown, TouchDrag and TouchUp
    // itself.
    if (auto* in = player->GetCom<PlayerInput>()) in->worldPointers = false;
    if (auto* health = player->GetCom<PlayerHealth>()) {
        health->imgHeath = imgHeath;
        // The bar jumps straight to the new player's health instead of gliding from the old one's:
        // 30 of 120 gives 0.25, and BandOf picks the colour for that share. A maxHp of 0 is
        // skipped to avoid dividing by it, and a negative band keeps the present colour.
        if (imgHeath && health->maxHp > 0) {
            float p = std::clamp(health->currentHp / health->maxHp, 0.0f, 1.0f);
            imgHeath->fillAmount = p;
            int band = health->BandOf(p);
            if (band >= 0) imgHeath->color = health->healthColorList[static_cast<size_t>(band)].color;
        }
    }
    if (auto* kill = player->GetCom<PlayerKill>()) kill->combo = comboUi;
    if (auto* ability = player->GetCom<PlayerAbility>()) ability->screen = this;
}

bool TouchHandle::Live() const {
    // Without a set screen or one among the parents, the area counts as live.
    const ScreenInGame* s = screen ? screen : node().GetComponentInParent<ScreenInGame>();
    return !s || s->IsTopView();
}

void TouchHandle::OnPointerDown(PointerEventData& e) {
    // Two separate gates: the group chain is off after a level's end, and Live is false while
    // something covers the screen.
    if (!CanvasGroup::ChainInteractable(GetNode()) || !Live()) return;
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    if (auto* in = p ? p->GetCom<PlayerInput>() : nullptr) in->TouchDown(e.windowPosition);
}

void TouchHandle::OnDrag(PointerEventData& e) {
    if (!Live()) return;
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    if (auto* in = p ? p->GetCom<PlayerInput>() : nullptr) in->TouchDrag(e.windowPosition);
}

void TouchHandle::OnPointerUp(PointerEventData& e) {
    auto* gm = Gm();
    Player* p = gm ? gm->GetPlayer() : nullptr;
    if (auto* in = p ? p->GetCom<PlayerInput>() : nullptr) in->TouchUp(e.windowPosition);
}

void BtnMoveHandle::OnPointerDown(PointerEventData& e) {
    // While one pointer holds the button, a second is ignored, so the walk starts once.
    if (held_ || !CanvasGroup::ChainInteractable(GetNode())) return;
    held_ = true;
    pointer_ = e.pointerId;
    if (pressedLook) pressedLook->stateTint = Color(0.7f, 0.7f, 0.7f, 1);
    mouseDownEvent.Invoke();
}

void BtnMoveHandle::OnPointerUp(PointerEventData& e) {
    // Only the pointer that pressed may end the walk: if pointer 1 holds and pointer 2 lifts over
    // the button, the walk goes on until 1 lifts.
    if (!held_ || e.pointerId != pointer_) return;
    // Cleared before the event, so a listener that disables this node finds nothing held in
    // OnDisable and the release is not raised twice.
    held_ = false;
    if (pressedLook) pressedLook->stateTint = Color::White();
    mouseUpEvent.Invoke();
}

void BtnMoveHandle::OnDisable() {
    // Raises the release only if a press is open. The pointer's own later release then finds held_
    // false and does nothing, so each press gets one release.
    if (!held_) return;
    held_ = false;
    if (pressedLook) pressedLook->stateTint = Color::White();
    mouseUpEvent.Invoke();
}

}  // namespace ll
