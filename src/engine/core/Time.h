#pragma once

namespace ll {

// The two time bases of the game. Game time follows timeScale and stops at 0;
// real time always runs. The scene loop owns the values; everyone reads them.
// Clocks are doubles: a float clock stops taking a 1/60 s frame after about
// 34 minutes, which froze every timer measured against it. Anything that stores
// a clock reading (a deadline, the time of the last shot) must be a double too;
// deltas stay float.
using TimePoint = double;

struct Time {
    static inline float deltaTime = 0;          // scaled frame delta (fixed delta inside fixed steps)
    static inline float unscaledDeltaTime = 0;  // real frame delta
    static inline TimePoint time = 0;           // game time since start
    static inline TimePoint unscaledTime = 0;   // real time since start
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline TimePoint fixedTime = 0;  // game time of the last fixed step
    static inline int frameCount = 0;
    static inline bool inFixedStep = false;
    static inline int maxFixedStepsPerFrame = 8;  // a long frame drops the rest instead of spiralling

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = fixedTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace ll
