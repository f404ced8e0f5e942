#pragma once
#include "engine/core/Scene.h"

namespace ll {

// The armory's lesson on a second gun: the secondary slot lights up above a
// cover, then the first gun not in a slot; pressing both passes it.
class Select2rdWpTut : public Component {
  public:
    void SetUp();
};

}  // namespace ll
