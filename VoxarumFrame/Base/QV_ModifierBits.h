#pragma once
// The modifier bits the host view delivers with every mouse, wheel and key event, for every part of the editor
// that reads them; no other header declares one. On Linux the physical Ctrl key is Command for keys and pointer
// alike (Ctrl-C copies, Ctrl-click toggles a list row), as on Windows; a right-button click carries Control, and so
// does a pointer event with Super held, so that Control-click, Control-drag and Control with the wheel stay within
// reach of the left button; Alt is Option.
#include <cstdint>

namespace QV_Keys {

inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kControl = 2;
inline constexpr uint32_t kOption = 4;
inline constexpr uint32_t kCommand = 8;

}  // namespace QV_Keys
