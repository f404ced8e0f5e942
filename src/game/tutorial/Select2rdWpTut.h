#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Button;
class Canvas;
class GraphicRaycaster;
class ScrollList;
class WpSelectItem;

// The armory's lesson on a second gun: the secondary slot lights up above a
// cover, then the first gun not in a slot; pressing both passes it.
class Select2rdWpTut : public Component {
  public:
    // The lifted button draws above the armory and everything on its canvas.
    static constexpr int HIGHLIGHT_ORDER = 201;
    // Real seconds from one press to the next button lighting up: the list
    // has switched and glided back to its top by then.
    static constexpr float NEXT_DELAY = 1.5f;

    Node* objCover = nullptr;            // dims the armory and catches the touches
    WpSelectItem* selectItem = nullptr;  // the slot to press first
    Node* content = nullptr;             // the gun list's cells
    ScrollList* scrollRect = nullptr;    // the gun list
    std::vector<Button*> btnList;        // the buttons to press, in order
    Node* highlight = nullptr;           // the node lifted now
    Canvas* canvas = nullptr;            // what lifting added to it
    GraphicRaycaster* raycaster = nullptr;
    int index = 0;

    // Lists the buttons and lifts the first. Shown again before it was
    // passed, the armory starts the lesson over from the slot.
    void SetUp();
    void ShowHighLight();
    // A listed button was pressed (its own action runs too).
    void NextStep();
    void Complete();

    void OnDestroy() override;

  private:
    // The select button of the first cell in child order that shows a row and
    // holds a gun in no slot.
    Button* FirstFreeGun() const;
    // Before the gun's button lights up: the same gun's cell, or another free one, on show.
    void KeepGunInSight();
    // Puts the lifted node back under the cover.
    void DropHighlight();
    void Unbind();

    std::vector<int> listeners_;  // one per entry of btnList
    TweenHandle next_;
};

}  // namespace ll
