#pragma once
// The home screen and the level list.
#include "game/framework/UIManager.h"

namespace ll {

class ScreenHome : public ScreenBase {};
class ScreenLevel : public ScreenBase {};

}  // namespace ll
