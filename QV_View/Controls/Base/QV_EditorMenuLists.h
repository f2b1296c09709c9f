#pragma once
// The fixed lists the editor's menus offer: the commands a button can be bound to, and the groups the graphics
// menu sorts graphics into. Plain data, the same for every editor of the process.
#include <array>
#include <cstdint>

namespace QV_EditorMenuLists {

// A four-character command code: the first character in the top byte.
constexpr uint32_t fourCharCode(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// A command a button can be bound to in the edit menu: its four-character code and its name.
struct ButtonAction {
    uint32_t code;
    char name[32];
};
inline constexpr int kButtonActionCount = 25;
inline constexpr int kGraphicGroupCount = 10;

// In menu order.
const std::array<ButtonAction, kButtonActionCount>& buttonActions();
// The group of that name; 0 ("no path") for an unknown or null name.
int32_t findGraphicGroup(const char* name);
// The first group's name for an index out of range.
const char* graphicGroupName(int32_t index);

}  // namespace QV_EditorMenuLists
