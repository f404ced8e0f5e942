#pragma once

namespace ll {

class Prefs;

// The desktop window as the player left it: fullscreen or not, and the size
// of the window when it is not (window points).
struct WindowSettings {
    static constexpr int MIN_WIDTH = 160, MIN_HEIGHT = 90, MAX_SIDE = 8192;
    bool fullscreen = false;
    int width = 1280, height = 720;
};

// The stored settings over `defaults`. A stored value out of range (a size
// outside 160x90..8192x8192, fullscreen other than 0 or 1) is not used: the
// log names the preference file and key, and the default stands.
WindowSettings LoadWindowSettings(const Prefs& prefs, const WindowSettings& defaults);
void StoreWindowSettings(Prefs& prefs, const WindowSettings& settings);

}  // namespace ll
