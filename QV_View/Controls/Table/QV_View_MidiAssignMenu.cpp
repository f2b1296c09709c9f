/*
 * Turns clicks, drags and menu picks on assignment rows into text messages for the preference
 * store, and keeps the rows in step with the file that comes back. The menus draw on a list of
 * learnable parameters gathered once at construction, and the item ids made for them are taken
 * apart again in performMenuCommand(). A row that exists is edited in place in the map and then
 * sent by sendAssignChanged(), while a new assignment is built up in newAssign and sent without
 * touching the map. Both timer() and receiveCom() lead back to loading the file, with
 * lastWriteCount as their shared mark of what has been read.
 */
#include "QV_View/Controls/Table/QV_View_MidiAssignMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Table/MidiAssignMenuColumns.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {

constexpr const char* kPreferenceStore = "Preferences";
constexpr const char* kMapChanged = "MIDI_ASSIGN_MAP_CHANGED";
constexpr size_t kLineSize = MidiAssignMap::kLineBufferSize;
constexpr int kTypeCount = 4;
// Mode names the "Last Clicked Control" entries are looked up in.
constexpr int kLastClickedSearch = 9;

// The editor's copy of the engine's records, as the assignment lines name their parameters by it.
class ViewInterfaceParameters final : public QV_IParameterProvider {
public:
    explicit ViewInterfaceParameters(QV_View_Interface* engine) : engine_(engine) {}
    // The index is checked at both ends, so an assignment that names a parameter this engine does
    // not have gives null, which parameterText() shows as "none".
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override {
        return engine_ && index >= 0 && index < engine_->getNumParameters() ? engine_->getParameterInfo(index, automatable)
                                                                            : nullptr;
    }
    int32_t getNumParameters() override { return engine_ ? engine_->getNumParameters() : 0; }
    int32_t getParameterCount(bool) override { return getNumParameters(); }
    int32_t getModuleCount() override { return engine_ ? engine_->getNumModules() : 0; }
    QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) override {
        return engine_ && moduleIndex >= 0 && moduleIndex < getModuleCount() ? engine_->getModuleInfo(moduleIndex)
                                                                             : nullptr;
    }
    // The length is compared before the characters, so a name that is just the start of another
    // does not match: "Osc" with length 3 does not find a module called "Osc1". The name passed in
    // needs no terminator at that length.
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        for (int32_t i = 0; i < getModuleCount(); ++i)
            if (QV_ModuleInfo* module = getModuleInfo(i);
                module && std::strlen(module->shortName) == length && std::strncmp(module->shortName, name, length) == 0)
                return module;
        return nullptr;
    }
    // From here on the adapter gives empty answers and ignores writes, as it serves to look up
    // parameters and modules. Code that needs live values has to ask the engine itself.
    bool hasBypassParameter() override { return false; }
    void setParameterValue(int32_t, bool, float) override {}
    QV_ValueString getValueString(int32_t, int) override { return {}; }
    QV_ValueString getValueStringForValue(int32_t, QV_ValueVariant, int) override { return {}; }
    QV_ValueString getAlternativeValueString(int32_t, int32_t, int) override { return {}; }
    QV_ValueString getAlternativeValueStringForValue(int32_t, QV_ValueVariant, int32_t, int) override { return {}; }

private:
    QV_View_Interface* engine_;
};

// longName is a fixed array that may be filled to its last byte, so the read is bounded by the
// array size and does not rely on a terminator.
std::string moduleLongName(const QV_ModuleInfo& module) {
    return std::string(module.longName, strnlen(module.longName, sizeof module.longName));
}

// Rows in these two modes follow the control clicked last, so parameterText() ignores their
// parameterId and the mode chooser offers them no other mode. Picking a parameter from the menu is
// what turns such a row into an ordinary one.
bool isSelectedMode(int mode) {
    return mode == QV_View_MidiAssignMenu::kSelectedMode || mode == QV_View_MidiAssignMenu::kFineSelectedMode;
}

