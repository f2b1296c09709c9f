// How modules and module presets reach the grid's cells: the module selector's choice, modules dragged from the
// selector, preset files dropped on a module, and module presets pasted from the clipboard.
#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <cstring>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_ModulePresetSessions.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace {

// The first item that carries a short module name wins and later items are ignored. An empty
// result is what sends dragUpdated and performDrop on to look for a preset file instead.
std::optional<std::string> draggedModuleName(QV_Clipboard::Clipboard& clipboard) {
    for (const QV_Clipboard::Item& item : clipboard.getItems())
        if (auto name = item.findString(QV_Clipboard::kShortModuleName)) return name;
    return std::nullopt;
}

// The path when exactly one item carries a module-preset file.
std::optional<fs::path> droppedFile(QV_Clipboard::Clipboard& clipboard) {
    std::optional<fs::path> found;
    int count = 0;
    for (const QV_Clipboard::Item& item : clipboard.getItems())
        if (auto path = item.getPath(QV_Clipboard::kModulePreset)) {
            found = path;
            ++count;
        }
    // Two or more preset files are refused as a whole rather than letting the last one found win,
    // because a drop loads into a single module.
    if (count != 1) return std::nullopt;
    return found;
}

// Ignores case, so "Filter" and "FILTER" count as the same type.
bool sameModuleType(const std::string& a, const std::string& b) { return boost::algorithm::iequals(a, b); }

}  // namespace

// With hasAliases set, shortName holds two strings back to back, each ended by a zero byte. If the
// first is "Filter" (6 characters), the second starts at offset 7. The result is empty when there
// is no alias or the second string is missing.
std::string QV_View_Grid::secondModuleName(const QV_ModuleInfo& info) {
    if (!info.hasAliases) return {};
    const char* second = info.shortName + strnlen(info.shortName, sizeof info.shortName) + 1;
    // The bound has to be tested before second[0] is read: a first name that fills the whole array
    // puts `second` past its end.
    if (second >= info.shortName + sizeof info.shortName || second[0] == 0) return {};
    // The second string may run to the end of the array without a zero byte, so its length is
    // limited to the bytes that remain.
    const size_t room = sizeof info.shortName - size_t(second - info.shortName);
    return std::string(second, strnlen(second, room));
}

// Goes from the cell's name to the engine's module info, and from there to the second name, which
// is the key under which the host finds preset lists. The result is null without an interface, for
// an empty cell, for a module the engine doesn't know and for one without a second name, so
// callers have to test it.
ModulePresetList* QV_View_Grid::presetListOfCell(const GridObject& cell) const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine || cell.isEmpty()) return nullptr;
    const std::string_view name = cell.shortName();
    const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size());
    if (!info) return nullptr;
    const std::string key = secondModuleName(*info);
    return key.empty() ? nullptr : controlHost().findPresetList(key.c_str());
}

// --- Copy and paste.

void QV_View_Grid::copyModulePresetOf(const GridObject& cell) {
    ModulePresetList* list = presetListOfCell(cell);
    std::shared_ptr<QV::Copy::Session> session = controlHost().createCopySession();
    if (list && session) QV_ModulePresetSessions::copyModulePreset(*list, *session, "");
}

std::optional<std::string> QV_View_Grid::clipboardModuleType(QV_Clipboard::Clipboard& clipboard,
                                                             const GridObject* preferred) {
    // Any list of the product reads the clipboard alike; the cell's own list is asked first.
    ModulePresetList* list = preferred ? presetListOfCell(*preferred) : nullptr;
    // Searches the whole array, not just the used rows and columns, so a module parked outside the
    // visible area can supply the list too. Both loop conditions test `list`, which ends the
    // search at the first hit.
    for (int r = 0; !list && r < GridStructure::kRows; ++r)
        for (int c = 0; !list && c < GridStructure::kColumns; ++c) list = presetListOfCell(structure.cells[r][c]);
    if (!list) return std::nullopt;
    return list->readModulePresetFromClipboard(clipboard);
}

