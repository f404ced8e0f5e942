#include "engine/ui/ScrollList.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

inline constexpr Vec2 LEFT{0, 0.5f};
const Color ARMORY_BACKDROP{0.05f, 0.045f, 0.055f, 0.96f};
const Color CAPTION{1, 1, 1, 0.72f};
const Color BAR_BACK{1, 1, 1, 0.12f};

// The cell rows: full width of the list viewport.
constexpr float LIST_WIDTH = 1200;
constexpr float CELL_HEIGHT = 160;
// Icons are sized by the weapon data (edge 150 to 250); these fit them to the rows.
constexpr float CELL_ICON_SCALE = 0.8f;
constexpr float SLOT_ICON_SCALE = 0.85f;
// Melee icons are slim: they may take the full length.
constexpr float MELEE_ICON_SCALE = 1.05f;
// Melee icons stand upright; lying down they read like the guns in a row.
constexpr float MELEE_ICON_TURN = -90;

// A button with its icon on the left and a large label filling the rest.
Button* WideBtn(UiBuilder& b, const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                const std::string& icon, const char* label, Color iconColor) {
    Button* btn = b.Btn(name, parent, anchor, size, pos, icon, nullptr, iconColor);
    float iconSide = size.y * 0.45f;
    if (auto* r = btn->node().Find("Icon")->GetComponent<UIRect>()) {
        r->sizeDelta = {iconSide, iconSide};
        r->SetAnchoredPosition({-size.x * 0.5f + size.y * 0.5f, 0});
    }
    float left = -size.x * 0.5f + size.y * 0.85f, right = size.x * 0.5f - size.y * 0.15f;
    b.Label(btn->GetNode(), "Label", label, size.y * 0.3f, true, CENTER, {right - left, size.y * 0.6f},
            {(left + right) * 0.5f, 0});
    return btn;
}

// A square weapon icon under a holder that scales (and for melee, turns) it.
Image* WeaponIcon(UiBuilder& b, Node* parent, Vec2 anchor, Vec2 pos, float scale, float turn) {
    Node* holder = b.Rect("IconHolder", parent, anchor, {10, 10}, pos);
    holder->SetLocalScale({scale, scale});
    holder->SetLocalRotation(turn);
    Image* icon = b.Icon(holder, "", {200, 200});
    return icon;
}

// One labelled stat bar, left edge at `x`: icon, caption, and the fill.
Image* StatBar(UiBuilder& b, Node* cell, float x, float y, const std::string& icon, const char* caption) {
    // The caption has room for its smallest readable size (a small window
    // draws it larger than the layout's 19 units); the bar takes the rest.
    Node* stat = b.Rect("Stat", cell, LEFT, {310, 34}, {x, y}, {0, 0.5f});
    b.Icon(stat, icon, {28, 28}, {-141, 0}, CAPTION);
    b.Label(stat, "Caption", caption, 19, true, CENTER, {214, 30}, {-17, 0}, TextAlign::Left, CAPTION);
    Node* back = b.Rect("Bar", stat, CENTER, {58, 14}, {126, 0});
    b.Panel(back, BAR_BACK, 5);
    Image* fill = b.Panel(b.Stretch("Fill", back), ACCENT, 0);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    return fill;
}

// The parts both kinds of cell have. Stats go in between (AddStats) so the
// lock overlay covers them and the select button, while the info button
// stays on top and pressable.
template <typename Cell>
Cell* CellFrame(UiBuilder& b, Node* parent, const char* name, bool melee) {
    Node* n = b.Rect(name, parent, TOP, {LIST_WIDTH, CELL_HEIGHT}, {}, {0.5f, 1});
    auto* cell = n->AddComponent<Cell>();
    cell->spriteNormal = "armory_cell_normal";
    cell->spriteSelect = "armory_cell_select";
    cell->imgFrame = n->AddComponent<Image>();
    cell->imgFrame->SetSprite(cell->spriteNormal);

    cell->imgIcon = melee ? WeaponIcon(b, n, LEFT, {150, 0}, MELEE_ICON_SCALE, MELEE_ICON_TURN)
                          : WeaponIcon(b, n, LEFT, {150, 0}, CELL_ICON_SCALE, 0);
    Node* badge = b.Rect("New", n, TOP_LEFT, {100, 72}, {56, -30});
    cell->imgNew = badge->AddComponent<Image>();
    cell->imgNew->SetSprite("armory_new");
    cell->imgNew->preserveAspect = true;
    cell->imgNew->raycastTarget = false;
    b.Label(badge, "Label", "NEW", 24, true, CENTER, {100, 40}, {0, 1});
    badge->SetLocalRotation(12);

    cell->tmpName = b.Label(n, "TmpName", "", 38, true, LEFT, {420, 50}, {500, 44}, TextAlign::Left);

    // Wide enough for the word at its smallest readable size.
    Node* use = b.Rect("InUse", n, LEFT, {200, 40}, {820, 44});
    cell->imgUse = b.Panel(use, READY, 20);
    cell->tmpUse = b.Label(use, "Label", "EQUIPPED", 22, true, CENTER, {200, 36}, {}, TextAlign::Center,
                           Color(0.05f, 0.1f, 0.05f, 1));
    return cell;
}

