// The desktop window kept in the preferences: what a start takes back, and
// what it refuses with a line naming the file and the key.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"
#include "game/load/WindowSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ll::test {

// Save followed by a second Open of the same folder plays the part of closing and restarting the
// game.
TEST(WindowSettings, AStoredWindowComesBackAtTheNextStart) {
    TempDir dir;
    Prefs::Instance().Open(dir.str());
    StoreWindowSettings(Prefs::Instance(), {true, 1600, 900});
    Prefs::Instance().Save();
    Prefs::Instance().Open(dir.str());
    const WindowSettings s = LoadWindowSettings(Prefs::Instance(), {});
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.width, 1600);
    EXPECT_EQ(s.height, 900);
    // The temporary TempDir lasts only for this statement. No window is stored after this Open, so
    // the load returns the defaults it is given.
    Prefs::Instance().Open(TempDir().str());
    const WindowSettings none = LoadWindowSettings(Prefs::Instance(), {false, 1280, 720});
    EXPECT_FALSE(none.fullscreen) << "nothing stored: the defaults";
    EXPECT_EQ(none.width, 1280);
}

// Each case stores a valid 1000 x 600 window, overwrites one key and loads with defaults of 1280 x
// 720. A bad width or height drops both sizes: height 10 gives 1280 x 720 although the stored
// width of 1000 was valid. A bad fullscreen value leaves the size at 1000 x 600.
TEST(WindowSettings, ValuesOutOfRangeAreRefusedByName) {
    struct Case {
        const char* key;
        int value;
        bool fullscreen;  // what is used
        int width, height;
    } cases[] = {
        {SaveKey::windowWidthKey, 100000, false, 1280, 720},  // the pair falls back as one
        {SaveKey::windowHeightKey, 10, false, 1280, 720},
        {SaveKey::windowWidthKey, -5, false, 1280, 720},
        {SaveKey::windowFullscreenKey, 7, false, 1000, 600},
        {SaveKey::windowWidthKey, 160, false, 160, 600},  // the smallest allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        TempDir dir;
        Prefs& prefs = Prefs::Instance();
        prefs.Open(dir.str());
        StoreWindowSettings(prefs, {false, 1000, 600});
        prefs.SetInt(c.key, c.value);
        MutedLog log;
        const WindowSettings s = LoadWindowSettings(prefs, {false, 1280, 720});
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        // 160 is the one value in the table that is accepted, so adding another accepted case
        // means widening this condition too.
        const bool refused = c.value != 160;
        EXPECT_EQ(Log::CapturedContains(std::string("prefs.json: ") + c.key), refused);
    }
    TempDir dir;
    Prefs::Instance().Open(dir.str());
    // A value of the wrong type is refused like a number out of range, but with its own message
    // after the key.
    Prefs::Instance().SetString(SaveKey::windowWidthKey, "wide");
    Prefs::Instance().SetInt(SaveKey::windowHeightKey, 700);
    MutedLog log;
    EXPECT_EQ(LoadWindowSettings(Prefs::Instance(), {false, 1280, 720}).width, 1280);
    EXPECT_TRUE(Log::CapturedContains("windowWidth: not a whole number"));
}

}  // namespace ll::test
