#include "game/ui/InGameHud.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/helper/ComboUi.h"
#include "game/ui/HudPad.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/UiBuilder.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;
using Builder = UiBuilder;

// Desktop keys press the controls as a finger would, so whatever hides,
// covers or switches off a control silences its key too.
void AddKey(ScreenInGame* s, Node* control, Key code, bool atMouse = false) {
    auto* k = control->AddComponent<KeyShortcut>();
    k->key = code;
    k->atMouse = atMouse;
    k->allowed = [s] { return s->KeysLive(); };
}

// Fire is the whole free screen: the touch area sits behind every control. F
// presses the touch area under the mouse: held, it is a finger held there.
void BuildTouchArea(Builder& b, Node* root, ScreenInGame* s) {
    Node* touch = b.Stretch("TouchArea", root);
    b.Panel(touch, Color(0, 0, 0, 0), 0, true);
    touch->AddComponent<TouchHandle>()->screen = s;
    AddKey(s, touch, Key::F, true);
    touch->AddComponent<PadAimFire>()->screen = s;
}

// Health bar and level, top left; the wave banner and its warning line, top centre.
void BuildStatusBars(Builder& b, Node* root, ScreenInGame* s) {
    Node* hp = b.Rect("Health", root, TOP_LEFT, {480, 72}, {36, -30}, {0, 1});
    b.Panel(hp, PANEL, 18);
    b.Icon(hp, "hud_heart", {48, 48}, {-196, 0}, DANGER);
    Node* hpBack = b.Rect("HealthBack", hp, CENTER, {372, 30}, {30, 0});
    b.Panel(hpBack, Color(1, 1, 1, 0.12f), 6);
    Node* hpFill = b.Stretch("HealthFill", hpBack);
    s->imgHeath = b.Panel(hpFill, READY, 0);
    s->imgHeath->type = ImageType::Filled;
    s->imgHeath->fillMethod = FillMethod::Horizontal;

    Node* lv = b.Rect("Level", root, TOP_LEFT, {250, 72}, {532, -30}, {0, 1});
    b.Panel(lv, PANEL, 18);
    b.Label(lv, "Caption", "LEVEL", 34, true, CENTER, {140, 40}, {-42, 0}, TextAlign::Center,
            Color(1, 1, 1, 0.75f));
    s->tmpLevel =
        b.Label(lv, "TmpLevel", "1", 44, true, CENTER, {80, 60}, {76, 0}, TextAlign::Center, ACCENT);

    // Wave banner, top centre, under the banner ad and clear of the level read-out.
    Node* wave = b.Rect("Wave", root, TOP, {420, 100}, {0, -112}, {0.5f, 1});
    b.Panel(wave, PANEL, 20);
    s->tmpWave = b.Label(wave, "TmpWave", "Wave 1/1", 40, true, CENTER, {400, 50}, {0, 16});
    Node* waveBack = b.Rect("WaveBack", wave, CENTER, {360, 16}, {0, -28});
    b.Panel(waveBack, Color(1, 1, 1, 0.14f), 4);
    Node* waveFill = b.Stretch("WaveFill", waveBack);
    s->imgWave = b.Panel(waveFill, ACCENT, 0);
    s->imgWave->type = ImageType::Filled;
    s->imgWave->fillMethod = FillMethod::Horizontal;
    s->imgWave->fillAmount = 0;
    s->objWave = wave;

    // Warning line under the banner.
    Node* warn = b.Rect("Warning", root, TOP, {1100, 72}, {0, -222}, {0.5f, 1});
    b.Panel(warn, Color(0.45f, 0.03f, 0.03f, 0.8f), 16);
    s->tmpWarning = b.Label(warn, "TmpWarning", "", 38, true, CENTER, {1080, 64}, {}, TextAlign::Center,
                            Color(1, 0.92f, 0.6f, 1));
    s->objWarning = warn;
}

// Pause and armory, top right.
void BuildMenuButtons(Builder& b, Node* root, ScreenInGame* s) {
    auto* pause = b.Btn("BtnPause", root, TOP_RIGHT, {120, 120}, {-88, -88}, "hud_pause", nullptr);
    pause->onClick.AddListener([s] { s->OnBtnPauseClick(); });
    AddPadButton(s, pause->GetNode(), PadButton::Start);
    // Below the top-right buttons: their news badges sit on the top corners.
    AddButtonPrompt(b, pause->GetNode(), {120, 120}, "Esc", PadButton::Start, {-1, -1});
    s->btnPause = pause;
    auto* armory =
        b.Btn("BtnArmory", root, TOP_RIGHT, {120, 120}, {-228, -88}, "hud_armory", nullptr, ACCENT);
    armory->onClick.AddListener([s] { s->OnBtnWpClick(); });
    AddPadButton(s, armory->GetNode(), PadButton::Back);
    AddButtonPrompt(b, armory->GetNode(), {120, 120}, "", PadButton::Back, {-1, -1});
    // The armory leads to both lists: either kind of news lights it.
    AddNotiBadge(b, armory->GetNode(), false);
    AddNotiBadge(b, armory->GetNode(), true);
}

