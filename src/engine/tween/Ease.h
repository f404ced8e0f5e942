#pragma once
#include <string_view>

namespace ll {

// Easing curves: map normalised time 0..1 to progress (0 → 0, 1 → 1; Back and
// Elastic overshoot in between).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
// What a tween uses unless told otherwise.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);
// Content names eases by string ("OutBack"); false when unknown.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace ll
