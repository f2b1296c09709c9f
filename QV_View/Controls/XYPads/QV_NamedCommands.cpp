/*
 * Turns packed command records into menu entries. addMenus walks the records in order, decodes
 * each with commandWord and name, and keeps the enclosing menus on a stack so that submenus can
 * nest.
 */
#include "QV_View/Controls/XYPads/QV_NamedCommands.h"

#include <cstring>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"

namespace QV_NamedCommands {

uint32_t commandWord(const uint8_t* records, int index) {
    const uint8_t* r = records + size_t(index) * kRecordSize;
    return uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
}

std::string name(const uint8_t* records, int index) {
    const char* text = reinterpret_cast<const char*>(records + size_t(index) * kRecordSize + 4);
    return std::string(text, strnlen(text, kNameSize));
}

void addMenus(QV_Menu::Menu* menu, const uint8_t* records, int count, const Callback& callback) {
    if (!menu || !records) return;
    std::vector<QV_Menu::Menu*> parents;
    QV_Menu::Menu* current = menu;
    for (int i = 0; i < count; ++i) {
        const uint32_t word = commandWord(records, i);
        if (word & kEndBit) break;
        const bool untranslated = (word & kUntranslatedBit) != 0;
        if (word & kSeparatorBit) {
            current->addSeparator();
        } else if (word & kSubMenuBit) {
            parents.push_back(current);
            current = current->addSubMenu(name(records, i), untranslated);
        } else {
            std::string text = name(records, i);
            // The action holds copies of the callback, word and text, so it doesn't depend on the
            // record memory when it runs.
            current->addAction(text, untranslated, [callback, word, text] {
                if (callback) callback(word, text);
            });
        }
        // Levels close after the record's own entry is added, so the last entry of a submenu can
        // close it. A count of 3 with two submenus open stops at the top menu.
        for (uint32_t close = (word & kCloseLevelsMask) >> kCloseLevelsShift; close > 0 && !parents.empty();
             --close) {
            current = parents.back();
            parents.pop_back();
        }
    }
}

}  // namespace QV_NamedCommands
