/*
 * Supplies a folder's context menu and its icon. addMenuEntries puts the trash entry first, here a
 * disabled one, and adds a separator and folder entries only if addFolderMenuItems reports that it
 * has some, which this version does not. loadFolderIcon stands apart from the menus.
 */
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {
const std::string kMoveToTrash = "Move to Trash";
}

std::string PresetFolder::getRecycleMenuText() {
    ModulePresetList* list = getModulePresetList();
    QV_EditorServices* host = list ? list->editorServices() : nullptr;
    return host ? host->getLocaleString(kMoveToTrash) : kMoveToTrash;
}

void PresetFolder::addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    if (menu == nullptr) return;
    if (QV_Menu::Action* action = menu->addAction(kMoveToTrash, [] {})) action->setEnabled(false);
}

bool PresetFolder::addFolderMenuItems(QV_Menu::Menu*, vecT<float>*, unsigned) { return false; }

const std::vector<std::string>& PresetFolder::getMenuCommands() {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::string> kNoCommands;
    return kNoCommands;
}

void PresetFolder::performMenuCommand(const std::string&, const std::vector<std::string>&) {}

void PresetFolder::addMenuEntries(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) {
    addRecycleMenuItem(menu, position, flags);
    // The null menu makes this a mere question, so addFolderMenuItems must accept null; the answer
    // keeps a separator from ending the menu with nothing below it.
    if (addFolderMenuItems(nullptr, position, flags)) {
        menu->addSeparator();
        addFolderMenuItems(menu, position, flags);
    }
}

QV_Graphic* PresetFolder::loadFolderIcon(QV_EditorServices* host, bool wanted, const std::string& iconName) {
    if (!wanted || host == nullptr) return nullptr;
    // Both spellings are tried because resource names may be case-sensitive; the first hit wins.
    for (const std::string& candidate : {iconName + ".svg", iconName + ".SVG", iconName}) {
        if (QV_Graphic* graphic = host->drawingResources().findGraphic(candidate.c_str())) return graphic;
    }
    return nullptr;
}
