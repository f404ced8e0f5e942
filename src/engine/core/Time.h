#pragma once

namespace ll {

// The two time bases of the game. Game time follows timeScale and stops at 0;
// real time always runs. The scene loop owns the values; everyone reads them.
struct Time {
    static inline float deltaTime = 0;          // scaled frame delta (fixed delta inside fixed steps)
    static inline float unscaledDeltaTime = 0;  // real frame delta
    static inline float time = 0;               // game time since start
    static inline float unscaledTime = 0;       // real time since start
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;  // game time of the last fixed step
    static inline int frameCount = 0;
    static inline bool inFixedStep = false;
    static inline int maxFixedStepsPerFrame = 8;  // a long frame drops the rest instead of spiralling

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace ll
