/*
 * Builds the widget trees of the won, lost, revive, gift and ability popups. BuildEndPopups
 * creates a view component through AddView and hands it to the matching builder, which lays the
 * widgets out under the view's node and stores the ones the popup works with in its public fields.
 * Nothing here reacts to input: the popups' OnInit binds the stored buttons once only, so the
 * fields have to be filled before it first runs.
 */
#include <string>

#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

// The panel stands right of centre while the rectangle ad takes the left,
// in the middle otherwise, and slides in from further right.
void BuildWin(UiBuilder& b, PopupWin* p) {
    const Vec2 size{780, 840};
    Node* panel = b.Card(p->GetNode(), size, {500, 0});
    p->panel = panel;
    p->tmpLevel = b.Label(panel, "TmpLevel", "Level 1", 84, true, CENTER, {720, 100}, {0, 330});
    b.Label(panel, "Caption", "COMPLETED", 44, true, CENTER, {720, 60}, {0, 258}, TextAlign::Center, READY);

    // Set before the loop below, which reads both names for its icons.
    p->spriteOn = "screens_star";
    p->spriteOff = "screens_star_off";
    // The middle star is larger, 230 against 170, and sits 40 higher; the outer two mirror each
    // other in x and in tilt.
    struct StarAt {
        Vec2 pos;
        float side, tilt;
    } stars[] = {{{-215, 60}, 170, 12}, {{0, 100}, 230, 0}, {{215, 60}, 170, -12}};
    for (const StarAt& at : stars) {
        Node* slot = b.Rect("Star", panel, CENTER, {at.side, at.side}, at.pos);
        slot->SetLocalRotation(at.tilt);
        // The unlit star keeps its full size while PopupWin::OnShow shrinks the lit one to
        // nothing, so an empty place is seen until the lit star grows over it. Only the lit one
        // goes into starList, as everything in that list is animated.
        b.Icon(slot, p->spriteOff, {at.side, at.side});
        Image* star = b.Icon(slot, p->spriteOn, {at.side, at.side});
        p->starList.push_back(star);
    }

    p->btnNext =
        b.WideBtn("BtnNext", panel, CENTER, {560, 150}, {0, -140}, "hud_arrow_right", "NEXT", ACCENT);
    p->btnReplay =
        b.WideBtn("BtnReplay", panel, CENTER, {330, 124}, {-180, -310}, "hud_reload", "REPLAY", PANEL);
    // SetActiveReplay looks this group up on the button's node; without it the button would still
    // be disabled but keep its full opacity.
    p->btnReplay->node().AddComponent<CanvasGroup>();  // fades while replay is not offered
    p->btnLevel =
        b.WideBtn("BtnLevel", panel, CENTER, {330, 124}, {180, -310}, "screens_levels", "LEVELS", PANEL);
}

void BuildLose(UiBuilder& b, PopupLose* p) {
    const Vec2 size{780, 700};
    // The x is just a starting value: PopupLose::OnShow has the panel placed afresh at each
    // showing.
    Node* panel = b.Card(p->GetNode(), size, {PopupLose::PANEL_BESIDE_AD, 0}, Color(0.12f, 0, 0, 0.6f));
    p->panel = panel;
    b.Label(panel, "Title", "YOU DIED", 96, true, CENTER, {720, 110}, {0, 240}, TextAlign::Center, DANGER);
    b.Label(panel, "Caption", "The horde got through.", 40, false, CENTER, {720, 60}, {0, 160},
            TextAlign::Center, Color(1, 1, 1, 0.8f));
    p->btnReplay =
        b.WideBtn("BtnReplay", panel, CENTER, {560, 150}, {0, -10}, "hud_reload", "TRY AGAIN", ACCENT);
    p->btnLevel =
        b.WideBtn("BtnLevel", panel, CENTER, {330, 124}, {-180, -190}, "screens_levels", "LEVELS", PANEL);
    p->btnBack = b.WideBtn("BtnBack", panel, CENTER, {330, 124}, {180, -190}, "hud_home", "HOME", PANEL);
}

