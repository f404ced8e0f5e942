#pragma once
// The rating prompt: one to five stars.
#include "game/framework/UIManager.h"

namespace ll {

class RateUs : public PopupBase {};

}  // namespace ll
