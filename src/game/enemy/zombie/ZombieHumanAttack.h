#pragma once
// The human zombie's attack shares its file with the base attack.
#include "game/enemy/zombie/ZombieAttack.h"
