#include "game/debug/DebugOverlays.h"

#include "engine/input/Input.h"
#include "game/debug/CheatUi.h"
#include "game/debug/FPSDisplay.h"
#include "game/debug/RenderStatsScript.h"
#include "game/framework/GameManager.h"
#include "game/ui/UiBuilder.h"

namespace ll {

void DebugOverlayKeys::Update() {
    if (stats && Input::GetKeyDown(Key::F2)) stats->SetEnabled(!stats->enabled());
    if (fps && Input::GetKeyDown(Key::F4)) fps->SetEnabled(!fps->enabled());
}

namespace {

Button* CheatButton(UiBuilder& b, const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                    const char* label, Color face) {
    Node* n = b.Rect(name, parent, anchor, size, pos, {0, 1});
    Image* img = b.Panel(n, face, 18, true);
    b.Label(n, "Label", label, 34, true, UiAnchor::CENTER, size, {}, TextAlign::Center);
    auto* btn = n->AddComponent<Button>();
    btn->targetGraphic = img;
    return btn;
}

void BuildCheatControls(Scene& scene, Node* hud, CheatUi* cheat) {
    UiBuilder b{scene};
    Node* root = b.Stretch("CheatUi", hud);
    // Below the pause panel: the pause card covers the cheats as it covers the HUD.
    if (Node* pause = hud->Find("PausePanel")) root->SetSiblingIndex(pause->GetSiblingIndex());
    const Color toggleFace{0.45f, 0.1f, 0.55f, 0.9f};
    const Color face{0.15f, 0.15f, 0.18f, 0.9f};
    // Beside the armory and pause buttons, clear of the wave banner.
    Button* toggle =
        CheatButton(b, "BtnCheat", root, UiAnchor::TOP_RIGHT, {150, 116}, {-450, -30}, "CHEAT", toggleFace);
    toggle->onClick.AddListener([cheat] { cheat->OnBtnCheatClick(); });

    // A column on the left under the health bar and the statistics block, above
    // the walk buttons.
    struct Entry {
        const char* name;
        const char* label;
        bool (*act)(GameManager*);
    };
    const Entry entries[] = {
        {"BtnWinWave", "WIN WAVE", Cheats::WinWave},
        {"BtnFullHealth", "FULL HEALTH", Cheats::FullHealth},
        {"BtnUnlockAll", "UNLOCK ALL", Cheats::UnlockAll},
    };
    float y = -200;
    for (const Entry& e : entries) {
        Button* btn = CheatButton(b, e.name, root, UiAnchor::TOP_LEFT, {300, 84}, {36, y}, e.label, face);
        auto act = e.act;
        btn->onClick.AddListener(
            [act] { act(GameManager::HasInstance() ? GameManager::Instance() : nullptr); });
        cheat->uiList.push_back(btn->GetNode());
        y -= 100;
    }
}

}  // namespace

DebugOverlays BuildDebugOverlays(Scene& scene, Node* hud, const LaunchSettings& options) {
    DebugOverlays out;
    Node* node = scene.CreateNode("DebugOverlays");
    // Set up while inactive: the recorders are taken on enable, from the flags.
    node->SetActive(false);
    out.stats = node->AddComponent<RenderStatsScript>();
    // Everything the engine can report; the managed-heap line has no source here.
    out.stats->setPassCall = out.stats->drawCall = out.stats->vertices = out.stats->triangles = true;
    out.stats->memory = out.stats->GC = out.stats->mainThread = true;
    out.stats->SetEnabled(options.statsOverlay);
    out.fps = node->AddComponent<FPSDisplay>();
    out.fps->SetEnabled(options.fpsOverlay);
    auto* keys = node->AddComponent<DebugOverlayKeys>();
    keys->stats = out.stats;
    keys->fps = out.fps;
    if (options.cheat && hud) {
        out.cheat = node->AddComponent<CheatUi>();
        BuildCheatControls(scene, hud, out.cheat);
    }
    node->SetActive(true);
    return out;
}

}  // namespace ll
