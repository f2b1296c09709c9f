// The grid's context menus (slot, input lanes, install), their actions, the numeric commands other menus send,
// and the edit-mode menu that attaches the client views. Every action changes `structure` in place and sends it.
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"

namespace {

constexpr int kClientKind = 16;
constexpr int kModRackKind = 28;
constexpr int kNumericKind = 5;
constexpr int kCommandHide = 10;
constexpr int kCommandToggle = 11;
// Command 50 stands for the first lane bit, 0x4000, and 53 for the fourth, 0x20000.
constexpr int kCommandLaneBFirst = 50;
// Input B has four lane bits: commands past the fourth lane would write outside its field.
constexpr int kCommandLaneBLast = 53;
constexpr int kCommandLaneBRangeEnd = 65;
// From here on the command holds a place counted row by row: with 4 columns, 106 is place 6, so
// row 1 and column 2.
constexpr int kCommandMoveFirst = 100;

// The lane bits and the "Same" bit are cleared together, so an old "Same" can't survive the choice
// of a fixed lane.
constexpr uint32_t kLaneAField = QV_Grid_InputAMask | QV_Grid_InputASame;
constexpr uint32_t kLaneBField = QV_Grid_InputBMask | QV_Grid_InputBSame;

// The index is the bit number. dumpGridObject reads entries 0 to 6, so the order and the count
// have to match its limit of 7.
const char* const kGridFlagNames[] = {"QV_Grid_Active",  "QV_Grid_Hidden",   "QV_Grid_Generator",
                                  "QV_Grid_Add",     "QV_Grid_NoInput",  "QV_Grid_NoOutput",
                                  "QV_Grid_MultiChannelIn"};

bool hasFourFixedInputs(const GridObject& cell) {
    return (cell.flags & QV_Grid_FourInputs) && !(cell.flags & (QV_Grid_NoInput | QV_Grid_TwoInputs));
}

// Modal menus run their actions while the grid's cells are referenced: values from the engine wait meanwhile.
struct MenuGuard {
    explicit MenuGuard(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    // Puts back the earlier value rather than false, so a guard inside another one doesn't end the
    // outer protection.
    ~MenuGuard() { flag_ = before_; }
    bool& flag_;
    bool before_;
};

}  // namespace

// --- The diagnostic description.

std::string QV_View_Grid::dumpGridObject(const GridObject& cell, const ModuleCoord& coord) {
    const uint32_t flags = cell.flags;
    const int inputs = cell.numInputs();
    std::string text = fmt::format("'{}' ({}, {}): Inputs: {} Outputs: {} Sidechain: {}\n", cell.shortName(), coord.row,
                                   coord.column, inputs, cell.numOutputs(), (flags & QV_Grid_SideChain) != 0);
    for (int i = 0; i < inputs; ++i) {
        int source = i;
        // A module with four inputs reads lane i at input i. Otherwise input 0 uses lane A, input
        // 1 uses lane B, and further inputs have no source and show -1.
        if (!(flags & QV_Grid_FourInputs)) source = i == 0 ? cell.laneA() : i == 1 ? cell.laneB() : -1;
        const bool same = inputs == 4 || (i == 0 && (flags & QV_Grid_InputASame)) || (i == 1 && (flags & QV_Grid_InputBSame));
        text += fmt::format("input #{} -> {}{}\n", i, source, same ? " (Same)" : "");
    }
    if (flags & QV_Grid_SideChain) {
        const bool same = inputs == 4 || (flags & QV_Grid_InputBSame);
        text += fmt::format("side chain -> {}{}\n", cell.laneB(), same ? " (Same)" : "");
    }
    text += fmt::format("Flags[{}]: ", flags);
    for (int bit = 0; bit <= 25; ++bit) {
        const uint32_t value = 1u << bit;
        if (value == 0x400000u || !(flags & value)) continue;
        // Bits from 7 upwards have no entry in the name table and are printed by value alone.
        text += fmt::format("{}:{} ", value, bit < 7 ? kGridFlagNames[bit] : "");
    }
    return text;
}

// --- Input lanes.

void QV_View_Grid::chooseLane(GridObject& cell, const ModuleCoord& coord, int kind, int lane, bool same) {
    std::fputs(dumpGridObject(cell, coord).c_str(), stderr);
    if (kind == 0) {
        cell.flags = (cell.flags & ~kLaneAField) | (0x100u << lane) | (same ? uint32_t(QV_Grid_InputASame) : 0u);
    } else {
        cell.flags = (cell.flags & ~kLaneBField) | (0x4000u << lane) | (same ? uint32_t(QV_Grid_InputBSame) : 0u);
    }
    std::fputs(dumpGridObject(cell, coord).c_str(), stderr);
    sendStructure();
}

// Adds one entry per lane and a closing "Same" entry for input A (kind 0) or B. The actions keep a
// reference to the cell, so it has to stay in place until the menu is done.
void QV_View_Grid::addChannelMenu(QV_Menu::Menu& menu, int lanes, int kind, int column, const char* const texts[5],
                                  GridObject& cell) {
    const ModuleCoord coord = findCoordForModule(std::string(cell.shortName()).c_str());
    // The coordinate is used for nothing but the description that chooseLane prints, so a module
    // that isn't found can fall back to row 0.
    const ModuleCoord at = coord.isValid() ? coord : ModuleCoord{0, column};
    const bool fixed = hasFourFixedInputs(cell);
    const uint32_t sameFlag = kind == 0 ? uint32_t(QV_Grid_InputASame) : uint32_t(QV_Grid_InputBSame);
    const int current = kind == 0 ? cell.laneA() : cell.laneB();
    // Limited to four because texts[4] is the "Same" label and the lane fields have four bits.
    for (int j = 0; j < std::min(lanes, 4); ++j) {
        QV_Menu::Action* item =
            menu.addAction(std::string(texts[j]), true, [this, &cell, at, kind, j] { chooseLane(cell, at, kind, j, false); });
        // A lane is ticked when it was picked explicitly. If "Same" is set, the lane bit merely
        // follows the column and the tick belongs to the last entry.
        item->setChecked(!fixed && current == j && !(cell.flags & sameFlag));
    }
    // "Same" stores the lane of the module's own column together with the flag; mouseUp uses that
    // flag to adjust the lane after a move.
    QV_Menu::Action* same = menu.addAction(std::string(texts[4]), false, [this, &cell, at, kind, column] {
        chooseLane(cell, at, kind, column, true);
    });
    same->setChecked(fixed || (cell.flags & sameFlag));
}

// --- Counting, activating, soloing.

int QV_View_Grid::installedModuleCount(bool activeOnly) const {
    int count = 0;
    for (int r = 0; r < usedRows(); ++r)
        for (int c = 0; c < usedColumns(); ++c) {
            const GridObject& cell = structure.cells[r][c];
            if (!cell.isVacant() && (!activeOnly || cell.isActive())) ++count;
        }
    return count;
}

// Sets the flags directly, without telling the rack or changing the selection as switchCellOn
// does, and sends the structure once at the end.
void QV_View_Grid::activateAll() {
    for (int r = 0; r < usedRows(); ++r)
        for (int c = 0; c < usedColumns(); ++c) {
            GridObject& cell = structure.cells[r][c];
            if (!cell.isVacant()) cell.flags |= QV_Grid_Active;
        }
    sendStructure();
}

void QV_View_Grid::soloFromMenu(const ModuleCoord& coord, const std::vector<std::string>& selectionCopy) {
    GridObject& cell = structure.cells[coord.row][coord.column];
    const std::string name(cell.shortName());
    std::vector<std::string> names;
    // A visible cell that belongs to the selection solos the whole selection as it was when the
    // menu was built. Any other cell is soloed alone.
    if (!(cell.flags & QV_Grid_Hidden) && isModuleSelected(name)) {
        names = selectionCopy;
    } else {
        names = {name};
        if (isVisible(true)) {
            clearSelection();
            selectModule(coord, name.c_str(), false, false);
        }
    }
    soloModules(std::vector<std::string>(names));
    // A single module that is still inactive has to be switched on as well, which is what
    // "Activate & Solo" promises.
    if (names.size() != 1 || cell.isActive()) return;
    // Looked up by name again after soloModules. If the module can no longer be found, nothing is
    // activated.
    const ModuleCoord found = findCoordForModule(names.front().c_str());
    if (!found.isValid()) return;
    tellRack(cell, QV_View_Rack::kOpen);
    cell.flags |= QV_Grid_Active;
    selectModule(found, name.c_str(), false, false);
    sendStructure();
}

// --- The slot menu.

bool QV_View_Grid::showSlotMenu(const ModuleCoord& coord, vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    GridObject& cell = structure.cells[coord.row][coord.column];
    const std::string name(cell.shortName());
    const bool hidden = (cell.flags & QV_Grid_Hidden) != 0;
    const bool selected = isModuleSelected(name);
    const bool manySelected = !hidden && selected && selection.size() > 1;
    // The actions get the names as they were when the menu was built, since an action may change
    // `selection` while it runs.
    const std::vector<std::string> selectionCopy = selection;
    QV_Menu::Menu menu(getHost());

    menu.addAction("Copy", [this, &cell] {
        // Tested when the action runs: Copy isn't greyed out for an inactive module but does
        // nothing.
        if (!cell.isActive()) return;
        copyModulePresetOf(cell);
    });
    menu.addAction("Paste", [this, coord] { _pasteModule(coord); })->setEnabled(canPasteModule(coord, nullptr));
    menu.addSeparator();

    // Lane entries make sense with more than one column and a module that has inputs. Two inputs
    // get an A and a B group, and a module with four fixed inputs gets none.
    if (usedColumns() > 1 && !(cell.flags & QV_Grid_NoInput)) {
        const int lanes = usedColumns();
        if (cell.flags & QV_Grid_TwoInputs) {
            static const char* const a[5] = {"In A: Lane 1", "In A: Lane 2", "In A: Lane 3", "In A: Lane 4", "In A: Same"};
            static const char* const b[5] = {"In B: Lane 1", "In B: Lane 2", "In B: Lane 3", "In B: Lane 4", "In B: Same"};
            addChannelMenu(menu, lanes, 0, coord.column, a, cell);
            menu.addSeparator();
            addChannelMenu(menu, lanes, 1, coord.column, b, cell);
            menu.addSeparator();
        } else if (!(cell.flags & QV_Grid_FourInputs)) {
            static const char* const in[5] = {"In: Lane 1", "In: Lane 2", "In: Lane 3", "In: Lane 4", "In: Same"};
            static const char* const side[5] = {"Side: Lane 1", "Side: Lane 2", "Side: Lane 3", "Side: Lane 4",
                                                "Side: Same"};
            addChannelMenu(menu, lanes, 0, coord.column, in, cell);
            menu.addSeparator();
            // The side chain shares the lane field of input B, hence kind 1.
            if (cell.flags & QV_Grid_SideChain) {
                addChannelMenu(menu, lanes, 1, coord.column, side, cell);
                menu.addSeparator();
            }
        }
    }

    if (manySelected) {
        menu.addAction("Deactivate Selected", [this, selectionCopy] { toggleActive(selectionCopy); });
    } else {
        menu.addAction(!cell.isActive() && !hidden ? "Activate" : "Deactivate", [this, &cell, coord] {
            if (cell.isActive()) switchCellOff(cell);
            else switchCellOn(cell, coord, false);
            sendStructure();
        });
    }

    const int installed = installedModuleCount(false);
    const int activeInstalled = installedModuleCount(true);
    const auto solo = [this, coord, selectionCopy] { soloFromMenu(coord, selectionCopy); };
    // Solo is disabled where it would change nothing. For several modules the test compares
    // counts: with three active and three selected, the entry is greyed out.
    if (manySelected)
        menu.addAction("Solo Selected", solo)->setEnabled(activeInstalled != int(selection.size()));
    else if (cell.isActive())
        menu.addAction("Solo", solo)->setEnabled(activeInstalled != 1 && installed > 1);
    else
        menu.addAction("Activate & Solo", solo)->setEnabled(installed > 1);
    menu.addAction("Activate All", [this] { activateAll(); })->setEnabled(activeInstalled < installed);

    if (!hidden) {
        menu.addSeparator();
        if (manySelected)
            menu.addAction("Remove Selected", [this, selectionCopy] { removeModules(selectionCopy); });
        else
            menu.addAction("Remove", [this, &cell] { removeModule(cell); });
    }
    {
        MenuGuard guard(menuOpen);
        controlHost().openMenu(&point, 0, &menu);
    }
    return false;
}

// --- Installing parked modules.

std::vector<GridStructure::ModuleCoord> QV_View_Grid::parkedModulesInEngineOrder() const {
    struct Parked {
        int index;
        ModuleCoord coord;
    };
    std::vector<Parked> parked;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return {};
    for (int r = 0; r < GridStructure::kRows; ++r)
        for (int c = 0; c < GridStructure::kColumns; ++c) {
            const GridObject& cell = structure.cells[r][c];
            if (cell.isEmpty() || !(cell.flags & QV_Grid_Hidden)) continue;
            const std::string_view name = cell.shortName();
            if (const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size()))
                parked.push_back({info->moduleId, {r, c}});
        }
    // The stable sort keeps modules with equal ids in row and column order.
    std::stable_sort(parked.begin(), parked.end(), [](const Parked& a, const Parked& b) { return a.index < b.index; });
    std::vector<ModuleCoord> coords;
    for (const Parked& p : parked) coords.push_back(p.coord);
    return coords;
}

