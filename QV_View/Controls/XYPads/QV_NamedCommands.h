#pragma once
// The engine's lists of named commands: packed 32-byte records (a little-endian command word, then a name of at
// most 28 bytes) that a pad turns into context-menu entries and submenus.
#include <cstdint>
#include <functional>
#include <string>

namespace QV_Menu {
class Menu;
}

namespace QV_NamedCommands {

inline constexpr int kRecordSize = 32;
inline constexpr int kNameSize = 28;
inline constexpr uint32_t kCloseLevelsShift = 8;
inline constexpr uint32_t kCloseLevelsMask = 0x700;
inline constexpr uint32_t kSubMenuBit = 0x800;
inline constexpr uint32_t kSeparatorBit = 0x2000;
inline constexpr uint32_t kUntranslatedBit = 0x4000;
inline constexpr uint32_t kEndBit = 0x8000;

// The command word of record `index` (little-endian whatever the machine).
uint32_t commandWord(const uint8_t* records, int index);
// The record's name; a name filling all 28 bytes has no terminator and is cut there.
std::string name(const uint8_t* records, int index);
// The engine's command number and argument, as log lines show them.
inline uint32_t commandNumber(uint32_t word) { return word & 0xFFu; }
inline uint32_t commandArgument(uint32_t word) { return word >> 16; }

using Callback = std::function<void(uint32_t command, const std::string& name)>;
// Adds the entries of `count` records to the menu, opening and closing submenus as the records say; closing never
// goes above `menu`. Stops at the first record with the end bit.
void addMenus(QV_Menu::Menu* menu, const uint8_t* records, int count, const Callback& callback);

}  // namespace QV_NamedCommands
