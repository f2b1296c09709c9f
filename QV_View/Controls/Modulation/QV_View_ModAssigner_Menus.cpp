// The assigner's menus and script lines: the context menu that removes routings of its source, the edit-mode menu
// that picks the source and the label, and the "ModSource" property.
#include <cstring>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Interface/QV_ModMatrixList.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// Lists the matrix assignments of sourceIndex, one removal entry each. The submenu is attached
// only if it got an entry, so without an engine or a routing the returned menu is empty.
QV_Menu::Menu QV_View_ModAssigner::buildContextMenu() {
    QV_EditorServices* services = getHost();
    QV_Menu::Menu menu(services, 0);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return menu;
    QV_Menu::Menu sub(services, std::string("remove modulation"), false, nullptr, 2);
    for (const QV_ModMatrixList::Assignment& assignment : engine->getModMatrixList()->assignmentsOfSource(sourceIndex)) {
        const QV_ModuleInfo* module = assignment.target ? engine->getModuleInfo(assignment.target->moduleID) : nullptr;
        // Reads "module parameter (matrix module:slot)". Destinations count from zero, so
        // destination 0 shows as ":1"; a missing target leaves its names blank.
        const std::string text = std::string(module ? module->longName : "") + " " +
                                 (assignment.target ? assignment.target->longName : "") + " (" +
                                 assignment.matrix.getModuleName() + ":" + std::to_string(assignment.destination + 1) +
                                 ")";
        const QV_ParameterInfo* dest =
            assignment.matrix.getDestinationParameter(QV_ModMatrixList::Dest, assignment.destination);
        // The assignment is captured by copy because the loop's reference is gone by the time the
        // entry is clicked. The control is captured as a bare pointer and must still exist then.
        sub.addAction(text, true, [this, assignment, dest]() {
            assignment.matrix.resetDestination(assignment.destination);
            if (dest && showMatrix_) revealControlsBoundTo(controlHost().getRootViewControl(), dest);
        });
    }
    if (sub.getNumItems() > 0) menu.addSubMenu(std::move(sub));
    return menu;
}

void QV_View_ModAssigner::displayContextMenu(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_Menu::Menu menu = buildContextMenu();
    controlHost().openMenu(&point, 0, &menu);
}

bool QV_View_ModAssigner::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Passing false lets the base add its entries without showing the menu; the showing is left to
    // the end of this method.
    QV_FontControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kDisplayTextItem, "Display Text", 0, 0, nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const char* names = modulatorNames();
    // A null list ends the loop at once, otherwise an empty cell does. Cells are 32 bytes apart,
    // so entry 3 starts at byte 96.
    for (int i = 0; names; ++i) {
        const char* name = names + size_t(i) * kTextLength;
        if (name[0] == '\0') break;
        const bool current = std::strncmp(name, sourceName, kTextLength) == 0;
        // The entry carries a pointer into the name list, not a copy; performMenuCommand reads the
        // chosen name through it.
        menus->addMenuItem(0, kSourceItem, name, 0, QV_ControlHost::checkableFlags(current),
                           const_cast<char*>(name));
    }
    return open ? menus->showMenu() != 0 : true;
}

bool QV_View_ModAssigner::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // The low half of an id marks this control's own entries, the high half tells them apart:
    // 0x20005 gives part 2, the label, and 0x10005 gives part 1, the source.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == 5) {
        const int part = int(uint32_t(item->id) >> 16);
        if (part == 2) {
            controlHost().startTextInputInplace(this, kTextLength, displayText, 0);
        } else if (part == 1 && item->data) {
            setSourceName(static_cast<const char*>(item->data));
        }
        return true;
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

// strncpy writes no terminator when the name fills all 31 characters, hence the explicit one. The
// index is reset to -1 because it belonged to the previous name.
void QV_View_ModAssigner::setSourceName(const char* name) {
    std::strncpy(sourceName, name, kTextLength - 1);
    sourceName[kTextLength - 1] = '\0';
    sourceIndex = -1;
}

void QV_View_ModAssigner::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (file && sourceName[0] != '\0')
        std::fprintf(file, "\nPROPERTY control='%s' name='ModSource' id='0' value='%s'", getName(), sourceName);
}

// Reads back the value that outputProperties writes; the base sees each property first.
void QV_View_ModAssigner::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (name && value && std::strcmp(name, "ModSource") == 0) setSourceName(value);
}
