#pragma once

namespace ll {

enum class BossState { None = 0, Idle = 1, Die = 2, Attack = 3, SpecialAttack = 4, Move = 5 };

// Names of the boss animations and of the events they raise.
struct SkeletonAnimKey {
    static constexpr const char* ILDE = "idle";
    static constexpr const char* WALK = "move";
    static constexpr const char* DIE = "die";
    static constexpr const char* ATTACK = "attack";
    static constexpr const char* E_ATTACK = "eAttack";
    static constexpr const char* E_ATTACK_DONE = "eAttackdone";
    static constexpr const char* E_FOOT_STEP = "eFootstep";
};

}  // namespace ll
