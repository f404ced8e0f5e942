#pragma once
// The details popups opened from an armory cell's info button: the weapon's
// figures as white labels with orange values.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/UIManager.h"

namespace ll {

// The details panel is authored for 16:9; on a wider screen it shrinks by
// height x 16/9 / width so it keeps its margins. It never grows: the canvas
// keeps a 16:9 picture, so a narrower window has no room for a larger panel.
float InfoPanelScale(int screenWidth, int screenHeight);

// The texts of the details lines.
namespace ArmoryText {
std::string FiringMode(const std::string& mode);
std::string Damage(int damage);
std::string Damage(float damage);
std::string Rate(float rate);
std::string MagazineSize(int size);
std::string Recoil(float recoil);
std::string ReloadRate(float rate);
std::string StoppingPower(float power);
std::string KnockBackPower(float power);
std::string Decapitation(float chance);
// A melee weapon swings, it does not fire: its rate reads as swings a second.
std::string SwingSpeed(float rate);
std::string Reach(const std::string& range);
std::string UnlockAt(int level);
}  // namespace ArmoryText

// What both details popups have: the weapon's icon, name, damage and rate, a
// panel that keeps its margins on wide screens, and the way back to the armory.
class WeaponInfoPopup : public PopupBase {
  public:
    Image* imgIcon = nullptr;
    Text* tmpName = nullptr;
    Text* tmpDame = nullptr;
    Text* tmpRate = nullptr;
    UIRect* rectPanel = nullptr;
    Button* btnBack = nullptr;

    void OnInit() override;
    bool OnBack() override { return PressBackButton(btnBack); }

  protected:
    // Hides this popup and shows the armory again.
    void BackToArmory();
};

class PopupGunInfo : public WeaponInfoPopup {
  public:
    Text* tmpDiscription = nullptr;
    Text* tmpFiringMode = nullptr;
    Text* tmpMagazineSize = nullptr;
    Text* tmpRecoil = nullptr;
    Text* tmpReloadRate = nullptr;
    Text* tmpStoppingPower = nullptr;

    void SetInfo(const GunInfoConfig& config);
    void OnBtnBackClick();
};

class PopupMeleeInfo : public WeaponInfoPopup {
  public:
    Text* tmpDiscription = nullptr;
    Text* tmpRange = nullptr;
    Text* tmpKnockBackPower = nullptr;
    Text* tmpDecapitation = nullptr;

    void SetInfo(const MeleeInfoConfig& config);
    void OnBtnBackClick();
};

}  // namespace ll