// The make-default action that buttons address as "MidiAssignMenu:Control A/B make default".
class QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction final : public View_ButtonAction {
public:
    explicit QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction(QV_View_MidiAssignMenu* table)
        : View_ButtonAction(table, "Control A/B make default", true), table_(table) {}
    void perform() override {
        QV_STD::printMessage("QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction:executeAction");
        table_->saveCurrentControlAB_asDefault();
    }

private:
    QV_View_MidiAssignMenu* table_;
};

}  // namespace

// The action is added after construction because it needs the finished table. The table receives
// it through a unique_ptr, while the action keeps a plain pointer back to the table.
QV_ViewControl* QV_View_MidiAssignMenu::create(QV_ControlHost* host, const QV_Rect& bounds) {
    auto* table = new QV_View_MidiAssignMenu(host, bounds);
    table->addAction(std::make_unique<QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction>(table));
    return table;
}

QV_MidiAssignMenuParts::QV_MidiAssignMenuParts() {
    // Channel and controller are edited by dragging, within 1 to 16 and 1 to 127; parameter, mode
    // and type are picked from menus. performMenuCommand() tells the choosers apart by the column
    // ids, so the ids given here must agree with ColumnId.
    madeColumns = {
        new MidiAssignMenuTableColumn_Parameter(new MidiAssignMenu_ChooserInteraction(MidiAssignField::Parameter)),
        new MidiAssignMenuTableColumn_Enum("Channel", QV_View_MidiAssignMenu::kChannelColumn,
                                           new MidiAssignMenu_DragInteraction(MidiAssignField::Channel, 1, 16),
                                           "widthChannel", kQV_MidiChannelNames.data(),
                                           int(kQV_MidiChannelNames.size())),
        new MidiAssignMenuTableColumn_Enum("Controller", QV_View_MidiAssignMenu::kControllerColumn,
                                           new MidiAssignMenu_DragInteraction(MidiAssignField::Controller, 1, 127),
                                           "widthControllerNr", kQV_ControllerNumberNames.data(),
                                           int(kQV_ControllerNumberNames.size())),
        new MidiAssignMenuTableColumn_Enum("Mode", QV_View_MidiAssignMenu::kModeColumn,
                                           new MidiAssignMenu_ChooserInteraction(MidiAssignField::Mode), "widthMode",
                                           kQV_AssignModeNames.data(), int(kQV_AssignModeNames.size())),
        new MidiAssignMenuTableColumn_Enum("Type", QV_View_MidiAssignMenu::kTypeColumn,
                                           new MidiAssignMenu_ChooserInteraction(MidiAssignField::Type),
                                           "widthResolution", kQV_ControllerTypeNames.data(),
                                           int(kQV_ControllerTypeNames.size())),
        new GenericTableColumn_NoHeaderTrigger("Delete", 1, QV_View_MidiAssignMenu::kDeleteColumn,
                                               new MidiAssignMenuTable_DeleteInteraction(), "Delete"),
    };
    toolbarInteractions.push_back(std::make_unique<MidiAssignMenuTable_AddNewRowInteraction>());
    toolbarInteractions.push_back(std::make_unique<MidiAssignMenuTable_DeleteAllInteraction>());
    // The buttons take plain pointers, so the interactions have to exist first. The index matters
    // too: entry 0 adds a row and entry 1 deletes all.
    madeButtons = {new MidiTableAddRowButton(toolbarInteractions[0].get()),
                   new MidiTableDeleteAllButton(toolbarInteractions[1].get())};
}

