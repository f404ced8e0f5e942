#pragma once
#include <cstdint>

namespace ll {

// The kinds of damageable zombie part.
enum class BodyType : int32_t {
    Head = 0,
    Chest = 1,
    Arm = 2,
    Thigh = 3,
    Calf = 4,
    Forearm = 5,
};

}  // namespace ll
