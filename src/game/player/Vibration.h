#pragma once
#include "engine/services/Haptics.h"

namespace ll {

// The settings' vibration switch (on when nothing is saved yet).
bool VibrationOn();
// A pulse on the device (a pad's rumble on the desktop), only while the
// player has vibration switched on.
void Vibrate(HapticImpact impact);

}  // namespace ll
