#include "game/ui/MiscPopups.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/data/SaveKey.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeapon.h"
#include "game/ui/UiNotification.h"
#include "game/ui/ViewSupport.h"

namespace ll {

namespace {

using namespace view;

DataPlayer* PlayerRecord() {
    return PlayerData();
}

PlayerWeapon* CurrentWeapons() {
    Player* p = CurrentPlayer();
    return p ? p->GetCom<PlayerWeapon>() : nullptr;
}

UiNotification* Badges() {
    auto* gm = Gm();
    return gm ? gm->uiNotification : nullptr;
}

}  // namespace

// --- PopupUnlockWp ---

void PopupUnlockWp::OnInit() {
    if (!bound_) {
        bound_ = true;
        if (close) Bind(close->GetComponent<Button>(), [this] { OnBtnCloseClick(); });
        Bind(btnEquipe, [this] { OnBtnEquipClick(); });
    }
    PopupBase::OnInit();
}

void PopupUnlockWp::ShowEquip(bool shown) {
    if (btnEquipe) btnEquipe->node().SetActive(shown);
}

void PopupUnlockWp::OnShow() {
    PopupBase::OnShow();
    AdsManager::instance().ShowMRECs();
    ShowEquip(false);
    Node* icon = imgIcon ? imgIcon->GetNode() : nullptr;
    Node* name = tmpName ? tmpName->GetNode() : nullptr;
    if (icon) {
        Tween::Kill(icon);
        icon->SetLocalPosition({2000, icon->localPosition().y});
    }
    if (name) {
        Tween::Kill(name);
        name->SetLocalPosition({0, 0});
        name->SetActive(false);
    }
    // Each step starts when the one before it ends: panel, icon, name, button.
    auto showEquip = [this] { ShowEquip(true); };
    auto showName = [this, name, showEquip] {
        if (!name) return showEquip();
        name->SetActive(true);
        Tween::LocalMoveY(name, -75, animTime).SetUpdate(UpdateType::Real).OnComplete(showEquip);
    };
    auto slideIcon = [this, icon, showName] {
        if (!icon) return showName();
        Tween::LocalMoveX(icon, 0, 0.75f * animTime)
            .SetEase(Ease::Linear)
            .SetUpdate(UpdateType::Real)
            .OnComplete(showName);
    };
    if (!panel) return slideIcon();
    // A view's anchored position is its node's local position.
    panelPlace_.panel = panel;
    panelPlace_.besideAd = PANEL_BESIDE_AD;
    panelPlace_.SlideIn(1000, animTime).OnComplete(slideIcon);
}

void PopupUnlockWp::Update() {
    if (canvasGroup && canvasGroup->blocksRaycasts) panelPlace_.Follow();
}

void PopupUnlockWp::OnHide() {
    PopupBase::OnHide();
}

void PopupUnlockWp::SetWeapon(WeaponType type) {
    weaponType = type;
    DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    const auto* weapons = data ? data->GetAsset<WeaponAsset>() : nullptr;
    const WeaponConfig* config = weapons ? weapons->GetConfig(type) : nullptr;
    if (imgIcon && config) {
        const float side = 2.0f * static_cast<float>(config->uiSize);
        if (auto* r = imgIcon->node().GetComponent<UIRect>()) r->sizeDelta = {side, side};
        imgIcon->SetSprite(config->icon);
    }
    const auto* guns = data ? data->GetAsset<GunInfoAsset>() : nullptr;
    const GunInfoConfig* gun = guns ? guns->GetConfig(type) : nullptr;
    isMelee = gun == nullptr;
    std::string name;
    if (gun) {
        name = gun->wpName;
    } else if (const auto* melee = data ? data->GetAsset<MeleeInfoAsset>() : nullptr) {
        if (const MeleeInfoConfig* m = melee->GetConfig(type)) name = m->wpName;
    }
    if (tmpName) tmpName->SetText(name);
    if (imgIcon) imgIcon->node().SetLocalRotation(isMelee ? -90.0f : 0.0f);
    Prefs::Instance().SetInt(isMelee ? SaveKey::unlockMeleeKey : SaveKey::unlockGunKey, 1);
    if (DataPlayer* record = PlayerRecord()) record->UnlockWp(type);
}

void PopupUnlockWp::OnBtnCloseClick() {
    Click();
    AdsManager::instance().ShowAdUnit(
        [this] {
            OnHide();
            if (UiNotification* badges = Badges()) {
                if (isMelee)
                    badges->ShowNotiMelee(true);
                else
                    badges->ShowNotiGun(true);
            }
        },
        "close_unlock");
}

void PopupUnlockWp::OnBtnEquipClick() {
    Click();
    OnHide();
    UiNotification* badges = Badges();
    DataPlayer* record = PlayerRecord();
    if (isMelee) {
        if (badges) badges->ShowNotiMelee(false);
        if (record) record->SetWpMelee(weaponType);
    } else {
        if (badges) badges->ShowNotiGun(false);
        if (record) record->SetWp1(weaponType);
    }
}

// --- PopupTestWp ---

void PopupTestWp::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnTry, [this] { OnBtnTryClick(); });
        Bind(btnClose, [this] { OnBtnCloseClick(); });
    }
    PopupBase::OnInit();
    FillGunList();
    UpdateGunList();
}

