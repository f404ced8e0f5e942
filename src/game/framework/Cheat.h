#pragma once

namespace ll {

// The cheat switch of the boot object (Master.IsCheat). Off in the desktop
// build; --cheat turns it on. While on, every weapon counts as unlocked and a
// new level record opens levels up to 100.
struct Cheat {
    static inline bool isOn = false;
};

}  // namespace ll
