#pragma once
#include <gtest/gtest.h>

#include "armory/ArmoryFixture.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/UiNotification.h"

namespace ll::test {

// The armory fixture's views, with the badges' own look-ups.
class BadgeTest : public ArmoryTest {
  protected:
    // From the home screen through the armory into level 1.
    void EnterLevel() {
        OpenFromHome();
        armory->btnStartButton->Press();
        Run(0.5f);
    }

    Node* Badge(Component* button, const char* name) const {
        return button ? button->node().Find(name) : nullptr;
    }
    Node* HudArmoryButton() const { return hud->node().FindDeep("BtnArmory"); }

    static Vec2 CanvasPivot(const Node* n) {
        auto* r = n->GetComponent<UIRect>();
        r->Refresh();
        return r->frame().toCanvas.Apply({0, 0});
    }
};

}  // namespace ll::test
