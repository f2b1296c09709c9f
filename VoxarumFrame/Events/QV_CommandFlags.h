#pragma once
// Menus built from tables of named commands: the flag word of each entry says how it shapes the menu.
#include <cstdint>

namespace QV_CommandFlags {

inline bool isEnd(uint32_t flags) { return (flags & 0x8000) != 0; }
inline bool isUntranslated(uint32_t flags) { return (flags & 0x4000) != 0; }
inline bool isSeparator(uint32_t flags) { return (flags & 0x2000) != 0; }
inline bool opensSubMenu(uint32_t flags) { return (flags & 0x800) != 0; }
// Nested sub-menus to close after this entry, 0 to 7.
inline int closeCount(uint32_t flags) { return static_cast<int>((flags >> 8) & 7); }

}  // namespace QV_CommandFlags

// One table entry: the flag word and a name of at most 27 characters.
struct QV_NamedCommand {
    uint32_t flags;
    char name[28];
};

// What a table walk produces; a menu implements it.
class QV_NamedCommandSink {
public:
    virtual void addSeparator() = 0;
    virtual void beginSubMenu(const char* name, bool untranslated) = 0;
    virtual void endSubMenu() = 0;
    virtual void addCommand(uint32_t flags, const char* name, bool untranslated) = 0;

protected:
    ~QV_NamedCommandSink() = default;
};

// Walks at most count entries up to the first end entry. Closing never goes above the level the walk began
// at, and names are read only within their field even when their terminating zero is missing.
void QV_walkNamedCommands(const QV_NamedCommand* table, int count, QV_NamedCommandSink& sink);