// Hold-to-walk buttons, bottom left, thumb size.
void BuildWalkButtons(Builder& b, Node* root, ScreenInGame* s) {
    auto walk = [&b, root, s](const char* name, float x, const char* icon, void (ScreenInGame::*down)(),
                              void (ScreenInGame::*up)()) {
        Node* n = b.Rect(name, root, BOTTOM_LEFT, {184, 184}, {x, 132});
        b.Panel(n, Color(1, 1, 1, 0.22f), 46, true);
        Node* face = b.Rect("Face", n, CENTER, {176, 176}, {});
        Image* faceImg = b.Panel(face, PANEL, 42);
        b.Icon(n, icon, {104, 104});
        auto* h = n->AddComponent<BtnMoveHandle>();
        h->pressedLook = faceImg;
        h->mouseDownEvent.AddListener([s, down] { (s->*down)(); });
        h->mouseUpEvent.AddListener([s, up] { (s->*up)(); });
        return n;
    };
    Node* left =
        walk("BtnLeft", 132, "hud_arrow_left", &ScreenInGame::OnBtnLeftDown, &ScreenInGame::OnBtnLeftUp);
    AddKey(s, left, Key::A);
    AddPadButton(s, left, PadButton::DpadLeft);
    AddPadButton(s, left, PadButton::LeftStickLeft);
    AddButtonPrompt(b, left, {184, 184}, "A", PadButton::LeftStickLeft);
    Node* right =
        walk("BtnRight", 340, "hud_arrow_right", &ScreenInGame::OnBtnRightDown, &ScreenInGame::OnBtnRightUp);
    AddKey(s, right, Key::D);
    AddPadButton(s, right, PadButton::DpadRight);
    AddPadButton(s, right, PadButton::LeftStickRight);
    AddButtonPrompt(b, right, {184, 184}, "D", PadButton::LeftStickRight);
}

// A HUD control of the right-hand cluster: a compact rounded button with the
// icon over a label big enough to read on a small window.
Button* ClusterBtn(Builder& b, const char* name, Node* root, Vec2 pos, const char* icon, const char* label,
                   Color iconColor = Color::White()) {
    const Vec2 size = HudLayout::CLUSTER_BUTTON;
    Button* btn = b.Btn(name, root, BOTTOM_RIGHT, size, pos, icon, nullptr, iconColor);
    if (auto* r = btn->node().Find("Icon")->GetComponent<UIRect>()) {
        r->sizeDelta = {size.y * 0.5f, size.y * 0.5f};
        r->SetAnchoredPosition({0, size.y * 0.2f});
    }
    b.Label(btn->GetNode(), "Label", label, HudLayout::CLUSTER_LABEL, true, CENTER, {size.x, 40},
            {0, -size.y * 0.24f});
    return btn;
}

