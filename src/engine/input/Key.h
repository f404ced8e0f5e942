#pragma once
#include <cstdint>

namespace ll {

// A key by its place on the keyboard, whatever the layout prints on it. The numbers are
// the USB HID usage ids (SDL's scancodes use the same), so a platform key converts by value.
// clang-format off
enum class Key : uint16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 79, Left = 80, Down = 81, Up = 82,
    KeypadEnter = 88,
    LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230,
    // The Android back key.
    AcBack = 270,
};
// clang-format on
// Every key number is below this.
constexpr int KEY_COUNT = 512;

// The mouse button behind a pointer: None for a finger (or a pointer a bot or test injects).
enum class MouseButton : uint8_t { None, Left, Middle, Right, X1, X2 };
constexpr int MOUSE_BUTTON_COUNT = 6;

}  // namespace ll