template <typename Cell>
void CellButtons(UiBuilder& b, Cell* cell) {
    Node* n = cell->GetNode();
    cell->btnSelect = b.Btn("BtnSelect", n, LEFT, {150, 110}, {1120, 0}, "armory_equip", "EQUIP", READY);

    Node* lock = b.Stretch("Lock", n);
    b.Panel(lock, Color(0, 0, 0, 0.58f), 20, true);
    b.Icon(lock, "armory_lock", {64, 64}, {1120 - LIST_WIDTH * 0.5f, 0});
    cell->objLock = lock;
    // On a plate over the covered stats: beside the name it would meet a long
    // name on a small window.
    Node* plate = b.Rect("UnlockPlate", lock, LEFT, {560, 56}, {600, -25});
    b.Panel(plate, Color(0, 0, 0, 0.8f), 16);
    cell->tmpUnlock =
        b.Label(plate, "TmpUnlock", "", 32, true, CENTER, {540, 44}, {}, TextAlign::Center, ACCENT);
    lock->SetActive(false);

    cell->btnInfo = b.Btn("BtnInfo", n, LEFT, {104, 110}, {982, 0}, "armory_info", "INFO");
}

Node* BuildGunCell(Scene& scene, Node* parent) {
    UiBuilder b{scene};
    auto* cell = CellFrame<ItemSelectGun>(b, parent, "ItemSelectGun", false);
    Node* n = cell->GetNode();
    cell->sliderDamage = StatBar(b, n, 290, -4, "armory_stat_damage", "DAMAGE");
    cell->sliderSpeed = StatBar(b, n, 610, -4, "armory_stat_rate", "FIRE RATE");
    cell->sliderReload = StatBar(b, n, 290, -46, "hud_reload", "RELOAD");
    cell->sliderBullet = StatBar(b, n, 610, -46, "hud_bullet", "MAGAZINE");
    CellButtons(b, cell);
    return n;
}

Node* BuildMeleeCell(Scene& scene, Node* parent) {
    UiBuilder b{scene};
    auto* cell = CellFrame<ItemSelectMelee>(b, parent, "ItemSelectMelee", true);
    Node* n = cell->GetNode();
    cell->sliderDamage = StatBar(b, n, 290, -4, "armory_stat_damage", "DAMAGE");
    cell->sliderSpeed = StatBar(b, n, 610, -4, "armory_stat_rate", "SPEED");
    cell->sliderKnockBack = StatBar(b, n, 290, -46, "armory_stat_knockback", "KNOCKBACK");
    CellButtons(b, cell);
    return n;
}

