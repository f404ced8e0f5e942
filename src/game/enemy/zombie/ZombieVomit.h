#pragma once
#include "game/enemy/zombie/ZombieHuman.h"

namespace ll {

class ZombieVomitAttack;

// The vomiting zombie: cannot be pushed or knocked back while it vomits.
class ZombieVomit : public ZombieHuman {
  public:
    ZombieVomitAttack* attack = nullptr;

    void ForceBack(float force) override;
    void KnowBack(float force) override;

  private:
    bool Vomiting() const;
};

}  // namespace ll
