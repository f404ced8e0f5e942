#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

class Select2rdWpTut;
class Tutorial;

// The first-run tutorial's driver: plays its steps in order, one at a time,
// and on the last one stores the pass and hands the player the first
// loadout; the bat's unlock popup and the "Tutorial" win popup follow.
class TutorialManager : public Component {
  public:
    static constexpr const char* PASS_KEY = SaveKey::passTutorialKey;
    static constexpr const char* PASS_2RD_WP_KEY = SaveKey::passTutUse2rdWpKey;
    static constexpr float UNLOCK_POPUP_DELAY = 1;  // real time
    static constexpr float WIN_POPUP_DELAY = 2;     // real time

    std::vector<Tutorial*> tutorialList;
    std::vector<Node*> uiShowList;
    Select2rdWpTut* select2rdWpTut = nullptr;
    Node* enemyContainer = nullptr;
    int tutorialIndex = 0;
    // Between the start and the last step's completion (what a bot watches).
    bool isPlaying = false;

    bool IsPassTutorial() const { return Prefs::Instance().GetInt(PASS_KEY, 0) == 1; }
    bool IsPassTutUse2rdWp() const { return Prefs::Instance().GetInt(PASS_2RD_WP_KEY, 0) == 1; }
    // The two stored lesson flags are 0 or 1; anything else is logged with the
    // file and the key and replaced by 0 (the lesson not passed).
    static void CheckStoredFlags();
    void OnInits();
    void StartTutorial();
    void OnTutorialComplete();
    void StartSelect2rdWpTut();
    void Clear();

    // The running step, or nullptr outside the tutorial.
    Tutorial* CurrentTutorial() const;

  private:
    void Complete();
};

}  // namespace ll
