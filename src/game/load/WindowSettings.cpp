#include "game/load/WindowSettings.h"

#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

WindowSettings LoadWindowSettings(const Prefs& prefs, const WindowSettings& defaults) {
    WindowSettings s = defaults;
    s.fullscreen = prefs.GetIntInRange(SaveKey::windowFullscreenKey, 0, 1, defaults.fullscreen ? 1 : 0) == 1;
    const int w =
        prefs.GetIntInRange(SaveKey::windowWidthKey, WindowSettings::MIN_WIDTH, WindowSettings::MAX_SIDE, -1);
    const int h = prefs.GetIntInRange(SaveKey::windowHeightKey, WindowSettings::MIN_HEIGHT,
                                      WindowSettings::MAX_SIDE, -1);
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