QV_View_MidiAssignMenu::QV_View_MidiAssignMenu(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_MidiAssignMenuParts(),
      QV_View_AbstractTableControl(host, bounds, QV_MidiAssignMenuParts::madeColumns,
                                   QV_MidiAssignMenuParts::madeButtons) {
    setNumberedName("MidiAssignMenu");
    QV_STD::printMessage("QV_View_MidiAssignMenu::QV_View_MidiAssignMenu number of graphics: %d", getNumGraphics());
    // Starting values of the add row. parameterId is set later, when a parameter is picked from
    // the menu.
    newAssign.channel = 1;
    newAssign.controller = 1;
    newAssign.mode = 1;
    newAssign.type = 2;
    const QV_ProcessDescription* description = controlHost().getProcessDescription();
    // Ordinary modes run from 1 to 5 in an instrument and from 1 to 3 otherwise, also when there
    // is no description. Modes 6 and 7 lie above both limits, so the chooser of an ordinary row
    // does not list them.
    lastMode = description && description->isInstrument ? 5 : 3;
    setFontSize(9);
    gapYRow = 5;
    gapXColumn = 10;
    collectLearnableParameters();
    layoutTable();
    setTimerEnabled(true);
}

QV_View_MidiAssignMenu::~QV_View_MidiAssignMenu() = default;

// Walks the engine's parameters once and keeps those a controller may drive. The pointers are
// borrowed from the engine, so the list is good only as long as the engine's records are. Without
// an engine both lists stay empty.
void QV_View_MidiAssignMenu::collectLearnableParameters() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const int32_t count = engine->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* parameter = engine->getParameterInfo(i, false);
        if (!parameter) continue;
        // The kind sits in the low byte of style. The higher bits are masked off first, as they
        // would otherwise keep a value from comparing equal to 3, 4 or 5.
        const int kind = parameter->style & 0xFF;
        if (kind == 3 || kind == 4 || kind == 5) continue;
        if ((parameter->flags & (QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly | QV_ParamFlag::k_noMidiLearn)) != 0)
            continue;
        // A range of a single value leaves a controller nothing to move.
        if (parameter->minValue == parameter->maxValue) continue;
        learnableParameters.push_back(parameter);
        QV_ModuleInfo* module = engine->getModuleInfo(parameter->moduleID);
        // Such a parameter is already in the list, but it adds no module name, so
        // buildParameterMenu() finds no group to show it under.
        if (!module) {
            QV_STD::printMessage("no module info???");
            continue;
        }
        const std::string name = moduleLongName(*module);
        if (std::find(moduleNames.begin(), moduleNames.end(), name) == moduleNames.end()) {
            if (name.empty())
                QV_STD::printMessage("what?? no module name?");
            else
                moduleNames.push_back(name);
        }
        const char* shortName = module->shortName;
        // Matches "MM" followed by a character up to '9': "MM1" passes, "MMX" does not. A bare
        // "MM" passes as well, since its terminator is 0. The result only silences the warning
        // below; the parameter stays learnable either way.
        const bool matrixModule = shortName[0] == 'M' && shortName[1] == 'M' && uint8_t(shortName[2]) <= uint8_t('9');
        if (!engine->isParameterConnected(i) && !matrixModule)
            QV_STD::printMessage(
                "WARNING: MIDI Learnable Parameter w/o UI Control: hideParameterFromMIDILearn( \"%s\", \"%s\" );",
                shortName, parameter->shortName);
    }
    // Parameters with equal long names keep the engine's order, so the menu comes out the same
    // each time.
    std::stable_sort(learnableParameters.begin(), learnableParameters.end(),
                     [](const QV_ParameterInfo* a, const QV_ParameterInfo* b) {
                         return std::strncmp(a->longName, b->longName, sizeof a->longName) < 0;
                     });
    // With a single module the prefix would tell nothing, so its parameters are named without it
    // and go straight into the top level of the menu.
    if (moduleNames.size() == 1) unprefixedModules = moduleNames;
    std::sort(moduleNames.begin(), moduleNames.end());
}

int QV_View_MidiAssignMenu::getNumRows() {
    MidiAssignMap* map = controlHost().preferences().midiAssignMap();
    return map ? map->getNumberOfMIDIassigns() : 0;
}

// With three records, rows 0 to 2 come from the map, row 3 is newAssign, and -1 or 4 gives null.
// Without a map the count is 0, so row 0 is the add row.
MidiAssignRecord* QV_View_MidiAssignMenu::recordAt(int row) {
    MidiAssignMap* map = controlHost().preferences().midiAssignMap();
    const int count = map ? map->getNumberOfMIDIassigns() : 0;
    if (row == count) return &newAssign;
    return row >= 0 && row < count ? &map->getAssigns()[row] : nullptr;
}

