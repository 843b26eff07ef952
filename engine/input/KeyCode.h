#pragma once
// Key codes as the game numbers them: printable keys by their ASCII code, letters lower
// case (Space 32, "/" 47, "2" 50, "a" 97), other keys from 256 up.
namespace engine::key {

constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Delete = 127;
constexpr int Keypad0 = 256, KeypadPeriod = 266, KeypadDivide = 267, KeypadMultiply = 268, KeypadMinus = 269,
              KeypadPlus = 270, KeypadEnter = 271, KeypadEquals = 272;
constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
constexpr int Insert = 277, Home = 278, End = 279, PageUp = 280, PageDown = 281;
constexpr int F1 = 282; // F1..F15 follow on: F11 is 292
constexpr int F11 = F1 + 10;
constexpr int RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308;

} // namespace engine::key
