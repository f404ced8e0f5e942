#pragma once
// The armory: the loadout chosen before or during a level. Three slot buttons
// choose the slot being filled; the gun or melee list below fills it.
#include <string>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameTypes.h"
#include "game/framework/UIManager.h"
#include "game/ui/ArmoryInfo.h"
#include "game/ui/ArmoryLists.h"

namespace ll {

// A slot button: the weapon in the slot, or the empty-slot marker.
class WpSelectItem : public Component {
  public:
    WeaponType type = WeaponType::None;
    bool isMelee = false;  // the melee slot
    Image* imgIcon = nullptr;
    std::string spriteNormal;
    std::string spriteSelect;
    Image* imgFrame = nullptr;
    Node* objNotSelectWp = nullptr;  // empty-slot marker
    Button* btnClick = nullptr;

    void SetSelected(bool isSelected);
    void SetWp(WeaponType type);
};

class Select2rdWpTut;

class PopupArmory : public PopupBase {
  public:
    static constexpr float showTime = 0.3f;  // list switch fade

    SelectGun* selectGun = nullptr;
    SelectMelee* selectMelee = nullptr;
    WpSelectItem* primaryItem = nullptr;
    WpSelectItem* secondaryItem = nullptr;
    WpSelectItem* meleeItem = nullptr;
    CanvasGroup* gunGroup = nullptr;
    CanvasGroup* meleeGroup = nullptr;
    Node* btnStart = nullptr;
    Button* btnStartButton = nullptr;  // the button on btnStart
    Button* btnBack = nullptr;
    // Where the back button returns to; set by whoever opens the armory.
    ScreenBase* backScreen = nullptr;
    bool isGunSelect = true;  // the gun list, not the melee list, is shown
    // The lesson that teaches a second gun, run on showings until it is passed.
    Select2rdWpTut* select2rdWpTut = nullptr;

    void OnInit() override;
    // Shows the stored loadout with the primary slot chosen. The start button
    // shows unless the armory leads back into the level running on the
    // in-game screen: coming back from a details popup mid-level keeps it hidden.
    void OnShow() override;
    void OnHide() override;
    virtual void ShowBtnStart(bool isShow);
    // The gun slots follow the stored loadout again.
    void OnSelectGun();
    void OnBtnBackClick();
    void OnBtnStartClick();
    bool OnBack() override { return PressBackButton(btnBack); }
    void OnbtnPrimaryClick();
    void OnbtnSecondaryClick();
    void OnbtnMeleeClick();
    // The primary slot at once: no fade, no sound.
    void SelectPrimary();

  private:
    enum class Slot { Primary, Secondary, Melee };
    void SwitchSlot(Slot slot, float fadeOut, bool animate);
    void BindSlot(WpSelectItem* item, void (PopupArmory::*handler)());

    // The pending list switch; a newer switch replaces it.
    TweenHandle switchTween_;
    bool slotsBound_ = false;
};

}  // namespace ll
