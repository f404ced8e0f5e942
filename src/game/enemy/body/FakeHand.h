#pragma once
#include "game/enemy/body/FakeCalf.h"

namespace ll {

// The loose forearm with its hand (pool kind Hand_fake).
class FakeHand : public FakeLimb {
  public:
    SpriteRenderer* handRender = nullptr;

    void SetRender(const SpriteRenderer* bodyRender, const SpriteRenderer* bloodRender,
                   const SpriteRenderer* weafRender, const SpriteRenderer* handRender);
};

}  // namespace ll
