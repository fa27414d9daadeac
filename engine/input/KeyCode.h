#pragma once
// Physical keys, numbered as SDL's scancodes (so a key is where it sits, whatever the layout).
namespace eng {

enum class Key : int {
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha1 = 30, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Alpha0,
    Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
    Minus = 45, Equals = 46,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Delete = 76,
    RightArrow = 79, LeftArrow = 80, DownArrow = 81, UpArrow = 82,
    // Android's back key arrives as the "AC Back" key.
    AndroidBack = 270,
    LeftControl = 224, LeftShift = 225, LeftAlt = 226, RightControl = 228, RightShift = 229, RightAlt = 230,
};

inline constexpr int KEY_COUNT = 512;

// Buttons and axes of a gamepad under SDL's game-controller mapping (an Xbox-style layout).
enum class GamepadButton : int {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
inline constexpr int GAMEPAD_BUTTON_COUNT = 15;

enum class GamepadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
inline constexpr int GAMEPAD_AXIS_COUNT = 6;

} // namespace eng
