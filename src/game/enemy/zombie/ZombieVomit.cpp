#include "game/enemy/zombie/ZombieVomit.h"

#include "game/enemy/zombie/ZombieVomitAttack.h"

namespace ll {

bool ZombieVomit::Vomiting() const {
    const ZombieVomitAttack* a = attack ? attack : GetCom<ZombieVomitAttack>();
    return a && a->isVomiting;
}

void ZombieVomit::ForceBack(float force) {
    if (!Vomiting()) ZombieHuman::ForceBack(force);
}

void ZombieVomit::KnowBack(float force) {
    if (!Vomiting()) ZombieHuman::KnowBack(force);
}

}  // namespace ll
