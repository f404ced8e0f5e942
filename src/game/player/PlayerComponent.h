#pragma once
#include "engine/core/Scene.h"

namespace ll {

class Player;

// Base of the player's behaviour components. The player root drives them in
// its authored list order; only OnInits does anything here.
class PlayerComponent : public Component {
  public:
    Player* control = nullptr;

    virtual void OnInits(Player* player) { control = player; }
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnLateUpdate(float /*dt*/) {}
    virtual void OnStartLevel() {}
    virtual void OnWin() {}
    virtual void OnDead() {}
};

}  // namespace ll
