/*
 * Sends haptic pulses only while the saved vibration setting allows, treating a missing data
 * manager or user record as switched on.
 */
#include "game/player/Vibration.h"

#include "game/data/DataManager.h"
#include "game/data/DataUser.h"

namespace ll {

bool VibrationOn() {
    if (!DataManager::HasInstance()) return true;
    const DataUser* user = DataManager::Instance()->GetData<DataUser>();
    return !user || user->HasVibration();
}

void Vibrate(HapticImpact impact) {
    if (VibrationOn()) Haptics::Get().Pulse(impact);
}

}  // namespace ll
