#pragma once
#include "engine/core/Scene.h"

namespace ll {

// The field items of a level (gift boxes and the like come with their feature).
class ItemManager : public Component {
  public:
    void OnInits() {}
    void ClearItem() {}
};

}  // namespace ll
