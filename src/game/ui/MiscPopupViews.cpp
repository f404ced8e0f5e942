/*
 * Builds two popup cards, one announcing a new weapon and one offering a locked gun for a level.
 * For each, AddView supplies the view, then a build function fills that view's node and stores the
 * pieces in its fields. The views reach their nodes through these pointers, so a piece left
 * unassigned here is one the view cannot use.
 */
#include <string>

#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

// The card settles right of centre while the rectangle ad takes the left, in
// the middle otherwise.
void BuildUnlock(UiBuilder& b, PopupUnlockWp* p) {
    const Vec2 size{840, 760};
    // Starts at the beside-ad offset; centring it means moving `panel`, which carries every child
    // along.
    Node* panel = b.Card(p->GetNode(), size, {PopupUnlockWp::PANEL_BESIDE_AD, 0});
    p->panel = panel;
    // Clear of the close cross in the corner.
    b.Label(panel, "Title", "NEW WEAPON", 72, true, CENTER, {600, 100}, {0, 290}, TextAlign::Center, ACCENT);
    Node* icon = b.Rect("ImgIcon", panel, CENTER, {300, 300}, {0, 120});
    p->imgIcon = icon->AddComponent<Image>();
    p->imgIcon->preserveAspect = true;
    // The picture must not take touches meant for controls.
    p->imgIcon->raycastTarget = false;
    p->tmpName = b.Label(panel, "TmpName", "", 56, true, CENTER, {720, 80}, {});
    p->btnEquipe = b.WideBtn("BtnEquipe", panel, CENTER, {520, 140}, {0, -270}, "hud_play", "EQUIP", READY);
    // Keeps the close button's node, whereas the trial popup keeps the button itself.
    p->close = b.CloseBtn(panel, size)->GetNode();
}

void BuildTrial(UiBuilder& b, PopupTestWp* p) {
    const Vec2 size{780, 800};
    Node* card = b.Card(p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "TRY A GUN", 80, true, CENTER, {700, 100}, {0, 320}, TextAlign::Center, ACCENT);
    Node* icon = b.Rect("RectIconRandom", card, CENTER, {300, 300}, {0, 80});
    p->rectIconRandom = icon;
    // A child of the icon rectangle, so it moves, scales and hides with it.
    Node* mystery = b.Rect("ObjIcon", icon, CENTER, {300, 300}, {});
    b.Panel(mystery, Color(1, 1, 1, 0.12f), 40);
    b.Label(mystery, "Mark", "?", 220, true, CENTER, {300, 260}, {});
    mystery->SetActive(false);
    p->objIcon = mystery;
    b.Label(card, "Caption", "A locked gun for one level", 40, false, CENTER, {700, 60}, {0, -130},
            TextAlign::Center, Color(1, 1, 1, 0.8f));
    // Spans -345 to -195, leaving 35 units below the caption, whose bottom is at -160.
    p->btnTry = b.WideBtn("BtnTry", card, CENTER, {560, 150}, {0, -270}, "screens_video", "TRY IT", READY);
    p->btnClose = b.CloseBtn(card, size);
}

}  // namespace

void BuildMiscPopups(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    BuildUnlock(b, AddView<PopupUnlockWp>(scene, canvas, "PopupUnlockWp", ui));
    BuildTrial(b, AddView<PopupTestWp>(scene, canvas, "PopupTestWp", ui));
}

}  // namespace ll
