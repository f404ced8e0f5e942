#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "game/framework/PoolManager.h"
#include "game/item/Item.h"

namespace ll {

// The field items now on the road, so a level start or the return home can
// put them all back into their pools.
class ItemManager : public Component {
  public:
    std::vector<Item*> itemDropList;

    void OnInits() { itemDropList.clear(); }
    void AddItem(Item* item) { itemDropList.push_back(item); }
    void RemoveItem(Item* item) {
        auto it = std::find(itemDropList.begin(), itemDropList.end(), item);
        if (it != itemDropList.end()) itemDropList.erase(it);
    }
    void ClearItem() {
        for (Item* item : itemDropList) PoolManager::Instance()->DespawnObject(item->GetNode());
        itemDropList.clear();
    }
};

}  // namespace ll