void PopupTestWp::FillGunList() {
    if (filled_) return;
    const auto* weapons =
        DataManager::HasInstance() ? DataManager::Instance()->GetAsset<WeaponAsset>() : nullptr;
    if (!weapons) return;
    filled_ = true;
    weaponTypeList.clear();
    for (const WeaponConfig& c : weapons->dataList) {
        const auto n = static_cast<int32_t>(c.weaponType);
        if (n >= static_cast<int32_t>(WeaponType::AKM) && n <= static_cast<int32_t>(WeaponType::MiniGun))
            weaponTypeList.push_back(c.weaponType);
    }
}

void PopupTestWp::UpdateGunList() {
    DataPlayer* record = PlayerRecord();
    if (!record) return;
    for (size_t i = weaponTypeList.size(); i-- > 0;)
        if (record->IsUnlock(weaponTypeList[i])) weaponTypeList.erase(weaponTypeList.begin() + i);
}

bool PopupTestWp::AllowShow() {
    auto* ui = Existing<UIManager>();
    PopupTestWp* popup = ui ? ui->GetPopup<PopupTestWp>() : nullptr;
    if (!popup) return false;
    popup->FillGunList();
    popup->UpdateGunList();
    return !popup->weaponTypeList.empty();
}

void PopupTestWp::OnShow() {
    PopupBase::OnShow();
    UpdateGunList();
    if (!weaponTypeList.empty())
        weaponTypeSelectd = weaponTypeList[Random::Range(0, static_cast<int>(weaponTypeList.size()))];
    if (rectIconRandom) Tween::Kill(rectIconRandom);
    Swing();
    if (objIcon) objIcon->SetActive(true);
    SetTimeScale(0);
}

void PopupTestWp::OnHide() {
    PopupBase::OnHide();
    if (objIcon) objIcon->SetActive(false);
    if (rectIconRandom) Tween::Kill(rectIconRandom);
    SetTimeScale(1);
}

void PopupTestWp::Swing() {
    if (!rectIconRandom) return;
    TurnAboutVertical(rectIconRandom, iconTurn, -45.0f * static_cast<float>(dir), 1.0f, &scene())
        .OnComplete([this] {
            dir = -dir;
            Swing();
        });
}

float PopupTestWp::TrialBonus() const {
    return std::min(dameRate * static_cast<float>(dameBonusTimes), 1.0f);
}

void PopupTestWp::OnBtnCloseClick() {
    OnHide();
    if (!isInLevel) StartLevel();
    isInLevel = false;
    Click();
}

void PopupTestWp::OnBtnTryClick() {
    Click();
    AdsManager::instance().ShowRewardVideo(
        [this] {
            OnHide();
            if (DataPlayer* record = PlayerRecord()) record->SetWpTest(weaponTypeSelectd);
            PlayerWeapon* weapons = CurrentWeapons();
            if (weapons) weapons->AddDameWp(weaponTypeSelectd, TrialBonus());
            dameBonusTimes = 0;
            if (isInLevel) {
                if (weapons) weapons->InitWeapon();
            } else {
                StartLevel();
            }
            isInLevel = false;
        },
        "random_weapon");
}

}  // namespace ll