// The weapon row, bottom right and below the road's lane, so zombies walking
// in stay in sight: the gun button in the corner, the magazine read-out
// beside it, then reload, melee and the bomb. The tutorial's hand points
// from above, so nothing in the row ever hides the read-out.
void BuildWeaponArc(Builder& b, Node* root, ScreenInGame* s) {
    const float w = HudLayout::CLUSTER_BUTTON.x, gap = HudLayout::CLUSTER_GAP, y = HudLayout::CLUSTER_Y;
    const float magW = HudLayout::MAGAZINE_SIZE.x;
    float x = -HudLayout::CLUSTER_MARGIN - w * 0.5f;
    auto* gun = ClusterBtn(b, "BtnChangeGun", root, {x, y}, "hud_switch", "SWITCH");
    gun->onClick.AddListener([s] { s->OnBtnChangeGunClick(); });
    AddKey(s, gun->GetNode(), Key::C);
    AddPadButton(s, gun->GetNode(), PadButton::Y);
    AddButtonPrompt(b, gun->GetNode(), HudLayout::CLUSTER_BUTTON, "C", PadButton::Y);

    x -= w * 0.5f + gap + magW * 0.5f;
    Node* mag = b.Rect("Magazine", root, BOTTOM_RIGHT, HudLayout::MAGAZINE_SIZE, {x, y});
    b.Panel(mag, PANEL, 22);
    b.Icon(mag, "hud_bullet", {32, 44}, {-magW * 0.5f + 30, 8}, ACCENT);
    s->tmpBulletCount = b.Label(mag, "TmpBulletCount", "0", 48, true, CENTER, {magW - 56, 60}, {20, 8});
    Node* magBar = b.Rect("MagazineBar", mag, CENTER, {magW - 30, 10}, {0, -38});
    b.Panel(magBar, ACCENT, 3);
    Node* magSpent = b.Stretch("Spent", magBar);
    s->imgCoolDownBullet = b.Panel(magSpent, Color(0.12f, 0.12f, 0.12f, 1), 0);
    s->imgCoolDownBullet->type = ImageType::Filled;
    s->imgCoolDownBullet->fillMethod = FillMethod::Horizontal;
    s->imgCoolDownBullet->fillOrigin = 1;  // empties from the right as shots go
    s->imgCoolDownBullet->fillAmount = 0;

    x -= magW * 0.5f + gap + w * 0.5f;
    auto* reload = ClusterBtn(b, "BtnReload", root, {x, y}, "hud_reload", "RELOAD");
    reload->onClick.AddListener([s] { s->OnBtnReloadClick(); });
    AddKey(s, reload->GetNode(), Key::R);
    AddPadButton(s, reload->GetNode(), PadButton::X);
    AddButtonPrompt(b, reload->GetNode(), HudLayout::CLUSTER_BUTTON, "R", PadButton::X);

    x -= w + gap;
    auto* melee = ClusterBtn(b, "BtnMelee", root, {x, y}, "hud_melee", "MELEE");
    melee->onClick.AddListener([s] { s->OnBtnChangeMeleeClick(); });
    // Melee icons stand upright; a slant fits the long ones in the button.
    if (Node* icon = melee->node().Find("Icon")) {
        s->imgMeleeIcon = icon->GetComponent<Image>();
        icon->SetLocalRotation(-45);
    }
    AddKey(s, melee->GetNode(), Key::V);
    AddPadButton(s, melee->GetNode(), PadButton::A);
    AddButtonPrompt(b, melee->GetNode(), HudLayout::CLUSTER_BUTTON, "V", PadButton::A);

    x -= w + gap;
    auto* bomb = ClusterBtn(b, "BtnBomb", root, {x, y}, "Icon_Bomb", "THROW");
    s->btnBomb = bomb;
    s->imgBomIcon = bomb->node().Find("Icon")->GetComponent<Image>();
    s->imgCoolDownBomb = b.CoolDown(bomb->GetNode(), HudLayout::CLUSTER_BUTTON);
    bomb->onClick.AddListener([s] { s->OnBtnBombClick(); });
    bomb->onPointerDown.AddListener([s](const PointerEventData&) { s->OnBtnBombDown(); });
    bomb->onPointerUp.AddListener([s](const PointerEventData&) { s->OnBtnBombUp(); });
    AddKey(s, bomb->GetNode(), Key::B);
    // Held, the trigger shows the range like a held finger; let go, it throws.
    AddPadButton(s, bomb->GetNode(), PadButton::LeftTrigger);
    AddButtonPrompt(b, bomb->GetNode(), HudLayout::CLUSTER_BUTTON, "B", PadButton::LeftTrigger);
}

// Rewarded abilities on the right edge, above the lane's tallest heads.
void BuildAbilityButtons(Builder& b, Node* root, ScreenInGame* s) {
    const float x = -HudLayout::CLUSTER_MARGIN - HudLayout::CLUSTER_BUTTON.x * 0.5f;
    auto* rocket = ClusterBtn(b, "BtnRocket", root, {x, HudLayout::ROCKET_Y}, "hud_rocket", "ROCKET", ACCENT);
    s->btnRocket = rocket;
    s->imgCoolDownRocket = b.CoolDown(rocket->GetNode(), HudLayout::CLUSTER_BUTTON);
    rocket->onClick.AddListener([s] { s->OnBtnRocketClick(); });
    AddKey(s, rocket->GetNode(), Key::Space);
    AddPadButton(s, rocket->GetNode(), PadButton::RightShoulder);
    AddButtonPrompt(b, rocket->GetNode(), HudLayout::CLUSTER_BUTTON, "SPC", PadButton::RightShoulder);
    auto* heal = ClusterBtn(b, "BtnHealth", root, {x, HudLayout::HEAL_Y}, "hud_heal", "HEAL", READY);
    s->btnHealth = heal;
    s->imgCoolDownHealth = b.CoolDown(heal->GetNode(), HudLayout::CLUSTER_BUTTON);
    heal->onClick.AddListener([s] { s->OnBtnHealthClick(); });
    AddKey(s, heal->GetNode(), Key::H);
    AddPadButton(s, heal->GetNode(), PadButton::LeftShoulder);
    AddButtonPrompt(b, heal->GetNode(), HudLayout::CLUSTER_BUTTON, "H", PadButton::LeftShoulder);
}

