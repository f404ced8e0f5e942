#include "game/load/WindowSettings.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

namespace {

// The stored integer under `key` when it lies in [lo, hi], else `def`.
int Checked(const Prefs& prefs, const char* key, int lo, int hi, int def) {
    if (!prefs.HasKey(key)) return def;
    constexpr int NOT_INT = std::numeric_limits<int>::min();
    const int v = prefs.GetInt(key, NOT_INT);
    if (v == NOT_INT) {
        Log::Warning("{}: {}: not a whole number; using {}", Prefs::FILE_NAME, key, def);
        return def;
    }
    if (v >= lo && v <= hi) return v;
    Log::Warning("{}: {}: {} is out of range ({} to {}); using {}", Prefs::FILE_NAME, key, v, lo, hi, def);
    return def;
}

}  // namespace

WindowSettings LoadWindowSettings(const Prefs& prefs, const WindowSettings& defaults) {
    WindowSettings s = defaults;
    s.fullscreen = Checked(prefs, SaveKey::windowFullscreenKey, 0, 1, defaults.fullscreen ? 1 : 0) == 1;
    const int w =
        Checked(prefs, SaveKey::windowWidthKey, WindowSettings::MIN_WIDTH, WindowSettings::MAX_SIDE, -1);
    const int h =
        Checked(prefs, SaveKey::windowHeightKey, WindowSettings::MIN_HEIGHT, WindowSettings::MAX_SIDE, -1);
    // A size is a pair: half of one is no size.
    if (w > 0 && h > 0) {
        s.width = w;
        s.height = h;
    }
    return s;
}

void StoreWindowSettings(Prefs& prefs, const WindowSettings& s) {
    prefs.SetInt(SaveKey::windowFullscreenKey, s.fullscreen ? 1 : 0);
    prefs.SetInt(SaveKey::windowWidthKey, s.width);
    prefs.SetInt(SaveKey::windowHeightKey, s.height);
}

}  // namespace ll
