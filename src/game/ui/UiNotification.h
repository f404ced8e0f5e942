#pragma once
#include "engine/core/Scene.h"

namespace ll {

// New-weapon badges on the buttons that lead to the weapon lists.
class UiNotification : public Component {
  public:
    void OnInits() {}
};

}  // namespace ll
