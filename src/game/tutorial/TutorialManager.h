#pragma once
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"

namespace ll {

class Select2rdWpTut;

// The first-run tutorial's driver: the two stored flags, the entry points and
// the completion that hands the player the first loadout. No lesson steps are
// authored yet, so starting the tutorial completes it at once: the player gets
// the bat and the pistol loadout and the "Tutorial" win popup leads home.
class TutorialManager : public Component {
  public:
    static constexpr const char* PASS_KEY = "passTutorial";
    static constexpr const char* PASS_2RD_WP_KEY = "passTutUse2rdWp";

    bool IsPassTutorial() const { return Prefs::Instance().GetInt(PASS_KEY, 0) == 1; }
    bool IsPassTutUse2rdWp() const { return Prefs::Instance().GetInt(PASS_2RD_WP_KEY, 0) == 1; }
    void OnInits() {}
    void Clear() {}
    void StartTutorial();
    void OnTutorialComplete();

    void StartSelect2rdWpTut();

    Select2rdWpTut* select2rdWpTut = nullptr;
    int tutorialIndex = 0;

  private:
    void Complete();
};

}  // namespace ll
