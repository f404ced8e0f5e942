#pragma once
#include "armory/ArmoryFixture.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/tutorial/Select2rdWpTut.h"
#include "game/tutorial/TutorialManager.h"

namespace ll::test {

// The real armory with its second-gun lesson wired to the tutorial manager the
// way the game scene does, the first-run tutorial passed, and a loadout of one
// gun: the first-run loadout that the lesson follows.
class LessonTest : public ArmoryTest {
  protected:
    void SetUp() override {
        ArmoryTest::SetUp();
        lesson = armory->select2rdWpTut;
        ASSERT_NE(lesson, nullptr);
        gm->tutorialManager->select2rdWpTut = lesson;
        Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
        SetLoadout(WeaponType::GLOCK_17, WeaponType::None);
    }

    void SetLoadout(WeaponType wp1, WeaponType wp2) {
        weapons()->SetWp1(wp1);
        weapons()->SetWp2(wp2);
    }

    static bool Lifted(const Node* n) {
        auto* c = n ? n->GetComponent<Canvas>() : nullptr;
        return c && c->overrideSorting && c->sortOrder == Select2rdWpTut::HIGHLIGHT_ORDER &&
               n->GetComponent<GraphicRaycaster>();
    }
    static bool Bare(const Node* n) {
        return !n->GetComponent<Canvas>() && !n->GetComponent<GraphicRaycaster>();
    }
    bool Covered() const { return lesson->objCover && lesson->objCover->activeInHierarchy(); }
    int Pass2rdWp() const { return Prefs::Instance().GetInt(TutorialManager::PASS_2RD_WP_KEY, 0); }

    Node* SlotNode() const { return armory->secondaryItem->GetNode(); }
    Node* SelectNode(WeaponType t) const {
        ItemSelectGun* cell = GunCell(t);
        return cell ? cell->btnSelect->GetNode() : nullptr;
    }

    Select2rdWpTut* lesson = nullptr;
};

}  // namespace ll::test
