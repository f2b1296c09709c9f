#pragma once
// The modifier bits and key codes the host view delivers with input events, for every part of the editor that reads
// them. On Linux the physical Ctrl key sends Command with key events (copy, paste) and Control with clicks (the
// edit menu); Alt is Option; Super is ignored.
#include <cstdint>

namespace QV_Keys {

inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kControl = 2;
inline constexpr uint32_t kOption = 4;
inline constexpr uint32_t kCommand = 8;

inline constexpr int kEnter = 3;  // the keypad's Enter
inline constexpr int kDelete = 8;  // Backspace
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kLeft = 28;
inline constexpr int kRight = 29;
inline constexpr int kUp = 30;
inline constexpr int kDown = 31;

}  // namespace QV_Keys
