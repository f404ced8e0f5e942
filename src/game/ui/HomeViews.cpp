#include <string>

#include "game/ui/UiBuilder.h"
#include "game/ui/Views.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

const Color HOME_BACKDROP{0, 0, 0, 0.45f};
constexpr Vec2 BOTTOM{0.5f, 0};

void BuildHome(UiBuilder& b, ScreenHome* s) {
    Node* root = s->GetNode();
    b.Panel(b.Stretch("Backdrop", root), HOME_BACKDROP, 0, true);

    // The title: the emblem and the name under it.
    Node* title = b.Rect("Title", root, TOP, {700, 382}, {0, -60}, {0.5f, 1});
    b.Icon(title, "screens_title", {700, 382});
    // A dark copy under the name keeps it readable over any map.
    b.Label(root, "TmpTitleShadow", "LAST LANE", 132, true, TOP, {1200, 150}, {6, -538}, TextAlign::Center,
            Color(0.1f, 0.07f, 0.06f, 0.9f));
    b.Label(root, "TmpTitle", "LAST LANE", 132, true, TOP, {1200, 150}, {0, -530}, TextAlign::Center, ACCENT);
    b.Label(root, "TmpTagline", "Hold the road.", 44, false, TOP, {1200, 60}, {0, -620}, TextAlign::Center,
            Color(1, 1, 1, 0.8f));

    // Before the tutorial: play alone, in the middle; afterwards continue and
    // the level list side by side in the same row.
    s->btnPlay = b.WideBtn("BtnPlay", root, BOTTOM, {600, 180}, {0, 200}, "hud_play", "PLAY", ACCENT);
    s->btnCotinute =
        b.WideBtn("BtnCotinute", root, BOTTOM, {600, 180}, {-330, 200}, "hud_play", "CONTINUE", ACCENT);
    s->btnLevel =
        b.WideBtn("BtnLevel", root, BOTTOM, {600, 180}, {330, 200}, "screens_levels", "LEVELS", PANEL);

    // Settings in the top right corner, where the in-game screen has its pause.
    s->btnSetting = b.Btn("BtnSetting", root, TOP_RIGHT, {140, 140}, {-100, -100}, "hud_gear", nullptr);
}

void BuildLevelList(UiBuilder& b, ScreenLevel* s) {
    Node* root = s->GetNode();
    b.Panel(b.Stretch("Backdrop", root), Color(0.03f, 0.03f, 0.05f, 0.82f), 0, true);
    b.Label(root, "Title", "SELECT LEVEL", 80, true, TOP, {1000, 110}, {0, -110});

    s->btnBack = b.Btn("BtnBack", root, TOP_LEFT, {150, 150}, {130, -120}, "hud_home", "HOME");

    // Two rows of five, centred; the page buttons at the sides.
    constexpr int COLUMNS = 5, ROWS = 2;
    constexpr float TILE = 210, STEP_X = 250, STEP_Y = 260, CENTER_Y = -40;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS; ++col) {
            const Vec2 at{(static_cast<float>(col) - (COLUMNS - 1) / 2.0f) * STEP_X,
                          CENTER_Y + (ROWS - 1) / 2.0f * STEP_Y - static_cast<float>(row) * STEP_Y};
            std::string name = "ButtonLevel" + std::to_string(row * COLUMNS + col + 1);
            Node* n = b.Rect(name.c_str(), root, CENTER, {TILE, TILE}, at);
            Image* face = n->AddComponent<Image>();
            face->SetSprite("level_unlock");
            auto* btn = n->AddComponent<Button>();
            btn->targetGraphic = face;
            btn->disabledColor = {0.8f, 0.8f, 0.8f, 1};  // a locked tile stays solid
            auto* lv = n->AddComponent<ButtonLevel>();
            lv->btnClick = btn;
            lv->imgFace = face;
            lv->tmpLevel = b.Label(n, "TmpLevel", "1", 84, true, CENTER, {TILE, 100}, {0, 22});
            lv->spriteLock = "level_lock";
            lv->spriteUnLock = "level_unlock";
            lv->spriteOpen = "level_open";
            lv->spriteCurrent = "level_current";
            lv->Bind();
            s->buttonLevelList.push_back(lv);
        }

    s->btnLeft = b.Btn("BtnLeft", root, CENTER, {160, 160}, {-(COLUMNS / 2.0f) * STEP_X - 140, CENTER_Y},
                       "hud_arrow_left", nullptr);
    s->btnRight = b.Btn("BtnRight", root, CENTER, {160, 160}, {(COLUMNS / 2.0f) * STEP_X + 140, CENTER_Y},
                        "hud_arrow_right", nullptr);
    // The arrows themselves dim at the ends of the list, so the way on reads at a glance.
    for (Button* arrow : {s->btnLeft, s->btnRight}) {
        arrow->targetGraphic = arrow->node().Find("Icon")->GetComponent<Image>();
        arrow->disabledColor = {1, 1, 1, 0.2f};
    }
}

}  // namespace

void BuildHomeViews(Scene& scene, Node* canvas, UIManager* ui) {
    UiBuilder b{scene};
    BuildHome(b, AddView<ScreenHome>(scene, canvas, "ScreenHome", ui));
    BuildLevelList(b, AddView<ScreenLevel>(scene, canvas, "ScreenLevel", ui));
}

}  // namespace ll