// Kill-streak counter, right of centre; grows in on the first kill.
void BuildKillCounter(Builder& b, Node* root, ScreenInGame* s) {
    Node* combo = b.Rect("Combo", root, CENTER, {240, 150}, {360, 170});
    combo->SetLocalScale({0, 0});
    b.Label(combo, "Caption", "KILLS", 34, true, CENTER, {240, 40}, {0, 52}, TextAlign::Center,
            Color(1, 1, 1, 0.85f));
    auto* comboUi = combo->AddComponent<ComboUi>();
    comboUi->text =
        b.Label(combo, "TmpKill", "0", 88, true, CENTER, {240, 100}, {0, -18}, TextAlign::Center, ACCENT);
    s->comboUi = comboUi;
}

// Flash when a wave's lead-in ends: red edges that never take a touch.
void BuildWaveFlash(Builder& b, Node* root, ScreenInGame* s) {
    Node* flash = b.Stretch("WarningFlash", root);
    CanvasGroup* flashGroup = AddHiddenGroup(flash);
    const Color edge{0.85f, 0.05f, 0.05f, 0.45f};
    b.Panel(b.Rect("Top", flash, TOP, {1920, 36}, {}, {0.5f, 1}), edge, 0);
    b.Panel(b.Rect("Bottom", flash, {0.5f, 0}, {1920, 36}, {}, {0.5f, 0}), edge, 0);
    b.Panel(b.Rect("Left", flash, {0, 0.5f}, {36, 1008}, {}, {0, 0.5f}), edge, 0);
    b.Panel(b.Rect("Right", flash, {1, 0.5f}, {36, 1008}, {}, {1, 0.5f}), edge, 0);
    s->groupWarning = flashGroup;
}

// Pause panel over everything, catching every touch while shown.
void BuildPausePanel(Builder& b, Node* root, ScreenInGame* s) {
    Node* pausePanel = b.Stretch("PausePanel", root);
    CanvasGroup* pauseGroup = AddHiddenGroup(pausePanel);
    pausePanel->AddComponent<FocusScope>();
    b.Panel(pausePanel, Color(0, 0, 0, 0.6f), 0, true);
    // The buttons on the left of the card, the volume slider on the right.
    Node* card = b.Rect("Card", pausePanel, CENTER, {800, 460}, {0, 0});
    b.Panel(card, Color(0.05f, 0.05f, 0.06f, 0.9f), 28);
    b.Label(card, "Title", "PAUSED", 64, true, CENTER, {600, 90}, {0, 150}, TextAlign::Center, ACCENT);
    auto* resume = b.Btn("BtnResume", card, CENTER, {460, 120}, {-80, 20}, "hud_play", nullptr, READY);
    b.Label(resume->GetNode(), "Label", "RESUME", 40, true, CENTER, {300, 60}, {40, 0});
    resume->node().Find("Icon")->GetComponent<UIRect>()->SetAnchoredPosition({-150, 0});
    resume->onClick.AddListener([s] { s->OnBtnResumeClick(); });
    // Back resumes, from the keys and the pad alike (Start presses the
    // focused button, which the panel's focus starts on).
    AddButtonPrompt(b, resume->GetNode(), {460, 120}, "Esc", PadButton::B);
    s->btnResume = resume;
    auto* home = b.Btn("BtnBack", card, CENTER, {460, 120}, {-80, -125}, "hud_home", nullptr);
    b.Label(home->GetNode(), "Label", "HOME", 40, true, CENTER, {300, 60}, {40, 0});
    home->node().Find("Icon")->GetComponent<UIRect>()->SetAnchoredPosition({-150, 0});
    home->onClick.AddListener([s] { s->OnBtnBackClick(); });
    auto* setting = b.Btn("BtnSetting", card, CENTER, {120, 120}, {-320, 150}, "hud_gear", nullptr);
    setting->onClick.AddListener([s] { s->OnBtnSettingClick(); });
    BuildVolumeSlider(b, card, CENTER, {280, -15}, 220);
    s->canvasPause = pauseGroup;
}

}  // namespace

ScreenInGame* BuildScreenInGame(Scene& scene, Node* canvas) {
    Builder b{scene};
    Node* root = b.Stretch("ScreenInGame", canvas);
    CanvasGroup* group = AddHiddenGroup(root);
    // A ring on a button while the player fights helps nobody: the focus
    // comes here only by the arrows (the pause panel takes it by itself).
    root->AddComponent<FocusScope>()->autoFocus = false;
    auto* s = root->AddComponent<ScreenInGame>();
    s->cvGroup = group;

    // Later siblings draw over and take touches before earlier ones.
    BuildTouchArea(b, root, s);
    BuildStatusBars(b, root, s);
    BuildMenuButtons(b, root, s);
    BuildWalkButtons(b, root, s);
    BuildWeaponArc(b, root, s);
    BuildAbilityButtons(b, root, s);
    BuildKillCounter(b, root, s);
    BuildWaveFlash(b, root, s);
    BuildPausePanel(b, root, s);
    return s;
}

}  // namespace ll