std::string QV_View_MidiAssignMenu::parameterText(int row) {
    // This has to come before recordAt(), which returns newAssign for the add row; its leftover
    // parameterId would then be shown as if it were assigned.
    if (row == getNumRows()) return " -not assigned- ";
    const MidiAssignRecord* record = recordAt(row);
    if (!record) return {};
    if (record->mode == kSelectedMode) return "Last Clicked Control";
    if (record->mode == kFineSelectedMode) return "Last Clicked Control Fine";
    QV_View_Interface* engine = controlHost().getViewInterface();
    ViewInterfaceParameters parameters(engine);
    QV_ParameterInfo* parameter = parameters.getParameterInfo(record->parameterId, false);
    if (!parameter) return "none";
    const std::string parameterName(parameter->longName, strnlen(parameter->longName, sizeof parameter->longName));
    QV_ModuleInfo* module = parameters.getModuleInfo(parameter->moduleID);
    if (!module) return parameterName;
    const std::string moduleName = moduleLongName(*module);
    if (std::find(unprefixedModules.begin(), unprefixedModules.end(), moduleName) != unprefixedModules.end())
        return parameterName;
    return moduleName + ":" + parameterName;
}

void QV_View_MidiAssignMenu::openParameterMenu(vecT<float> point) {
    openContextMenu(point, [this] { buildParameterMenu(); });
}

// Builds one submenu per module name, then the two "Last Clicked Control" entries. The lists hold
// modules by long name, so modules that share a long name end up in one submenu.
void QV_View_MidiAssignMenu::buildParameterMenu() {
    QV_IMenuBuilder* menus = editorMenus();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!menus || !engine) return;
    const int row = pressedDataRow();
    const MidiAssignRecord* current = recordAt(row);
    // Parameter check marks are for saved ordinary rows. On the add row or in a last-clicked mode,
    // parameterId says nothing about what the row controls.
    const bool checks = current && row < getNumRows() && !isSelectedMode(current->mode);
    for (const std::string& name : moduleNames) {
        std::vector<QV_ParameterInfo*> owned;
        for (QV_ParameterInfo* parameter : learnableParameters) {
            QV_ModuleInfo* module = engine->getModuleInfo(parameter->moduleID);
            if (module && moduleLongName(*module) == name) owned.push_back(parameter);
        }
        // Leaves out a submenu that would have no items.
        if (owned.empty()) continue;
        const bool bare = std::find(unprefixedModules.begin(), unprefixedModules.end(), name) != unprefixedModules.end();
        const int menu = bare ? 0 : menus->beginSubMenu(0, name.c_str(), 0, true);
        for (QV_ParameterInfo* parameter : owned) {
            const bool checked = checks && parameter->ParamID == current->parameterId;
            // The id carries the parameter in its upper half and the command in its lower half:
            // ParamID 300 gives 300 * 65536 + 6 = 19660806. performMenuCommand() reads the command
            // from the id but takes the parameter from the data pointer.
            menus->addMenuItem(menu, (parameter->ParamID << 16) | kParameterItem, parameter->longName, 0,
                               QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0), parameter);
        }
    }
    const int mode = current ? current->mode : 0;
    // The data is the mode's name from the table of modes, not the text shown, because
    // performMenuCommand() finds the mode by searching that table for it.
    menus->addMenuItem(0, kLastClickedItem, "Last Clicked Control", 0,
                       QV_IMenuBuilder::kCheckable | (mode == kSelectedMode ? QV_IMenuBuilder::kChecked : 0),
                       const_cast<char*>(kQV_AssignModeNames[kSelectedMode]));
    menus->addMenuItem(0, kLastClickedFineItem, "Last Clicked Control Fine", 0,
                       QV_IMenuBuilder::kCheckable | (mode == kFineSelectedMode ? QV_IMenuBuilder::kChecked : 0),
                       const_cast<char*>(kQV_AssignModeNames[kFineSelectedMode]));
}

void QV_View_MidiAssignMenu::openChooser(int column, vecT<float> point) {
    const MidiAssignRecord* record = recordAt(pressedDataRow());
    if (!record) return;
    // The lambda takes record and column by reference, so it has to run before openContextMenu()
    // returns. A row in mode 6 or 7 gets a chooser with just that one mode; other rows get 1 up to
    // lastMode.
    openContextMenu(point, [&] {
        if (column == kTypeColumn)
            addChoiceItems(kTypeColumn, 0, kTypeCount - 1, record->type, kQV_ControllerTypeNames.data());
        else if (isSelectedMode(record->mode))
            addChoiceItems(kModeColumn, record->mode, record->mode, record->mode, kQV_AssignModeNames.data());
        else
            addChoiceItems(kModeColumn, getFirstMode(), lastMode, record->mode, kQV_AssignModeNames.data());
    });
}

