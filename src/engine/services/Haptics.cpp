#include "engine/services/Haptics.h"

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
    // The desktop build has no rumble device and the log has no level quiet
    // enough for one line per hit: the pulse is only counted.
    (void)impact;
    ++pulses;
}

}  // namespace ll
