#pragma once

namespace ll {

// Animator parameter names shared by zombies and the player.
struct AnimationKey {
    static constexpr const char* xInput = "xInput";
    static constexpr const char* speed = "speed";
    static constexpr const char* velocity = "velocity";
    static constexpr const char* isAttackAble = "isAttackable";
    static constexpr const char* isFlummoxing = "isFlummoxing";
    static constexpr const char* knockback = "knockback";
    static constexpr const char* dropDown = "dropdown";
    static constexpr const char* protectHead = "protectHead";
    static constexpr const char* protectChest = "protectChest";
    static constexpr const char* isMoveable = "isMoveable";
    static constexpr const char* isStandable = "isStandable";
    static constexpr const char* isTouchPlayer = "isTouchPlayer";
    static constexpr const char* isPlayerDead = "isPlayerDead";
    static constexpr const char* isResting = "isResting";
    static constexpr const char* kneelDown = "kneelDown";
    static constexpr const char* fallDownFront = "fallDownFront";
    static constexpr const char* fallDownBack = "fallDownBack";
    static constexpr const char* vomit = "vomit";
    static constexpr const char* random = "random";
    static constexpr const char* victory = "victory";
};

}  // namespace ll
