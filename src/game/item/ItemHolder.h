#pragma once
#include "game/item/Item.h"

namespace ll {

// The root of a gift box's template: the spawner places and tracks it, and it
// carries the Gift below it. Walking into it does nothing.
class ItemHolder : public Item {
  public:
    void TakeItem(Player* player) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ll
