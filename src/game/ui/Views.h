#pragma once
// Every screen and popup the game controller opens, and the builders that lay
// them out on the reference canvas.
#include <type_traits>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/ui/EndPopups.h"
#include "game/ui/MiscPopups.h"
#include "game/ui/PopupArmory.h"
#include "game/ui/ScreenHome.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/UiBuilder.h"

namespace ll {

// A stretched view node with its canvas group and the view component on it,
// registered with the manager's screens or popups. Starts hidden.
template <typename T>
T* AddView(Scene& scene, Node* canvas, const char* name, UIManager* ui) {
    Node* n = scene.CreateNode(name, canvas);
    n->AddComponent<UIRect>()->SetStretch();
    CanvasGroup* group = AddHiddenGroup(n);
    T* v = n->AddComponent<T>();
    if constexpr (std::is_base_of_v<ScreenBase, T>) {
        v->cvGroup = group;
        if (ui) ui->arrScreens.push_back(v);
    } else {
        v->canvasGroup = group;
        if (ui) ui->arrPopups.push_back(v);
    }
    return v;
}

// Each builder adds its views under `canvas` and registers them; they are
// called in drawing order (later ones cover earlier ones).
void BuildHomeViews(Scene& scene, Node* canvas, UIManager* ui);     // home, level list
void BuildArmoryViews(Scene& scene, Node* canvas, UIManager* ui);   // armory, details popups
void BuildEndPopups(Scene& scene, Node* canvas, UIManager* ui);     // win, lose, revive, gift, ability
void BuildMiscPopups(Scene& scene, Node* canvas, UIManager* ui);    // unlocked weapon, trial gun
void BuildSettingViews(Scene& scene, Node* canvas, UIManager* ui);  // settings
void BuildRateViews(Scene& scene, Node* canvas, UIManager* ui);     // rating
// Above every view and the fade: the no-connection prompt (not registered
// with the manager; it shows and hides itself) and the toast line.
void BuildConnectionPrompt(Scene& scene, Node* canvas);

}  // namespace ll