// Without an engine the message is dropped and the caller is not told.
void QV_View_MidiAssignMenu::sendCom(const char* subject, const char* payload) {
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        engine->sendCom(kPreferenceStore, subject, payload);
}

namespace {
// The buffer must hold kLineSize characters, as that size is passed on without being measured
// here.
void assignLine(char* line, const MidiAssignRecord& record, QV_View_Interface* engine) {
    ViewInterfaceParameters parameters(engine);
    writeAssign(line, kLineSize, record, &parameters);
}
}  // namespace

void QV_View_MidiAssignMenu::sendAssignChanged() {
    const int row = pressedDataRow();
    // The add row has no index in the store yet, so it is sent by ADD_MIDI_ASSIGN instead. The
    // check also makes sure that recordAt() below does not return null.
    if (row < 0 || row >= getNumRows()) return;
    char line[kLineSize];
    assignLine(line, *recordAt(row), controlHost().getViewInterface());
    char payload[kLineSize];
    // Bounded: a line near the buffer size loses its end, as the store reads at most 499 characters anyway.
    QV_STD::snprintf(payload, sizeof payload, "%d->%s", row, line);
    sendCom("SINGLE_MIDI_ASSIGN_CHANGED", payload);
}

// Takes apart the ids made by the menus above. A menu closed without a choice counts as handled,
// and an item that matches none of the branches goes to the base table.
bool QV_View_MidiAssignMenu::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || !item) return true;
    // For kLastClickedItem, 0x50005, this gives command 5 and which 5; for the fine variant,
    // 0x60005, which is 6. Both share the command of the mode and type choosers, whose which is 3
    // or 4.
    const int command = int(uint32_t(item->id) & 0xFFFFu);
    const int which = int(uint32_t(item->id) >> 16);
    const int row = pressedDataRow();
    const bool addRow = row == getNumRows();
    MidiAssignRecord* record = recordAt(row);
    char line[kLineSize];
    if (command == kParameterItem && (kind == 0 || kind == kEditMenuKind)) {
        auto* parameter = static_cast<QV_ParameterInfo*>(item->data);
        if (!parameter || !record) return true;
        // The new record goes out as text and is not put into the map here. It shows up as a row
        // once the file has been loaded again, so the add row can be closed right away.
        if (addRow) {
            newAssign.parameterId = parameter->ParamID;
            assignLine(line, newAssign, controlHost().getViewInterface());
            sendCom("ADD_MIDI_ASSIGN", line);
            extraRow = false;
        } else {
            // A row in a last-clicked mode would keep showing that text whatever its parameterId,
            // so it goes back to mode 1 before the parameter is stored.
            if (isSelectedMode(record->mode)) record->mode = 1;
            record->parameterId = parameter->ParamID;
            sendAssignChanged();
        }
        redraw();
        return true;
    }
    if (command == kChoiceItem && kind == 0 && record) {
        const char* text = item->data ? static_cast<const char*>(item->data) : item->text;
        if (!text) return true;
        if (which == kModeColumn || which == kTypeColumn) {
            const bool mode = which == kModeColumn;
            const int first = mode ? getFirstMode() : 0;
            // The search covers the same range that openChooser() offered. For an ordinary mode in
            // an instrument that is 1 to 5, for a type 0 to 3, and for a row in mode 6 just 6.
            const int last = mode ? (isSelectedMode(record->mode) ? record->mode : lastMode) : kTypeCount - 1;
            for (int i = mode && isSelectedMode(record->mode) ? record->mode : first; i <= last; ++i) {
                const char* name = mode ? kQV_AssignModeNames[size_t(i)] : kQV_ControllerTypeNames[size_t(i)];
                if (std::strcmp(name, text) != 0) continue;
                writeField(*record, mode ? MidiAssignField::Mode : MidiAssignField::Type, i);
                // On the add row the choice stays in newAssign and is sent along once a parameter
                // is picked.
                if (!addRow) sendAssignChanged();
                break;
            }
            redraw();
            return true;
        }
        if (which == 5 || which == 6) {
            for (int i = 0; i < kLastClickedSearch; ++i) {
                if (std::strcmp(kQV_AssignModeNames[size_t(i)], text) != 0) continue;
                if (addRow) {
                    newAssign.mode = uint8_t(i);
                    newAssign.parameterId = 0;
                    assignLine(line, newAssign, controlHost().getViewInterface());
                    sendCom("ADD_MIDI_ASSIGN", line);
                    // Reset after the line has been written and sent, so that the next new row
                    // starts as an ordinary assignment.
                    newAssign.mode = 1;
                    extraRow = false;
                } else {
                    record->mode = uint8_t(i);
                    sendAssignChanged();
                }
                break;
            }
            redraw();
            return true;
        }
    }
    const bool handled = QV_View_AbstractTableControl::performMenuCommand(point, kind, chosen, item);
    if (inEditMode()) {
        layoutTable();
        redraw();
    }
    return handled;
}