// Tells whether _pasteModule would find a use for the clipboard: a vacant cell needs an unused
// module of the preset's type, an occupied one must be active and of that same type.
bool QV_View_Grid::canPasteModule(const ModuleCoord& coord, std::string* moduleType) {
    std::shared_ptr<QV::Paste::Session> session = controlHost().createPasteSession();
    if (!session || !coord.isValid()) return false;
    const GridObject& cell = structure.cells[coord.row][coord.column];
    const std::optional<std::string> type = clipboardModuleType(*session->getClipboard(), &cell);
    if (!type) return false;
    // Written before the remaining checks, so the caller learns the type even when the answer is
    // false. The install menu uses this to name the type in a disabled entry.
    if (moduleType) *moduleType = *type;
    if (cell.isVacant()) return findFirstUnusedGridObjectFortModuleType(*type) != nullptr;
    if (!cell.isActive()) return false;
    return sameModuleType(QV_moduleTypeFromName(std::string(cell.shortName())), *type);
}

// Repeats the tests of canPasteModule with a session of its own, since the clipboard or the cell
// may have changed after the menu entry was enabled.
void QV_View_Grid::_pasteModule(const ModuleCoord& coord) {
    std::shared_ptr<QV::Paste::Session> session = controlHost().createPasteSession();
    if (!session || !coord.isValid()) return;
    GridObject& cell = structure.cells[coord.row][coord.column];
    const std::optional<std::string> type = clipboardModuleType(*session->getClipboard(), &cell);
    if (!type) return;
    QV_EditorServices* services = getHost();
    if (!cell.isVacant()) {
        if (!cell.isActive()) return;
        const std::string moduleType = QV_moduleTypeFromName(std::string(cell.shortName()));
        if (!sameModuleType(moduleType, *type)) {
            QV_FormattedLog::print(
                "ERROR[QV_View_Grid::_pasteModule]: trying to install a module preset '{}' into a module '{}'.", *type,
                moduleType);
            return;
        }
        ModulePresetList* list = presetListOfCell(cell);
        if (!list) return;
        // The undo state is recorded after the last reason to refuse and before the first change,
        // so a refused paste leaves no empty undo step.
        if (services) services->undoSteps().addStateUndo("preset", nullptr);
        QV_ModulePresetSessions::pasteModulePreset(*list, *session, 0, 1);
        return;
    }
    GridObject* parked = findFirstUnusedGridObjectFortModuleType(*type);
    if (!parked) {
        QV_FormattedLog::print("NOTE[QV_View_Grid::_pasteModule]: paste in empty slot failed because no free module "
                               "of type '{}' is available.",
                               *type);
        return;
    }
    if (services) services->undoSteps().addStateUndo("preset", nullptr);
    // A valid coordinate can still lie outside the used rows and columns, so the module goes to
    // the nearest used cell.
    const ModuleCoord target = clampToUsedArea(coord);
    installParked(*parked, target);
    // The list is looked up through the target cell because installParked swaps the two cells:
    // `parked` now refers to what was at the target before.
    if (ModulePresetList* list = presetListOfCell(structure.cells[target.row][target.column]))
        QV_ModulePresetSessions::pasteModulePreset(*list, *session, 0, 1);
}

// --- The module selector's choice.