WpSelectItem* SlotButton(UiBuilder& b, Node* parent, const char* name, const char* caption, float x,
                         bool isMelee) {
    // Below the banner ad, which stands over the middle slot's top otherwise.
    Node* n = b.Rect(name, parent, TOP, {400, 164}, {x, -66}, {0.5f, 1});
    auto* item = n->AddComponent<WpSelectItem>();
    item->isMelee = isMelee;
    item->spriteNormal = "armory_slot_normal";
    item->spriteSelect = "armory_slot_select";
    item->imgFrame = n->AddComponent<Image>();
    item->imgFrame->SetSprite(item->spriteNormal);
    b.Label(n, "Caption", caption, 26, true, CENTER, {380, 34}, {0, 58}, TextAlign::Center, CAPTION);
    item->imgIcon = isMelee ? WeaponIcon(b, n, CENTER, {0, -16}, MELEE_ICON_SCALE, MELEE_ICON_TURN)
                            : WeaponIcon(b, n, CENTER, {0, -16}, SLOT_ICON_SCALE, 0);
    Text* empty = b.Label(n, "Empty", "EMPTY", 32, true, CENTER, {380, 60}, {0, -16}, TextAlign::Center,
                          Color(1, 1, 1, 0.4f));
    item->objNotSelectWp = empty->GetNode();
    auto* btn = n->AddComponent<Button>();
    btn->targetGraphic = item->imgFrame;
    // The chosen slot cannot be pressed again, and shows so by its frame, not by dimming.
    btn->disabledColor = Color::White();
    item->btnClick = btn;
    AddNotiBadge(b, n, isMelee);
    return item;
}

// A list in its own fading group, filling the list panel.
template <typename List>
List* ListGroup(UiBuilder& b, Node* panel, const char* name, CanvasGroup*& group,
                Node* (*cell)(Scene&, Node*)) {
    Node* g = b.Stretch(name, panel);
    group = g->AddComponent<CanvasGroup>();
    Node* view = b.Rect("ScrollList", g, CENTER, {LIST_WIDTH, 750}, {});
    auto* scroll = view->AddComponent<ScrollList>();
    scroll->cellHeight = CELL_HEIGHT;
    scroll->spacing = 14;
    scroll->paddingTop = 6;
    scroll->paddingBottom = 6;
    auto* list = g->AddComponent<List>();
    list->scrollRect = scroll;
    list->content = view;
    list->cellTemplate = cell;
    return list;
}

// The second-gun lesson over everything else in the armory: a dim that takes
// every touch and a line of instruction low on the list, clear of the slot row
// and the top cells whose buttons it lifts.
Select2rdWpTut* SecondGunLesson(UiBuilder& b, Node* root, PopupArmory* a) {
    Node* n = b.Stretch("Select2rdWpTut", root);
    auto* tut = n->AddComponent<Select2rdWpTut>();
    Node* cover = b.Stretch("Cover", n);
    b.Panel(cover, PANEL, 0, true);
    Node* plate = b.Rect("Hint", cover, {0.5f, 0}, {760, 120}, {0, 250});
    b.Panel(plate, CARD, 30);
    b.Panel(b.Rect("Accent", plate, LEFT, {12, 80}, {22, 0}), ACCENT, 6);
    b.Label(plate, "Text", "Equip a second gun", 52, true, CENTER, {700, 80}, {10, 0});
    cover->SetActive(false);
    tut->objCover = cover;
    tut->selectItem = a->secondaryItem;
    if (a->selectGun) {
        tut->content = a->selectGun->content;
        tut->scrollRect = a->selectGun->scrollRect;
    }
    return tut;
}

PopupArmory* BuildArmory(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    auto* a = AddView<PopupArmory>(scene, canvas, "PopupArmory", ui);
    Node* root = a->GetNode();
    b.Panel(b.Stretch("Backdrop", root), ARMORY_BACKDROP, 0, true);

    a->primaryItem = SlotButton(b, root, "SlotPrimary", "PRIMARY", -420, false);
    a->secondaryItem = SlotButton(b, root, "SlotSecondary", "SECONDARY", 0, false);
    a->meleeItem = SlotButton(b, root, "SlotMelee", "MELEE", 420, true);

    Node* panel = b.Rect("ListPanel", root, {0.5f, 0}, {1240, 790}, {0, 40}, {0.5f, 0});
    b.Panel(panel, PANEL, 28);
    a->selectGun = ListGroup<SelectGun>(b, panel, "GunGroup", a->gunGroup, &BuildGunCell);
    a->selectMelee = ListGroup<SelectMelee>(b, panel, "MeleeGroup", a->meleeGroup, &BuildMeleeCell);
    a->selectMelee->selectItem = a->meleeItem;

    a->btnBack = WideBtn(b, "BtnBack", root, TOP_LEFT, {250, 116}, {155, -88}, "hud_arrow_left", "BACK",
                         Color::White());
    a->btnBack->onClick.AddListener([a] { a->OnBtnBackClick(); });
    a->btnStartButton =
        WideBtn(b, "BtnStart", root, BOTTOM_RIGHT, {300, 130}, {-175, 105}, "hud_play", "START", READY);
    a->btnStart = a->btnStartButton->GetNode();
    a->btnStartButton->onClick.AddListener([a] { a->OnBtnStartClick(); });
    a->select2rdWpTut = SecondGunLesson(b, root, a);
    return a;
}