// Dragging changes the record at once but sends nothing; it just notes that a saved row was
// touched. The add row is left out, since its values live in newAssign until it is added.
bool QV_View_MidiAssignMenu::mouseDrag(vecT<float> point, uint32_t) {
    const bool changed = handleMouseDrag(&point);
    const int row = pressedDataRow();
    if (changed && row >= 0 && row < getNumRows()) rowEditedByDrag = true;
    return changed;
}

void QV_View_MidiAssignMenu::mouseUp(vecT<float> point, uint32_t modifiers) {
    QV_View_AbstractTableControl::mouseUp(point, modifiers);
    // One message covers the whole drag, however many steps it took. The flag is cleared in any
    // case, so a later click does not send the row again.
    if (rowEditedByDrag && pressedDataRow() >= 0) sendAssignChanged();
    rowEditedByDrag = false;
}

void QV_View_MidiAssignMenu::flowRows(bool withExtraRow) {
    // Keeps a last-clicked mode from being carried into the add row, where the mode chooser would
    // then offer nothing else.
    if (isSelectedMode(newAssign.mode)) newAssign.mode = 1;
    QV_View_AbstractTableControl::flowRows(withExtraRow);
}

void QV_View_MidiAssignMenu::deleteRow(int row) {
    const int count = getNumRows();
    if (row >= 0 && row < count) {
        if (MidiAssignMap* map = controlHost().preferences().midiAssignMap()) {
            // The edit object lives just for this block, so it is gone before the message is sent.
            MidiAssignMap::Edit edit(*map);
            map->setNumberOfMIDIassigns(count - 1);
        }
        char payload[16];
        // The index is written out before the selection is cleared below, as pressedDataRow()
        // would give -1 after that. Sixteen bytes hold any 32-bit number with its sign and
        // terminator.
        std::snprintf(payload, sizeof payload, "%d", pressedDataRow());
        sendCom("SINGLE_MIDI_ASSIGN_DELETED", payload);
        setCurrentRow(-1, false, false);
        currentRow = -1;
    } else if (row == count && extraRow) {
        // The add row is known only to this table, so closing it needs no message.
        extraRow = false;
        redraw();
    }
}

// Shows the confirmation pane and deletes nothing itself. An empty table, or a pane that is
// already up, leaves the pane as it is.
void QV_View_MidiAssignMenu::deleteAllMidiAssigns() {
    QV_ViewControl* pane = getDeleteAllPane();
    if (pane && !pane->isVisible() && getNumRows() >= 1) {
        pane->setVisible(true, kAllLayers, false);
        if (pane->getDrawLayer() > 0) {
            pane->controlHost().addOverlay(pane, true, false);
            pane->controlHost().addOverlay(pane, true, true);
        }
        deleteAllPaneShown = true;
        // timer() may be waiting for its next look at the file, up to 25 ticks away, but the pane
        // has to be watched on each tick from now on.
        wakeTimer();
        pane->redraw();
    } else {
        QV_STD::printMessage("QV_View_MidiAssignMenu::deleteAllMidiAssigns -> no pane attached!");
    }
    redraw();
}

