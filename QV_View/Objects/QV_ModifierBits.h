#pragma once
// The modifier bits the host view delivers with every mouse, wheel and key event, for every part of the editor
// that reads them; no other header declares one. On Linux the physical Ctrl key sends Command with key events
// (copy, paste) and Control with clicks (the edit menu); a right-button click also carries Control; Alt is Option;
// Super is ignored.
#include <cstdint>

namespace QV_Keys {

inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kControl = 2;
inline constexpr uint32_t kOption = 4;
inline constexpr uint32_t kCommand = 8;

}  // namespace QV_Keys
