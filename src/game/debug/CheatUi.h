#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace ll {

class GameManager;

// One button shows or hides a set of cheat controls; they start shown.
class CheatUi : public Component {
  public:
    std::vector<Node*> uiList;
    bool isShow = true;

    void OnBtnCheatClick();
};

// What the cheat controls do. Each does nothing (and says so by returning
// false) where it has nothing to act on.
namespace Cheats {
// Ends the current wave as if it was cleared: the rest of its spawning is
// called off and every living zombie and boss dies.
bool WinWave(GameManager* gm);
// The player back to full health.
bool FullHealth(GameManager* gm);
// Every configured weapon owned and stored, new ones badged as new.
bool UnlockAll(GameManager* gm);
}  // namespace Cheats

}  // namespace ll
