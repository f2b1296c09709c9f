/*
 * Turns a flat table of flagged entries into nested menu calls on a sink, tracking the open depth
 * so that closing stops at the starting level.
 */
#include "VoxarumFrame/Events/QV_CommandFlags.h"

#include <cstring>
#include <string>

void QV_walkNamedCommands(const QV_NamedCommand* table, int count, QV_NamedCommandSink& sink) {
    int depth = 0;
    for (int i = 0; table != nullptr && i < count; ++i) {
        const QV_NamedCommand& entry = table[i];
        // Tested first, so an end entry adds nothing and its close bits are ignored.
        if (QV_CommandFlags::isEnd(entry.flags)) break;
        // Tables come from the engine as raw bytes: never trust the terminating zero.
        std::string name(entry.name, strnlen(entry.name, sizeof entry.name - 1));
        bool untranslated = QV_CommandFlags::isUntranslated(entry.flags);
        if (QV_CommandFlags::isSeparator(entry.flags)) {
            sink.addSeparator();
        } else if (QV_CommandFlags::opensSubMenu(entry.flags)) {
            sink.beginSubMenu(name.c_str(), untranslated);
            ++depth;
        } else {
            sink.addCommand(entry.flags, name.c_str(), untranslated);
        }
        // A sub-menu just opened counts too: flags 0xA00 open one, then close it and its parent.
        for (int close = QV_CommandFlags::closeCount(entry.flags); close > 0 && depth > 0; --close, --depth)
            sink.endSubMenu();
    }
}
