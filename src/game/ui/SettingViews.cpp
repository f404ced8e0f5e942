#include "game/ui/PopupSetting.h"
#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

constexpr Vec2 CARD_SIZE{860, 700};
constexpr Vec2 ROW_SIZE{700, 150};
constexpr Vec2 SWITCH_SIZE{180, 96};

// A row that flips its switch wherever it is pressed: the icon and the name
// at the left, the switch image at the right.
Button* SwitchRow(UiBuilder& b, Node* card, const char* name, float y, const char* icon, const char* label,
                  Image*& switchImage) {
    Node* row = b.Rect(name, card, CENTER, ROW_SIZE, {0, y});
    Image* face = b.Panel(row, Color(1, 1, 1, 0.07f), 24, true);
    b.Icon(row, icon, {84, 84}, {-ROW_SIZE.x / 2 + 80, 0});
    b.Label(row, "Label", label, 48, true, CENTER, {320, 70}, {-40, 0}, TextAlign::Left);
    Node* sw = b.Rect("ImgSwitch", row, CENTER, SWITCH_SIZE, {ROW_SIZE.x / 2 - 30 - SWITCH_SIZE.x / 2, 0});
    switchImage = sw->AddComponent<Image>();
    switchImage->preserveAspect = true;
    switchImage->raycastTarget = false;
    auto* btn = row->AddComponent<Button>();
    btn->targetGraphic = face;
    return btn;
}

void BuildSetting(UiBuilder& b, PopupSetting* p) {
    p->musicOn = "hud_toggle_on";
    p->musicOff = "hud_toggle_off";
    p->viBrateOn = "hud_toggle_on";
    p->viBrateOff = "hud_toggle_off";

    Node* card = b.Card(p->GetNode(), CARD_SIZE, {0, 0});
    // Solid: the popup also opens over the pause panel, whose card and
    // buttons would show through a translucent one.
    if (auto* face = card->GetComponent<Image>()) face->color.a = 1;
    b.Label(card, "Title", "SETTINGS", 80, true, CENTER, {700, 100}, {0, 270}, TextAlign::Center, ACCENT);
    p->btnMusic = SwitchRow(b, card, "BtnMusic", 110, "hud_music", "MUSIC", p->imgMusic);
    p->btnVibrate = SwitchRow(b, card, "BtnVibrate", -60, "hud_vibrate", "VIBRATION", p->imgVibrate);
    p->btnRateUs =
        b.WideBtn("BtnRateUs", card, CENTER, {520, 140}, {0, -240}, "screens_star", "RATE US", ACCENT);
    p->btnClose = b.CloseBtn(card, CARD_SIZE);
}

}  // namespace

void BuildSettingViews(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    BuildSetting(b, AddView<PopupSetting>(scene, canvas, "PopupSetting", ui));
}

}  // namespace ll
