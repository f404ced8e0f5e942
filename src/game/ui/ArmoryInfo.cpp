/*
 * Fills and sizes the weapon detail popups for guns and melee weapons. SetInfo copies one config
 * record into the widgets, passing the stats through the ArmoryText builders, which share one
 * label and value format. The widget helpers skip null pointers, so a layout may leave out an
 * image, text or panel. Closing either popup ends in BackToArmory; the gun popup goes through an
 * ad request first.
 */
#include "game/ui/ArmoryInfo.h"

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "game/ads/AdsManager.h"
#include "game/ui/ArmoryShared.h"
#include "game/ui/PopupArmory.h"

namespace ll {

using namespace armory;

namespace {

constexpr float REFERENCE_ASPECT = 1.7777778f;

// A white label followed by two spaces and the orange value.
std::string Line(const char* label, const std::string& value) {
    // Neither colour tag is closed, so the orange runs to the end of the string; suffixes such as
    // % are joined to the value beforehand to share it.
    return Format("<color=white>{}:  <color=#F06A0D>{}", label, value);
}

// Floats read as the shortest text that gives them back: 8.3, 25, 0.9.
std::string Figure(float v) {
    return Format("{}", v);
}

void ScalePanel(UIRect* panel) {
    if (!panel) return;
    const Viewport& v = Input::viewport();
    float s = InfoPanelScale(v.windowW, v.windowH);
    panel->node().SetLocalScale({s, s});
}

// An unknown type keeps whatever sprite the image already had, yet the square size is still
// applied.
void SetIcon(Image* img, WeaponType type, float size) {
    if (!img) return;
    if (const WeaponConfig* w = WeaponRecord(type)) img->SetSprite(w->icon);
    if (auto* r = img->node().GetComponent<UIRect>()) r->sizeDelta = {size, size};
}

void SetText(Text* t, std::string s) {
    if (t) t->SetText(std::move(s));
}

}  // namespace

// Shrinks the panel only on screens wider than the reference aspect, and never enlarges it. At
// 2400x1080 the result is 1920 / 2400 = 0.8; at 1440x1080 the ratio is about 1.33 and is capped to
// 1. Non-positive sizes return 1, which also avoids dividing by zero.
float InfoPanelScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    float s = static_cast<float>(screenHeight) * REFERENCE_ASPECT / static_cast<float>(screenWidth);
    return s < 1 ? s : 1;
}

namespace ArmoryText {
std::string FiringMode(const std::string& mode) {
    return Line("Firing Mode", mode);
}
std::string Damage(int damage) {
    return Line("Damage", std::to_string(damage));
}
std::string Damage(float damage) {
    return Line("Damage", Figure(damage));
}
std::string Rate(float rate) {
    return Line("Rate of fire", Figure(rate));
}
std::string MagazineSize(int size) {
    return Line("Magazine Size", std::to_string(size));
}
std::string Recoil(float recoil) {
    return Line("Recoil", Figure(recoil));
}
std::string ReloadRate(float rate) {
    return Line("Rate of reload", Figure(rate));
}
std::string StoppingPower(float power) {
    return Line("Stopping Power", Figure(power));
}
std::string KnockBackPower(float power) {
    return Line("Knockback Power", Figure(power));
}
std::string Decapitation(float chance) {
    // Takes a fraction and drops any part of a percent: 0.255 shows as 25%.
    return Line("Decapitation", std::to_string(static_cast<int>(chance * 100.0f)) + "%");
}
std::string SwingSpeed(float rate) {
    return Line("Swing speed", Figure(rate) + "/s");
}
std::string Reach(const std::string& range) {
    return Line("Reach", range);
}
std::string UnlockAt(int level) {
    return Format("Unlock at level {0}", level);
}
}  // namespace ArmoryText

void WeaponInfoPopup::OnInit() {
    PopupBase::OnInit();
    ScalePanel(rectPanel);
}

void WeaponInfoPopup::BackToArmory() {
    OnHide();
    if (auto* ui = Existing<UIManager>()) ui->ShowPopup<PopupArmory>();
}

void PopupGunInfo::SetInfo(const GunInfoConfig& c) {
    SetIcon(imgIcon, c.type, 2 * c.size);
    SetText(tmpName, c.wpName);
    SetText(tmpDiscription, c.discription);
    SetText(tmpFiringMode, ArmoryText::FiringMode(c.firingMode));
    SetText(tmpDame, ArmoryText::Damage(c.damage));
    SetText(tmpRate, ArmoryText::Rate(c.rate));
    SetText(tmpMagazineSize, ArmoryText::MagazineSize(c.magazineSize));
    SetText(tmpRecoil, ArmoryText::Recoil(c.reCoil));
    SetText(tmpReloadRate, ArmoryText::ReloadRate(c.reloadRate));
    SetText(tmpStoppingPower, ArmoryText::StoppingPower(c.stoppingPower));
}

void PopupGunInfo::OnBtnBackClick() {
    Click();
    // The return to the armory runs only from the callback, so this popup must still exist when
    // that fires.
    AdsManager::instance().ShowAdUnit([this] { BackToArmory(); }, "close_infor");
}

void PopupMeleeInfo::SetInfo(const MeleeInfoConfig& c) {
    const WeaponConfig* w = WeaponRecord(c.type);
    // Melee configs supply no icon size here, so it comes from the weapon record; without a record
    // the icon gets size 0.
    SetIcon(imgIcon, c.type, 2.0f * static_cast<float>(w ? w->uiSize : 0));
    SetText(tmpName, c.wpName);
    SetText(tmpDiscription, c.discription);
    SetText(tmpDame, ArmoryText::Damage(c.damage));
    SetText(tmpRate, ArmoryText::SwingSpeed(c.rate));
    SetText(tmpRange, ArmoryText::Reach(c.range));
    SetText(tmpKnockBackPower, ArmoryText::KnockBackPower(c.knockBackPower));
    SetText(tmpDecapitation, ArmoryText::Decapitation(c.decapitation));
}

void PopupMeleeInfo::OnBtnBackClick() {
    BackToArmory();
    Click();
}

}  // namespace ll
