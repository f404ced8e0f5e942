#include "game/item/ItemHolder.h"

namespace ll {

void ItemHolder::TakeItem(Player* /*player*/) {}

void ItemHolder::OnTriggerEnter2D(Collider2D& /*other*/) {}

}  // namespace ll
