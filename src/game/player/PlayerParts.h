#pragma once
// Every player behaviour component, for code that reaches several of them.
#include "game/player/FixBreakHand.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerFireLine.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerKill.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeapon.h"