// Makes a parked module active at the target and moves the target's content to the parked place.
// Unlike moduleChosen it doesn't hide the former occupant first, so it is meant for a vacant
// target.
void QV_View_Grid::installParked(GridObject& parked, ModuleCoord target) {
    target = clampToUsedArea(target);
    parked.flags &= ~uint32_t(QV_Grid_Active | QV_Grid_Hidden | QV_Grid_InputAMask);
    parked.flags |= (0x100u << target.column) | QV_Grid_Active;
    GridObject& clicked = structure.cells[target.row][target.column];
    std::swap(parked, clicked);
    sendStructure();
    // After the swap `clicked` refers to the installed module and `parked` to the former content,
    // so the name has to come from `clicked`.
    const std::string name(clicked.shortName());
    selectModule(target, name.c_str(), false, true);
}

bool QV_View_Grid::showInstallModuleMenu(const ModuleCoord& coord, vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_Menu::Menu menu(getHost());
    std::string type;
    // `type` can be filled although pasting isn't possible. The entry then names the type but
    // stays disabled.
    const bool canPaste = canPasteModule(coord, &type);
    std::string text = localize("Add & Paste");
    if (!type.empty()) {
        text = localize("Add & Paste '{moduleTypeName}'");
        const std::string key = "{moduleTypeName}";
        // A translation may lack the placeholder, in which case its text is used unchanged.
        if (size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), type);
    }
    menu.addAction(text, true, [this, coord] { _pasteModule(coord); })->setEnabled(canPaste);
    menu.addSeparator();
    for (const ModuleCoord& at : parkedModulesInEngineOrder()) {
        GridObject& parked = structure.cells[at.row][at.column];
        menu.addAction(std::string(parked.shortName()), true, [this, &parked, coord] { installParked(parked, coord); });
    }
    MenuGuard guard(menuOpen);
    controlHost().openMenu(&point, 0, &menu);
    return false;
}