void QV_View_MidiAssignMenu::reload(int count) {
    controlHost().editorCommands().loadMidiAssignFile();
    redraw();
    // Storing the count lets timer() see that this state of the file has been read.
    lastWriteCount = count;
}

void QV_View_MidiAssignMenu::timer() {
    // The ticks the editor passed the menu by count too.
    tickCounter += int(std::min<uint32_t>(ticksSinceTimerRun(lastTimerRun), kRefreshTicks));
    // Looks at the file once per 25 ticks. Skipped ticks are added in, capped at 25, so the
    // counter stays below 50 and starts again from 0 with the surplus dropped.
    if (tickCounter >= kRefreshTicks) {
        tickCounter = 0;
        // A hidden table leaves the file alone and keeps the old count, so it catches up at the
        // first look after it is shown again.
        if (isVisible() && getFileWriteCount() != lastWriteCount) {
            controlHost().editorCommands().loadMidiAssignFile();
            redraw();
            lastWriteCount = getFileWriteCount();
        }
    }
    if (deleteAllPaneShown) {
        // The table gets no call when the pane closes, so it polls for it, and redraws once when
        // the pane is gone.
        QV_ViewControl* pane = getDeleteAllPane();
        if (!pane || !pane->isVisible()) {
            QV_STD::printMessage(
                "QV_View_MidiAssignMenu::timer resetting button state because client pane is null / not visible");
            redraw();
            deleteAllPaneShown = false;
        }
    }
    // Until the next look at the file nothing is due, unless the pane is up: that is watched on every tick.
    if (!deleteAllPaneShown) timerDueIn(uint32_t(kRefreshTicks - tickCounter));
}

void QV_View_MidiAssignMenu::receiveCom(const char* subject, const char* payload) {
    QV_STD::printMessage("QV_View_MidiAssignMenu::receiveCom: %s %s", subject ? subject : "", payload ? payload : "");
    if (!subject || std::strcmp(subject, kMapChanged) != 0) return;
    int count = 0;
    if (!payload || std::sscanf(payload, "%d", &count) != 1) {
        QV_STD::printMessage("format error.. will not do anything");
        return;
    }
    // If timer() has already read this state of the file, the counts agree and the message causes
    // no second load.
    if (count != lastWriteCount) reload(count);
}

bool QV_View_MidiAssignMenu::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool result = QV_View_AbstractTableControl::setVisible(visible, layerMask, withSiblings);
    suspendOverlayPanes(suspendedPanes, visible, host_);
    return result;
}

// Stores the controllers now chosen in CtrlA to CtrlD as the defaults for later. names and keys
// are matched by index, so their order must stay the same in both.
void QV_View_MidiAssignMenu::saveCurrentControlAB_asDefault() {
    QV_STD::printMessage("QV_View_MidiAssignMenu::saveCurrentControlAB_asDefault()");
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const char* names[] = {"CtrlA", "CtrlB", "CtrlC", "CtrlD"};
    const QV_PreferenceKey keys[] = {QV_PreferenceKeys::kControlADefault, QV_PreferenceKeys::kControlBDefault,
                                     QV_PreferenceKeys::kControlCDefault, QV_PreferenceKeys::kControlDDefault};
    QV_ParameterInfo* controls[4] = {};
    for (int i = 0; i < 4; ++i) controls[i] = engine->findParameter("PCore", names[i]);
    // A and B are required and stop the whole action before anything is stored. C and D may be
    // missing and are just skipped in the loop.
    if (!controls[0]) {
        QV_STD::printMessage("QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction, !controlA");
        return;
    }
    if (!controls[1]) {
        QV_STD::printMessage("QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction, !controlB");
        return;
    }
    const std::vector<QV_Name32>& options = kQV_MidiControllerOptions();
    for (int i = 0; i < 4; ++i) {
        if (!controls[i]) continue;
        // The parameter's value, with its fraction cut off, is an index into the option names: 2.0
        // selects the third one. A value outside the list leaves that default unchanged.
        const int index = int(engine->getParameterValueFloat(controls[i]->ParamID, false));
        if (index < 0 || size_t(index) >= options.size()) continue;
        controlHost().preferences().setPreferenceValue(keys[i].group, keys[i].key, options[size_t(index)].data(), 0, 3,
                                                       true);
    }
}