void QV_View_Grid::moduleChosen(int moduleIndex) {
    dropDeadClients();
    if (clientModuleSelector && clientModuleSelector->displayState == QV_View_ModuleSelector::kOpen)
        clientModuleSelector->hideAnimated();
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ModuleInfo* info = moduleIndex >= 0 && engine ? engine->getModuleInfo(moduleIndex) : nullptr;
    if (info) {
        // The length is bounded by the array, as a name that fills it has no closing zero byte.
        const std::string name(info->shortName, strnlen(info->shortName, sizeof info->shortName));
        const ModuleCoord target = clampToUsedArea(installTarget);
        GridObject& occupant = structure.cells[target.row][target.column];
        // The occupant is marked hidden and inactive before the swap, so it arrives in the other
        // cell already parked.
        if (!(occupant.flags & QV_Grid_Hidden))
            occupant.flags = (occupant.flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
        if (GridObject* chosen = findGridObjectForModule(name.c_str())) {
            // The old lane bits go first, since the new lane is a single bit at 0x100 shifted by
            // the column: column 2 gives 0x400. If the chosen module already sits in the target
            // cell, these two lines undo the hiding above and the swap changes nothing.
            chosen->flags &= ~uint32_t(QV_Grid_Hidden | QV_Grid_InputAMask);
            chosen->flags |= (0x100u << target.column) | QV_Grid_Active;
            std::swap(*chosen, occupant);
            sendStructure();
            selectModule(target, name.c_str(), false, true);
        }
    }
    installTarget = {-1, -1};
    redraw();
}

// --- Drops.

QV_DragDrop::Info QV_View_Grid::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    if (!session) return info;
    QV_Clipboard::Clipboard& clipboard = *session->getClipboard();
    const ModuleCoord cell = cellAtPoint(session->getPosition());
    if (const std::optional<std::string> module = draggedModuleName(clipboard)) {
        installTarget = cell;
        session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, false);
        info.mAffectedItems = 1;
        const GridObject& target = structure.cells[cell.row][cell.column];
        if (target.flags & QV_Grid_Hidden) {
            info.mMessage = localize("Install Module {module}");
            info.mMessageArg = *module;
            info.mMessageKey = "module";
        } else {
            // The format string comes from the translation at run time, so it has to be wrapped in
            // fmt::runtime to get past fmt's compile-time check.
            info.mMessage = fmt::format(fmt::runtime(localize("Replace Module {} with {}")), target.shortName(), *module);
        }
        redraw();
        return info;
    }
    const std::optional<fs::path> path = droppedFile(clipboard);
    if (!path) return info;
    installTarget = cell;
    const GridObject& target = structure.cells[cell.row][cell.column];
    ModulePresetList* list = presetListOfCell(target);
    boost::system::error_code error;
    // The overload with an error code reports an unreadable path as not existing instead of
    // throwing in the middle of a drag.
    if (!(target.flags & QV_Grid_Hidden) && list && fs::exists(*path, error)) {
        const int kind =
            QV_Parser::checkPresetFile(*path, list->getProductName(), list->getShortModuleName(), false, true).code;
        session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, false);
        info.mAffectedItems = 1;
        if (kind == 0)
            info.mMessage = fmt::format(fmt::runtime(localize("Replace Module {} with {}")), target.shortName(), "module");
        else
            info.mMessage = fmt::format(fmt::runtime(localize("Load preset {}")), path->stem().string());
    }
    redraw();
    return info;
}

void QV_View_Grid::dragExited(QV_DragDrop::Session* session) {
    (void)session;
    installTarget = {-1, -1};
}

bool QV_View_Grid::performDrop(QV_DragDrop::Session* session) {
    if (!session) return false;
    QV_Clipboard::Clipboard& clipboard = *session->getClipboard();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (const std::optional<std::string> module = draggedModuleName(clipboard)) {
        const QV_ModuleInfo* info = engine ? engine->findModuleInfo(module->data(), module->size()) : nullptr;
        if (!info) return false;
        // A dragged module goes to the cell last stored by dragUpdated, not to the position of the
        // drop itself.
        const ModuleCoord target = clampToUsedArea(installTarget);
        GridObject& occupant = structure.cells[target.row][target.column];
        if (occupant.isActive()) occupant.flags = (occupant.flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
        // Stored again because moduleChosen takes its target from installTarget and clears it when
        // done.
        installTarget = target;
        moduleChosen(info->moduleId);
        return true;
    }
    const std::optional<fs::path> path = droppedFile(clipboard);
    if (!path) return false;
    // For a file the cell is worked out afresh from the drop position.
    installTarget = cellAtPoint(session->getPosition());
    GridObject& target = structure.cells[installTarget.row][installTarget.column];
    // The list is fetched before moduleChosen can swap cells, and the same list then loads the
    // file.
    ModulePresetList* list = presetListOfCell(target);
    boost::system::error_code error;
    if (list && fs::exists(*path, error) && !(target.flags & QV_Grid_Hidden)) {
        const int kind =
            QV_Parser::checkPresetFile(*path, list->getProductName(), list->getShortModuleName(), false, true).code;
        if (kind == 0) {
            const std::string_view name = target.shortName();
            if (const QV_ModuleInfo* info = engine ? engine->findModuleInfo(name.data(), name.size()) : nullptr) {
                // Hidden here and made active again by moduleChosen, which looks the module up by
                // the cell's own name, resets its lane to the column and selects it.
                if (target.isActive()) target.flags = (target.flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
                moduleChosen(info->moduleId);
            }
        }
        list->loadPath(path->string());
    }
    redraw();
    return false;
}
