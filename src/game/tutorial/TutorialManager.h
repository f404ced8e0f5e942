#pragma once
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"

namespace ll {

// The first-run tutorial's driver, as the game controller sees it: the two
// stored flags and the entry points.
class TutorialManager : public Component {
  public:
    bool IsPassTutorial() const { return Prefs::Instance().GetInt("passTutorial", 0) != 0; }
    bool IsPassTutUse2rdWp() const { return Prefs::Instance().GetInt("passTutUse2rdWp", 0) != 0; }
    void OnInits() {}
    void Clear() {}
    void StartTutorial() {}
};

}  // namespace ll
