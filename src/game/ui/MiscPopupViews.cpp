#include <string>

#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

const Color CARD{0.05f, 0.05f, 0.06f, 0.92f};
const Color DIM{0, 0, 0, 0.6f};

// A wide rounded button: the icon at the left end, a big label beside it and
// the face in the button's own colour.
Button* WideBtn(UiBuilder& b, const char* name, Node* parent, Vec2 size, Vec2 pos, const std::string& icon,
                const char* label, Color face) {
    Button* btn = b.Btn(name, parent, CENTER, size, pos, icon, nullptr);
    if (Node* f = btn->node().Find("Face")) f->GetComponent<Image>()->color = face;
    if (Node* i = btn->node().Find("Icon"))
        i->GetComponent<UIRect>()->SetAnchoredPosition({-size.x / 2 + size.y * 0.55f, 0});
    b.Label(btn->GetNode(), "Label", label, size.y * 0.32f, true, CENTER, {size.x - size.y, size.y * 0.6f},
            {size.y * 0.4f, 0});
    return btn;
}

// A full-screen dim that takes every touch, and a card on it.
Node* Card(UiBuilder& b, Node* root, Vec2 size, Vec2 pos) {
    b.Panel(b.Stretch("Dim", root), DIM, 0, true);
    Node* card = b.Rect("Panel", root, CENTER, size, pos);
    b.Panel(card, CARD, 36, true);
    return card;
}

Button* CloseBtn(UiBuilder& b, Node* card, Vec2 cardSize) {
    return b.Btn("BtnClose", card, CENTER, {110, 110}, {cardSize.x / 2 - 40, cardSize.y / 2 - 40},
                 "screens_close", nullptr);
}

// The card settles left of centre; the rectangle ad takes the right.
void BuildUnlock(UiBuilder& b, PopupUnlockWp* p) {
    const Vec2 size{780, 760};
    Node* panel = Card(b, p->GetNode(), size, {-500, 0});
    p->panel = panel;
    b.Label(panel, "Title", "NEW WEAPON", 80, true, CENTER, {720, 100}, {0, 290}, TextAlign::Center, ACCENT);
    Node* icon = b.Rect("ImgIcon", panel, CENTER, {300, 300}, {0, 120});
    p->imgIcon = icon->AddComponent<Image>();
    p->imgIcon->preserveAspect = true;
    p->imgIcon->raycastTarget = false;
    p->tmpName = b.Label(panel, "TmpName", "", 56, true, CENTER, {720, 80}, {});
    p->btnEquipe = WideBtn(b, "BtnEquipe", panel, {520, 140}, {0, -270}, "hud_play", "EQUIP", READY);
    p->close = CloseBtn(b, panel, size)->GetNode();
}

void BuildTrial(UiBuilder& b, PopupTestWp* p) {
    const Vec2 size{780, 800};
    Node* card = Card(b, p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "TRY A GUN", 80, true, CENTER, {700, 100}, {0, 320}, TextAlign::Center, ACCENT);
    Node* icon = b.Rect("RectIconRandom", card, CENTER, {300, 300}, {0, 80});
    p->rectIconRandom = icon;
    Node* mystery = b.Rect("ObjIcon", icon, CENTER, {300, 300}, {});
    b.Panel(mystery, Color(1, 1, 1, 0.12f), 40);
    b.Label(mystery, "Mark", "?", 220, true, CENTER, {300, 260}, {});
    mystery->SetActive(false);
    p->objIcon = mystery;
    b.Label(card, "Caption", "A locked gun for one level", 40, false, CENTER, {700, 60}, {0, -130},
            TextAlign::Center, Color(1, 1, 1, 0.8f));
    p->btnTry = WideBtn(b, "BtnTry", card, {560, 150}, {0, -270}, "screens_video", "TRY IT", READY);
    p->btnClose = CloseBtn(b, card, size);
}

}  // namespace

void BuildMiscPopups(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    BuildUnlock(b, AddView<PopupUnlockWp>(scene, canvas, "PopupUnlockWp", ui));
    AddView<RateUs>(scene, canvas, "RateUs", ui);
    BuildTrial(b, AddView<PopupTestWp>(scene, canvas, "PopupTestWp", ui));
}

}  // namespace ll
