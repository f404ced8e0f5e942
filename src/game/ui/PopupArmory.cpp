#include "game/ui/PopupArmory.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/ArmoryShared.h"
#include "game/ui/ScreenInGame.h"

namespace ll {

using namespace armory;

// ---------------------------------------------------------------- slot button

void WpSelectItem::SetSelected(bool isSelected) {
    if (imgFrame) imgFrame->SetSprite(isSelected ? spriteSelect : spriteNormal);
}

void WpSelectItem::SetWp(WeaponType weaponType) {
    type = weaponType;
    bool has = type != WeaponType::None;
    if (objNotSelectWp) objNotSelectWp->SetActive(!has);
    if (!imgIcon) return;
    imgIcon->SetEnabled(has);
    if (!has) return;
    const WeaponConfig* w = WeaponRecord(type);
    float size = 0;
    if (isMelee) {
        size = w ? static_cast<float>(w->uiSize) : 0;
    } else if (const auto* infos = GetAsset<GunInfoAsset>()) {
        if (const GunInfoConfig* info = infos->GetConfig(type)) size = info->size;
    }
    if (auto* r = imgIcon->node().GetComponent<UIRect>()) r->sizeDelta = {size, size};
    if (w) imgIcon->SetSprite(w->icon);
}

// ---------------------------------------------------------------- armory

void PopupArmory::BindSlot(WpSelectItem* item, void (PopupArmory::*handler)()) {
    if (item && item->btnClick) item->btnClick->onClick.AddListener([this, handler] { (this->*handler)(); });
}

void PopupArmory::OnInit() {
    PopupBase::OnInit();
    if (!slotsBound_) {
        BindSlot(primaryItem, &PopupArmory::OnbtnPrimaryClick);
        BindSlot(secondaryItem, &PopupArmory::OnbtnSecondaryClick);
        BindSlot(meleeItem, &PopupArmory::OnbtnMeleeClick);
        slotsBound_ = true;
    }
    if (selectGun) {
        selectGun->armory = this;
        selectGun->OnInit();
    }
    if (selectMelee) selectMelee->OnInit();
    FrameWorkUtility::SetActive(gunGroup, true, 0);
    FrameWorkUtility::SetActive(meleeGroup, false, 0);
    isGunSelect = true;
    if (selectGun) selectGun->isPrimary = true;
}

void PopupArmory::OnShow() {
    PopupBase::OnShow();
    if (DataPlayer* data = PlayerData()) {
        if (primaryItem) primaryItem->SetWp(data->GetWP1());
        if (secondaryItem) secondaryItem->SetWp(data->GetWP2());
        if (meleeItem) meleeItem->SetWp(data->GetWpMelee());
    }
    SelectPrimary();
    ShowBtnStart(dynamic_cast<ScreenInGame*>(backScreen) == nullptr);
    if (auto* audio = Existing<AudioManager>()) audio->PlayMusic(AudioType::BG_MUSIC_BackPack, true);
    // The second-gun lesson, on every showing until it is passed; not before
    // the first-run tutorial has handed out the first loadout.
    if (auto* gm = Existing<GameManager>(); gm && gm->tutorialManager) {
        TutorialManager* tut = gm->tutorialManager;
        if (tut->IsPassTutorial() && !tut->IsPassTutUse2rdWp()) tut->StartSelect2rdWpTut();
    }
}

void PopupArmory::OnHide() {
    PopupBase::OnHide();
    if (auto* audio = Existing<AudioManager>()) audio->PlayMusic(AudioType::BG_MUSIC, true);
}

void PopupArmory::ShowBtnStart(bool isShow) {
    if (btnStart) btnStart->SetActive(isShow);
}

void PopupArmory::OnSelectGun() {
    DataPlayer* data = PlayerData();
    if (!data) return;
    if (primaryItem) primaryItem->SetWp(data->GetWP1());
    if (secondaryItem) secondaryItem->SetWp(data->GetWP2());
}

void PopupArmory::OnBtnBackClick() {
    Click();
    AdsManager::instance().ShowAdUnit(
        [this] {
            auto* gm = Existing<GameManager>();
            if (gm)
                gm->SetTimeScale(1);
            else
                Time::timeScale = 1;
            OnHide();
            if (backScreen) backScreen->OnShow();
            Player* player = gm ? gm->GetPlayer() : nullptr;
            if (auto* weapons = player ? player->GetCom<PlayerWeapon>() : nullptr) weapons->InitWeapon();
        },
        "close_pack");
}

void PopupArmory::OnBtnStartClick() {
    Click();
    AdsManager::instance().ShowAdUnit(
        [this] {
            OnHide();
            if (auto* ui = Existing<UIManager>())
                if (auto* screen = ui->ShowScreen<ScreenInGame>()) backScreen = screen;
            if (auto* gm = Existing<GameManager>()) gm->StartLevel();
        },
        "start_pack");
}

void PopupArmory::OnbtnPrimaryClick() {
    SwitchSlot(Slot::Primary, showTime, true);
}
void PopupArmory::OnbtnSecondaryClick() {
    SwitchSlot(Slot::Secondary, showTime, true);
}
void PopupArmory::OnbtnMeleeClick() {
    SwitchSlot(Slot::Melee, showTime, true);
}
void PopupArmory::SelectPrimary() {
    SwitchSlot(Slot::Primary, 0, false);
}

void PopupArmory::SwitchSlot(Slot slot, float fadeOut, bool animate) {
    WpSelectItem* pressed = slot == Slot::Primary     ? primaryItem
                            : slot == Slot::Secondary ? secondaryItem
                                                      : meleeItem;
    for (WpSelectItem* item : {primaryItem, secondaryItem, meleeItem}) {
        if (!item) continue;
        if (item->btnClick) item->btnClick->SetInteractable(true);
        item->SetSelected(false);
    }
    if (pressed) {
        if (pressed->btnClick) pressed->btnClick->SetInteractable(false);
        pressed->SetSelected(true);
    }

    FrameWorkUtility::SetActive(isGunSelect ? gunGroup : meleeGroup, false, fadeOut);
    bool toGuns = slot != Slot::Melee;
    // The list's cells offer to equip into the slot chosen, so it is chosen
    // before they are drawn, also when they are drawn at once.
    if (toGuns && selectGun) selectGun->isPrimary = slot == Slot::Primary;
    isGunSelect = toGuns;
    auto reveal = [this, toGuns, animate] {
        if (toGuns) {
            if (selectGun) selectGun->OnShow();
            FrameWorkUtility::SetActive(gunGroup, true, animate ? showTime : 0);
        } else {
            if (selectMelee) selectMelee->OnShow();
            FrameWorkUtility::SetActive(meleeGroup, true, animate ? showTime : 0);
        }
    };
    // Only the latest switch may reveal its list, or two lists would show.
    switchTween_.Kill();
    if (animate)
        switchTween_ = Tween::DelayedCall(showTime, reveal, &scene()).SetUpdate(UpdateType::Real);
    else
        reveal();

    if (animate) Click();
}

}  // namespace ll
