#pragma once
// Popups around the level loop: the weapon unlocked at a win, the trial gun,
// the rating.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"
#include "game/ui/RateUs.h"
#include "game/ui/ViewSupport.h"

namespace ll {

// A weapon just unlocked: the panel slides in, the weapon after it, then its
// name, and last the button that equips it at once.
class PopupUnlockWp : public PopupBase {
  public:
    Node* close = nullptr;
    Button* btnEquipe = nullptr;
    Image* imgIcon = nullptr;
    Text* tmpName = nullptr;
    WeaponType weaponType = WeaponType::None;
    bool isMelee = false;
    Node* panel = nullptr;
    float animTime = 1;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    virtual void SetWeapon(WeaponType type);
    void OnBtnCloseClick();
    void OnBtnEquipClick();
    bool OnBack() override { return PressBackButton(close ? close->GetComponent<Button>() : nullptr); }
    // The card moves over when the rectangle ad comes or goes.
    void Update() override;

    // The card's x while the rectangle ad shows at its left (where the win card
    // it stacks over stands too); centred otherwise.
    static constexpr float PANEL_BESIDE_AD = 500;

  private:
    void ShowEquip(bool shown);
    bool bound_ = false;
    view::AdAwarePanel panelPlace_;
};

// Offers a still-locked gun for one level, with a damage bonus that grows with
// the replays of the same level.
class PopupTestWp : public PopupBase {
  public:
    float dameRate = 0.2f;  // bonus per step
    WeaponType weaponTypeSelectd = WeaponType::None;
    std::vector<WeaponType> weaponTypeList;  // the candidates; only ever shrinks
    Node* rectIconRandom = nullptr;
    Node* objIcon = nullptr;
    Button* btnTry = nullptr;
    Button* btnClose = nullptr;
    int dameBonusTimes = 0;
    bool isInLevel = false;
    int dir = 1;

    // The mystery icon's turn about its vertical axis, in degrees (drawn as its width).
    float iconTurn = 0;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    // Drops the candidates the player has unlocked since.
    void UpdateGunList();
    // Whether some gun is still on offer. Asks the registered popup, so its
    // list shrinks as guns get unlocked.
    static bool AllowShow();

    void OnBtnCloseClick();
    void OnBtnTryClick();
    bool OnBack() override { return PressBackButton(btnClose); }
    // The bonus the trial gun gets for the current steps, at most 1.
    float TrialBonus() const;

  private:
    void Swing();
    void FillGunList();
    bool bound_ = false;
    bool filled_ = false;
};

}  // namespace ll
