#pragma once
#include "game/item/Item.h"

namespace ll {

class Rigidbody2D;

// Dropped by the pan's kills: falls, stops dead where it lands, heals a little.
class Egg : public Item {
  public:
    float hpRate = 0.02f;  // fraction of the player's maximum health
    Rigidbody2D* r2d = nullptr;

    static constexpr float REGEN_TIME = 0.1f;

    void OnInis() override;
    void TakeItem(Player* player) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace ll