void BuildRevive(UiBuilder& b, PopupRevive* p) {
    const Vec2 size{760, 760};
    Node* card = b.Card(p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "REVIVE?", 84, true, CENTER, {700, 100}, {0, 300}, TextAlign::Center, ACCENT);
    // Two round panels make the ring. A corner radius of half the side turns a square into a disc,
    // 130 for 260 and 118 for 236, so a new size needs a new radius. The smaller face leaves a rim
    // of (260 - 236) / 2 = 12.
    Node* ring = b.Rect("Count", card, CENTER, {260, 260}, {0, 90});
    b.Panel(ring, Color(1, 1, 1, 0.22f), 130);
    b.Panel(b.Rect("Face", ring, CENTER, {236, 236}, {}), Color(0.45f, 0.05f, 0.05f, 1), 118);
    // The text matches PopupRevive::DELAY_TIME, but OnShow writes the real starting value over it.
    p->tmpCount = b.Label(ring, "TmpCount", "10", 150, true, CENTER, {236, 180}, {0, 4});
    p->btnRevive =
        b.WideBtn("BtnRevive", card, CENTER, {560, 150}, {0, -150}, "screens_video", "REVIVE", READY);
    Button* giveUp =
        b.WideBtn("BtnGiveUp", card, CENTER, {400, 110}, {0, -300}, "screens_close", "GIVE UP", PANEL);
    p->btnGiveUp = giveUp;
    // The same button is kept twice: btnGiveUp takes the click, while btnClose is the node that
    // OnShow shrinks and grows back after the delay.
    p->btnClose = giveUp->GetNode();
}

void BuildGift(UiBuilder& b, PopupGift* p) {
    const Vec2 size{780, 800};
    Node* card = b.Card(p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "GIFT BOX", 80, true, CENTER, {700, 100}, {0, 320}, TextAlign::Center, READY);
    // The icon hangs under a node of its own, and that node is what PopupGift::Swing turns.
    Node* heart = b.Rect("Heart", card, CENTER, {280, 280}, {0, 70});
    b.Icon(heart, "hud_heart", {280, 280}, {}, DANGER);
    p->rectHeart = heart;
    // The particles rise from the middle of the heart; each starts where the first is placed.
    for (int i = 0; i < 8; ++i) {
        Node* n = b.Rect("Heal", card, CENTER, {46, 46}, {0, 20});
        b.Icon(n, "hud_heal", {46, 46}, {}, READY);
        // Zero scale keeps the particle unseen until ZoomOut grows it. The order in healList is
        // the order in which Particles starts them.
        n->SetLocalScale({0, 0});
        p->healList.push_back(n);
    }
    b.Label(card, "Caption", "+50% HEALTH", 52, true, CENTER, {700, 70}, {0, -140});
    p->btnClaim = b.WideBtn("BtnClaim", card, CENTER, {560, 150}, {0, -270}, "screens_video", "CLAIM", READY);
    p->btnClose = b.CloseBtn(card, size);
}

void BuildAbility(UiBuilder& b, PopupAbility* p) {
    const Vec2 size{760, 680};
    Node* card = b.Card(p->GetNode(), size, {0, 0});
    b.Label(card, "Title", "NEW ABILITY", 72, true, CENTER, {700, 90}, {0, 270}, TextAlign::Center, ACCENT);
    Node* icon = b.Rect("ImgIcon", card, CENTER, {200, 200}, {0, 110});
    p->imgIcon = icon->AddComponent<Image>();
    p->imgIcon->preserveAspect = true;
    p->imgIcon->raycastTarget = false;
    // Shown until SetAbility puts in the icon of the ability on offer; the empty text below is
    // filled by the same call.
    p->imgIcon->SetSprite("hud_rocket");
    Text* desc = b.Label(card, "TmpDescrip", "", 40, false, CENTER, {640, 130}, {0, -60});
    desc->wrap = true;
    p->tmpDescrip = desc;
    p->btnClaim = b.WideBtn("BtnClaim", card, CENTER, {520, 140}, {0, -230}, "hud_play", "CLAIM", READY);
    p->btnClose = b.CloseBtn(card, size);
}

}  // namespace

void BuildEndPopups(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    BuildWin(b, AddView<PopupWin>(scene, canvas, "PopupWin", ui));
    BuildLose(b, AddView<PopupLose>(scene, canvas, "PopupLose", ui));
    BuildRevive(b, AddView<PopupRevive>(scene, canvas, "PopupRevive", ui));
    BuildGift(b, AddView<PopupGift>(scene, canvas, "PopupGift", ui));
    BuildAbility(b, AddView<PopupAbility>(scene, canvas, "PopupAbility", ui));
}

}  // namespace ll