// --- Menu commands.

bool QV_View_Grid::performNumericCommand(int command, GridObject* cell) {
    const int cs = usedColumns();
    // A lane command without a cell works on this blank object, so no flag in the grid changes.
    GridObject empty{};
    GridObject& target = cell ? *cell : empty;
    bool send = true;
    if (command >= 0 && command < cs) {
        target.flags = (target.flags & ~kLaneAField) | (0x100u << command);
    } else if (command == cs) {
        // Relies on pressedCell still being set from the press that opened the menu, which is why
        // it is cleared at the very end.
        const int column = pressedCell.isValid() ? pressedCell.column : 0;
        target.flags = (target.flags & ~kLaneAField) | (0x100u << column) | QV_Grid_InputASame;
    } else if (command == kCommandHide) {
        target.flags = (target.flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
    } else if (command == kCommandToggle) {
        if (target.isActive()) switchCellOff(target);
        else {
            // Switches on without selecting, because the command carries a cell but not its
            // coordinate.
            tellRack(target, QV_View_Rack::kOpen);
            target.flags |= QV_Grid_Active;
        }
    } else if (command >= kCommandLaneBFirst && command <= kCommandLaneBLast) {
        target.flags = (target.flags & ~uint32_t(QV_Grid_InputBMask)) | (0x4000u << (command - kCommandLaneBFirst));
    } else if (command >= kCommandMoveFirst) {
        const int place = command - kCommandMoveFirst;
        // The row is limited to the used area, while the remainder is within the columns by
        // itself.
        const ModuleCoord to{std::clamp(place / cs, 0, usedRows() - 1), place % cs};
        target.flags &= ~uint32_t(QV_Grid_Active | QV_Grid_Hidden | QV_Grid_InputAMask);
        target.flags |= (0x100u << to.column) | QV_Grid_Active;
        GridObject& destination = structure.cells[to.row][to.column];
        if (&destination != &target) std::swap(destination, target);
        sendStructure();
        // The swap has brought the module into `destination`, so its name is read there.
        const std::string name(destination.shortName());
        selectModule(to, name.c_str(), false, false);
        // The structure was already sent above, before the selection changed, and shouldn't go out
        // twice.
        send = false;
    } else {
        if (command > kCommandLaneBLast && command <= kCommandLaneBRangeEnd)
            QV_STD::printMessage("QV_View_Grid: input-B lane command %d ignored", command);
        send = false;
    }
    if (send) sendStructure();
    pressedCell = {-1, -1};
    return true;
}

// Sorts a control into the matching client pointer by its type name. Null detaches the groups,
// both kinds of rack and the pane, but leaves the module selector and the modulation rack
// attached.
void QV_View_Grid::attachClient(QV_ViewControl* control) {
    if (!control) {
        clientGroups = nullptr;
        clientRack = nullptr;
        clientStackedRack = nullptr;
        clientPane = nullptr;
        return;
    }
    const char* type = control->getTypeName();
    if (std::strcmp(type, "Rack") == 0) {
        clientRack = dynamic_cast<QV_View_Rack*>(control);
        // The grid works with one kind of rack at a time, so attaching either kind releases the
        // other.
        clientStackedRack = nullptr;
    } else if (std::strcmp(type, "StackedRack") == 0) {
        clientStackedRack = dynamic_cast<QV_View_StackedRack*>(control);
        clientRack = nullptr;
    } else if (std::strcmp(type, "Pane") == 0) {
        clientPane = control;
    } else if (std::strcmp(type, "ModuleSelector") == 0) {
        clientModuleSelector = dynamic_cast<QV_View_ModuleSelector*>(control);
    } else if (std::strcmp(type, "Groups") == 0) {
        clientGroups = dynamic_cast<QV_View_Groups::Control*>(control);
    }
}

bool QV_View_Grid::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // The low 16 bits of the id hold the kind of entry and the high 16 bits the command:
    // 0x006A0005 is kind 5 with command 106. Going through uint32_t keeps the sign out of the
    // shift below.
    const int code = item ? int(uint32_t(item->id) & 0xFFFFu) : 0;
    if (kind == kEditMenuKind && item && (code == kClientKind || code == kModRackKind)) {
        // An entry that belongs to the grid but wasn't chosen is reported as handled without any
        // change.
        if (!chosen) return true;
        auto* control = static_cast<QV_ViewControl*>(item->data);
        // The modulation rack needs its own code, since its type name is the same as that of the
        // ordinary stacked rack and attachClient couldn't tell them apart.
        if (code == kModRackKind) {
            if (control && std::strcmp(control->getTypeName(), "StackedRack") == 0) {
                clientModRack = dynamic_cast<QV_View_StackedRack*>(control);
                rebuildModulatorList();
            }
        } else {
            attachClient(control);
        }
        redraw();
        return true;
    }
    if (kind == 0 && item && code == kNumericKind) {
        if (!chosen) return true;
        // For these entries `data` is the grid cell to change, whereas the client entries above
        // store a control in it.
        return performNumericCommand(int(uint32_t(item->id) >> 16), static_cast<GridObject*>(item->data));
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_View_Grid::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    // The base class adds its entries with `open` set to false, as the finished menu is shown once
    // at the end.
    QV_FontControl::performEditMenu(point, false);
    if (!menus) return true;
    controlHost().addMenuEntry(0, 0, "-", QV_Menu::kSeparatorFlag, nullptr);
    // Each row describes one submenu: its title, the message that asks the views to fill it, the
    // type wanted, the client attached now and the code that performMenuCommand gets back.
    const struct {
        const char* text;
        uint32_t message;
        const char* type;
        const QV_ViewControl* current;
        int kind;
    } submenus[] = {
        {"Attach Rack", QV_ControlMessage::kTypeMenu, "Rack", clientRack, kClientKind},
        {"Attach StackedRack", QV_ControlMessage::kTypeMenu, "StackedRack", clientStackedRack, kClientKind},
        {"Attach Pane", QV_ControlMessage::kLayerMenu, "", clientPane, kClientKind},
        {"Attach Modulation StackedRack", QV_ControlMessage::kTypeMenu, "StackedRack", clientModRack, kModRackKind},
        {"Attach Module Selector", QV_ControlMessage::kTypeMenu, "ModuleSelector", clientModuleSelector, kClientKind},
        {"Attach Groups View", QV_ControlMessage::kTypeMenu, "Groups", clientGroups, kClientKind},
    };
    for (const auto& entry : submenus) {
        const int32_t submenu = controlHost().beginSubMenu(0, entry.text, nullptr, false);
        // The layer message takes the current control itself as its argument, while the type
        // message takes a request structure.
        if (entry.message == QV_ControlMessage::kLayerMenu) {
            sendToRegistry(QV_ControlMessage::kViewsMask, entry.message, submenu,
                           const_cast<QV_ViewControl*>(entry.current));
            continue;
        }
        QV_ControlMessage::TypeMenuRequest request{};
        // The structure starts zeroed and one byte is held back, so the name stays terminated even
        // if it is cut off.
        std::strncpy(request.typeName, entry.type, sizeof request.typeName - 1);
        request.current = const_cast<QV_ViewControl*>(entry.current);
        request.code = entry.kind;
        // The request lives on the stack for this pass of the loop, so receivers have to finish
        // with it during the call.
        sendToRegistry(QV_ControlMessage::kViewsMask, entry.message, submenu, &request);
    }
    return open ? controlHost().showMenu(0) != 0 : true;
}
