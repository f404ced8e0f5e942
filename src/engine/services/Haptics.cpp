#include "engine/services/Haptics.h"

#include "engine/input/Gamepad.h"

namespace ll {
namespace {

Haptics* g_haptics = nullptr;

}  // namespace

Haptics& Haptics::Get() {
    static LocalHaptics local;
    return g_haptics ? *g_haptics : local;
}

void Haptics::Install(Haptics* service) {
    g_haptics = service;
}

void LocalHaptics::Pulse(HapticImpact impact) {
    // The desktop's rumble device is the pad, when one is plugged in; the log
    // has no level quiet enough for one line per hit, so the pulse is counted.
    ++pulses;
    switch (impact) {
        case HapticImpact::Light:
            Gamepad::Rumble(0.15f, 0.3f, 80);
            break;
        case HapticImpact::Medium:
            Gamepad::Rumble(0.4f, 0.55f, 150);
            break;
        case HapticImpact::Heavy:
            Gamepad::Rumble(0.9f, 0.75f, 400);
            break;
    }
}

}  // namespace ll
