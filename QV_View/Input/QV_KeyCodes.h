#pragma once
// The key codes the host view delivers with key events, beside the modifier bits of QV_ModifierBits.h.
#include <cstdint>

#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace QV_Keys {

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