// The details panel: icon on the left, name and figures on the right. Fills
// the popup's panel, icon and name; returns the panel for the figures.
Node* InfoFrame(UiBuilder& b, WeaponInfoPopup* popup) {
    Node* root = popup->GetNode();
    b.Panel(b.Stretch("Backdrop", root), Color(0, 0, 0, 0.75f), 0, true);
    Node* panel = b.Rect("Panel", root, CENTER, {1400, 800}, {});
    b.Panel(panel, Color(0.07f, 0.065f, 0.075f, 0.97f), 32, true);
    b.Panel(b.Rect("Accent", panel, TOP, {1320, 8}, {0, -18}, {0.5f, 1}), ACCENT, 4);
    Node* iconArea = b.Rect("IconArea", panel, LEFT, {520, 600}, {300, 0});
    b.Panel(iconArea, Color(1, 1, 1, 0.05f), 24);
    popup->imgIcon = WeaponIcon(b, iconArea, CENTER, {}, 0.95f, 0);
    popup->rectPanel = panel->GetComponent<UIRect>();
    popup->tmpName =
        b.Label(panel, "TmpName", "", 60, true, TOP_LEFT, {760, 80}, {990, -90}, TextAlign::Left);
    return panel;
}

// The figures, one line each from y down.
void InfoLines(UiBuilder& b, Node* panel, std::initializer_list<Text**> lines, float y, float step,
               float size) {
    for (Text** line : lines) {
        *line = b.Label(panel, "Line", "", size, false, TOP_LEFT, {760, 50}, {990, y}, TextAlign::Left);
        y -= step;
    }
}

template <typename P>
void InfoBack(UiBuilder& b, Node* panel, P* popup) {
    popup->btnBack = WideBtn(b, "BtnBack", panel, BOTTOM_RIGHT, {240, 100}, {-150, 80}, "hud_arrow_left",
                             "BACK", Color::White());
    popup->btnBack->onClick.AddListener([popup] { popup->OnBtnBackClick(); });
}

void BuildGunInfo(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    auto* p = AddView<PopupGunInfo>(scene, canvas, "PopupGunInfo", ui);
    Node* panel = InfoFrame(b, p);
    p->tmpDiscription = b.Label(panel, "TmpDiscription", "", 28, false, TOP_LEFT, {760, 90}, {990, -175},
                                TextAlign::Left, Color(1, 1, 1, 0.8f));
    p->tmpDiscription->wrap = true;
    p->tmpDiscription->valign = TextVAlign::Top;
    InfoLines(b, panel,
              {&p->tmpFiringMode, &p->tmpDame, &p->tmpRate, &p->tmpMagazineSize, &p->tmpRecoil,
               &p->tmpReloadRate, &p->tmpStoppingPower},
              -265, 56, 34);
    InfoBack(b, panel, p);
}

void BuildMeleeInfo(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    auto* p = AddView<PopupMeleeInfo>(scene, canvas, "PopupMeleeInfo", ui);
    Node* panel = InfoFrame(b, p);
    p->tmpDiscription = b.Label(panel, "TmpDiscription", "", 28, false, TOP_LEFT, {760, 90}, {990, -175},
                                TextAlign::Left, Color(1, 1, 1, 0.8f));
    p->tmpDiscription->wrap = true;
    p->tmpDiscription->valign = TextVAlign::Top;
    InfoLines(b, panel, {&p->tmpDame, &p->tmpRate, &p->tmpRange, &p->tmpKnockBackPower, &p->tmpDecapitation},
              -265, 60, 36);
    InfoBack(b, panel, p);
}

}  // namespace

void BuildArmoryViews(Scene& scene, Node* canvas, UIManager* ui) {
    BuildArmory(scene, canvas, ui);
    BuildGunInfo(scene, canvas, ui);
    BuildMeleeInfo(scene, canvas, ui);
}

}  // namespace ll
