#pragma once
#include "engine/core/Scene.h"

namespace ll {

class Text;

// The kill-streak counter on the in-game screen: grows in on the first kill of
// a streak, snaps its number big on every kill, shrinks away when the streak ends.
class ComboUi : public Component {
  public:
    static constexpr float SHOW_TIME = 0.3f;
    static constexpr float KILL_POP_SCALE = 2;
    static constexpr float KILL_POP_TIME = 0.5f;

    Text* text = nullptr;
    bool isShow = false;

    void Show();
    void Hide();
    void SetKill(int kill);
};

}  // namespace ll
