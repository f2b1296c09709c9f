/*
 * Lists the parameters driven by one watched modulation source and lets the user assign or remove
 * them. parseParameterList() gathers selector parameters as candidates, and updateRows() compares
 * their current values with watchedModSource to add or drop rows. Edits run through the engine:
 * setWithUndo() writes a selector, and the row appears or goes because of the value read back.
 * timer() repeats that comparison, so changes made elsewhere show up too. Chained tables use the
 * root's candidates and watched source, which is why the source is set on the root alone.
 */
#include "QV_View/Controls/Table/QV_View_ModulationTable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Table/ModulationTableColumns.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr const char* kWatchedKey = "watchedModSource";
constexpr int kMenuTextCopied = 0x100000;
// Shared by all tables in the process: the constructor adds one and the destructor takes it off.
// It is a plain int, so tables must be made and destroyed on the same thread.
int gModulationTableInstances = 0;

// The depth parameter's name: the selector's second short name, which fills its field without a terminator when
// it is eight characters long. Empty when there is none.
std::string secondShortName(const QV_ParameterInfo& parameter) {
    return std::string(parameter.shortName2, strnlen(parameter.shortName2, sizeof parameter.shortName2));
}

std::string longNameOf(const QV_ParameterInfo& parameter) {
    return std::string(parameter.longName, strnlen(parameter.longName, sizeof parameter.longName));
}

// At most the bytes the menu copies, never in the middle of a UTF-8 sequence.
std::string cutForMenu(std::string text) {
    if (text.size() <= QV_View_ModulationTable::kMenuTextLength) return text;
    // text[end] is the first byte to be cut, and it exists because the text is longer than the
    // limit. If a two-byte character straddles the limit, that byte is its second one, so end
    // steps back by one and the whole character goes.
    size_t end = QV_View_ModulationTable::kMenuTextLength;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

QV_ModulationTableParts::QV_ModulationTableParts() {
    // The depth appears twice, as a slider and as a number. Each has its own drag interaction,
    // told apart by the argument 1 or 0.
    madeColumns = {
        new ModulationTableTableColumn_Parameter(new ModulationTableTableColumn_ParameterInteraction()),
        new GenericTableColumn_FloatValueSlider("Mod Depth", 1, QV_View_ModulationTable::kDepthColumn,
                                                new ModulationTable_DragDepthInteraction(1)),
        new GenericTableColumn_FloatValueDisplay("Mod Depth 2", 1, QV_View_ModulationTable::kDepthTextColumn,
                                                 new ModulationTable_DragDepthInteraction(0)),
        new GenericTableColumn_NoHeaderTrigger("Delete", 1, QV_View_ModulationTable::kDeleteColumn,
                                               new ModulationTableTableColumn_DeleteInteraction(), "deleteRow"),
    };
    // Made before the button, which takes a plain pointer to it.
    addInteraction = std::make_unique<ModulationTable_AddNewRowInteraction>();
    madeButtons = {new TableToolbarButton("Add", addInteraction.get(), 0)};
}

QV_ViewControl* QV_View_ModulationTable::create(QV_ControlHost* host, const QV_Rect& bounds) {
    auto* table = new QV_View_ModulationTable(host, bounds);
    table->createButtonActions();
    return table;
}

QV_View_ModulationTable::QV_View_ModulationTable(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ModulationTableParts(),
      QV_View_AbstractTableControl(host, bounds, QV_ModulationTableParts::madeColumns,
                                   QV_ModulationTableParts::madeButtons) {
    setNumberedName("ModulationTable");
    std::vector<ModulationSlot> found;
    parseParameterList(&found);
    const ModulationSlot* widest = nullptr;
    int widestRange = 0;
    for (const ModulationSlot& slot : found) {
        const int range = int(slot.selector->maxValue) - int(slot.selector->minValue);
        // The selector with the widest range supplies the names, as it covers the most source
        // values. On a tie the first one stays, and a range of 0 is not taken. The pointer leads
        // into found, so found must not change until the names have been read.
        if (range > widestRange) {
            widestRange = range;
            widest = &slot;
        }
    }
    if (widest) {
        sourceMinimum = int(widest->selector->minValue);
        sourceMaximum = int(widest->selector->maxValue);
        // One name per value with both ends included: a range of 0 to 3 gives four names at
        // indices 0 to 3. sourceName() gets back to the index by subtracting sourceMinimum.
        if (QV_View_Interface* engine = controlHost().getViewInterface())
            for (int v = sourceMinimum; v <= sourceMaximum; ++v)
                sourceNames.push_back(
                    engine->valueToString(engine, widest->selector->ParamID, QV_ValueVariant::fromFloat(float(v)), 0)
                        .getValue()
                        .substr(0, 31));
    }
    ++gModulationTableInstances;
    layoutTable();
    // Nothing else puts the table into the timer chain, and its rows follow the engine only by its ticks.
    setTimerEnabled(true);
}

QV_View_ModulationTable::~QV_View_ModulationTable() {
    --gModulationTableInstances;
    QV_STD::printMessage("instantCounter: %d", gModulationTableInstances);
}

int QV_View_ModulationTable::getInstanceCount() { return gModulationTableInstances; }

std::string QV_View_ModulationTable::moduleName(int32_t moduleId) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // Slots without a module carry the id -1, which ends up as an empty name here.
    QV_ModuleInfo* module = engine && moduleId >= 0 ? engine->getModuleInfo(moduleId) : nullptr;
    return module ? std::string(module->longName, strnlen(module->longName, sizeof module->longName)) : std::string();
}

// Fills the caller's vector, or candidates when given null. The list is cleared before the engine
// is checked, so without an engine it comes out empty.
void QV_View_ModulationTable::parseParameterList(std::vector<ModulationSlot>* target) {
    std::vector<ModulationSlot>& list = target ? *target : candidates;
    list.clear();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const int32_t count = engine->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* selector = engine->getParameterInfo(i, false);
        if (!selector || (selector->flags & QV_ParamFlag::k_modSource) == 0) continue;
        QV_ModuleInfo* module = engine->getModuleInfo(selector->moduleID);
        // The depth is looked up by name within the selector's own module. A selector without a
        // module or a second short name still gets a slot, with a null depth, so users of a slot
        // have to check it.
        QV_ParameterInfo* depth = nullptr;
        if (module) {
            const std::string depthName = secondShortName(*selector);
            if (!depthName.empty()) depth = engine->findParameter(module->shortName, depthName.c_str());
        }
        // Drops selectors whose range ends at or below the watched source: with source 4 watched,
        // a maximum of 4 is out and 5 is in. A watched source of -1 turns this off.
        if (watchedModSource != -1 && watchedModSource >= int(selector->maxValue)) continue;
        list.push_back({selector, depth, module ? selector->moduleID : -1, 0.0f});
        if (!module) QV_STD::printMessage("WARNING! QV_View_ModulationTable::parseParameterList: no module info???");
    }
}

QV_View_ModulationTable* QV_View_ModulationTable::chainRoot() {
    // The cast is not checked at run time, so the root of the chain has to be a modulation table
    // as well.
    return static_cast<QV_View_ModulationTable*>(getRootTable());
}

// Brings the rows in line with the engine in two passes: the first drops rows whose selector now
// holds another source, the second appends candidates that hold the watched one. Rows that stay
// keep their place, and new ones go to the end.
void QV_View_ModulationTable::updateRows() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    QV_View_ModulationTable* root = chainRoot();
    // A follower copies the root's source on each pass, so a new choice at the root reaches it
    // with its next update.
    if (root != this) watchedModSource = root->watchedModSource;
    bool changed = false;
    for (auto it = rows.begin(); it != rows.end();) {
        const float value = engine->getParameterValueFloat(it->selector->ParamID, false);
        if (it->depth) {
            const float depth = engine->getParameterValueFloat(it->depth->ParamID, false);
            // A moved depth alone is reason to redraw. Slots start with a lastDepth of 0, so a new
            // row with any other depth causes one more redraw at the next update.
            if (depth != it->lastDepth) {
                it->lastDepth = depth;
                changed = true;
            }
        }
        if (int(value) == watchedModSource) {
            ++it;
            continue;
        }
        QV_STD::printMessage("removing %s %s", moduleName(it->moduleId).c_str(), longNameOf(*it->selector).c_str());
        // erase() returns the row after the removed one, so the iterator is moved on only in the
        // branch that keeps a row.
        it = rows.erase(it);
        changed = true;
    }
    for (const ModulationSlot& candidate : root->candidates) {
        if (int(engine->getParameterValueFloat(candidate.selector->ParamID, false)) != watchedModSource) continue;
        // Rows are matched by parameter id, which keeps a candidate that is already listed from
        // being added again on each update.
        const bool shown = std::any_of(rows.begin(), rows.end(), [&](const ModulationSlot& row) {
            return row.selector->ParamID == candidate.selector->ParamID;
        });
        if (shown) continue;
        QV_STD::printMessage("updating / adding %s %s", moduleName(candidate.moduleId).c_str(),
                             longNameOf(*candidate.selector).c_str());
        rows.push_back(candidate);
        changed = true;
    }
    if (changed) redraw();
}

std::string QV_View_ModulationTable::parameterText(int row) {
    // The add row comes right after the last slot: with three rows it is row 3.
    if (row == getNumRows()) return "-click to assign-";
    const ModulationSlot* slot = slotAt(row);
    if (!slot) return {};
    return moduleName(slot->moduleId) + ":" + longNameOf(*slot->selector);
}

// A value beyond the gathered names is shown as a number: with a minimum of 0 and five names, 7
// gives "7".
std::string QV_View_ModulationTable::sourceName(int value) const {
    const int index = value - sourceMinimum;
    if (index >= 0 && index < int(sourceNames.size())) return sourceNames[size_t(index)];
    return std::to_string(value);
}

void QV_View_ModulationTable::timer() {
    if (!isVisible()) return;
    // The counter has to reach kUpdateTicks first, and the call after that does the update. Ticks
    // while the table is hidden are not counted.
    if (tickCounter > kUpdateTicks - 1) {
        updateRows();
        tickCounter = 0;
    } else {
        ++tickCounter;
    }
}

void QV_View_ModulationTable::openAssignMenu(vecT<float> point) {
    openContextMenu(point, [this] { buildAssignMenu(); });
}

void QV_View_ModulationTable::buildAssignMenu() {
    QV_IMenuBuilder* menus = editorMenus();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!menus || !engine) return;
    const std::vector<ModulationSlot>& all = chainRoot()->candidates;
    std::vector<int32_t> modules;
    // Module ids are kept in the order they first appear, so the submenus follow the engine's
    // parameter order.
    for (const ModulationSlot& slot : all)
        if (std::find(modules.begin(), modules.end(), slot.moduleId) == modules.end()) modules.push_back(slot.moduleId);
    for (int32_t moduleId : modules) {
        QV_ModuleInfo* module = moduleId >= 0 ? engine->getModuleInfo(moduleId) : nullptr;
        // Inactive modules get no submenu, nor do slots without a module, whose id is -1.
        if (!module || !engine->isModuleActive(module->shortName)) continue;
        const int submenu = menus->beginSubMenu(0, moduleName(moduleId).c_str(), 0, true);
        for (const ModulationSlot& slot : all) {
            if (slot.moduleId != moduleId) continue;
            const int value = int(engine->getParameterValueFloat(slot.selector->ParamID, false));
            const std::string name = longNameOf(*slot.selector);
            // A selector that is not 0 already has a source. It is shown disabled with that source
            // in brackets, and has to be set back to 0 before it can be assigned here. A free one
            // carries its own pointer as data for performMenuCommand().
            if (value != 0) {
                const std::string text = cutForMenu(name + " (" + sourceName(value) + ")");
                menus->addMenuItem(submenu, (kSlotItem << 16) | kChoiceItem, text.c_str(), 0,
                                   QV_IMenuBuilder::kDisabled | kMenuTextCopied, nullptr);
            } else {
                menus->addMenuItem(submenu, (kSlotItem << 16) | kChoiceItem, slot.selector->longName, 0,
                                   QV_IMenuBuilder::kCheckable, slot.selector);
            }
        }
    }
}

void QV_View_ModulationTable::setWithUndo(QV_ParameterInfo* parameter, float value) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine || !parameter) return;
    // The undo entry is made while the parameter still has its old value, so it must come before
    // the write. Closing the step afterwards makes each call a step of its own.
    addParameterUndo("Change Parameter", parameter);
    engine->view_setParameter(parameter->ParamID, &value);
    controlHost().undoSteps().closeUndoStep();
}

void QV_View_ModulationTable::closeDepthUndo() { controlHost().undoSteps().closeUndoStep(); }

// Removing a row means setting its selector to 0; updateRows() then finds that it no longer
// matches and drops it. The slot must not be used after that call, as the erase can invalidate it.
// The add row has no selector and is just folded away.
void QV_View_ModulationTable::deleteRow(int row) {
    if (isExtraRow(row)) {
        flowRows(false);
        return;
    }
    ModulationSlot* slot = slotAt(row);
    if (!slot) return;
    // Read before the change, to notice when the last page disappears. If the only row of last
    // page 2 goes, the table steps back to page 1 instead of showing an empty page. On any other
    // page it stays where it is.
    const int lastPage = getLastPage();
    setWithUndo(slot->selector, 0.0f);
    updateRows();
    const int newLastPage = getLastPage();
    if (getPage() == lastPage && newLastPage != lastPage) {
        setPage(newLastPage);
        refreshRows();
    }
}

bool QV_View_ModulationTable::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || !item) return true;
    const int command = int(uint32_t(item->id) & 0xFFFFu);
    const int which = int(uint32_t(item->id) >> 16);
    if (command == kChoiceItem && kind == kEditMenuKind && which == kSourceItem) {
        const char* name = item->data ? static_cast<const char*>(item->data) : item->text;
        // The choice takes the same way as a stored property, so the name lookup and the check for
        // a master table apply here too.
        if (name) setProperty(kWatchedKey, 1, name);
        return true;
    }
    if (command == kChoiceItem && (kind == 0 || kind == kEditMenuKind) && which == kSlotItem) {
        // Disabled items carry null and end here without a change. Otherwise the rows are updated
        // first, so that the new one is counted when the table is laid out without its add row.
        if (auto* selector = static_cast<QV_ParameterInfo*>(item->data)) {
            setWithUndo(selector, float(watchedModSource));
            updateRows();
            flowRows(false);
        }
        return true;
    }
    const bool handled = QV_View_AbstractTableControl::performMenuCommand(point, kind, chosen, item);
    // In edit mode the base command may have changed how the table looks, so it is laid out again.
    if (inEditMode()) {
        layoutTable();
        redraw();
    }
    return handled;
}

// Leaves out the top value of the range, just as the edit menu does: 0 to 5 is searched from 0 to
// 4. When no name matches, the watched source stays as it was.
bool QV_View_ModulationTable::setWatchedSourceByName(const char* name) {
    const int searched = sourceMaximum - sourceMinimum;
    for (int i = 0; i < searched && i < int(sourceNames.size()); ++i) {
        if (sourceNames[size_t(i)] != name) continue;
        watchedModSource = sourceMinimum + i;
        // The candidates depend on the watched source through the range filter, so they are
        // gathered again before the rows are compared with them.
        parseParameterList(nullptr);
        updateRows();
        return true;
    }
    return false;
}

void QV_View_ModulationTable::setProperty(const char* name, int32_t id, const char* value) {
    // A follower skips this key, because updateRows() would replace its source with the root's
    // anyway.
    if (name && value && std::strcmp(name, kWatchedKey) == 0 && !getMasterTable()) {
        // The whole value first (names with blanks), then its first word as older lines hold it.
        char word[40] = {};
        std::sscanf(value, "%39s", word);
        if (!setWatchedSourceByName(value) && !setWatchedSourceByName(word))
            QV_STD::printMessage("ERROR: mod source '%s' not found.. that's suboptimal..", value);
    }
    QV_View_AbstractTableControl::setProperty(name, id, value);
}

void QV_View_ModulationTable::outputProperties(FILE* file) {
    QV_View_AbstractTableControl::outputProperties(file);
    if (!file) {
        QV_STD::printMessage("ERROR! QV_View_ModulationTable::outputProperties file NULL?");
        return;
    }
    // Saves the name instead of the number, in the form setProperty() looks up again. Sources of 0
    // and below are not written.
    if (watchedModSource > 0)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='1' value='%s'", getName(), kWatchedKey,
                     sourceName(watchedModSource).c_str());
}

// With open set, this call begins and shows the menu itself; otherwise it adds its items to a menu
// the caller has begun. The base gets false for that reason, so its items land in the same menu.
bool QV_View_ModulationTable::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = editorMenus();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_View_AbstractTableControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int submenu = menus->beginSubMenu(0, "Mod Source", 0, false);
    // Each item's data points into sourceNames, so the names must not change while the menu is in
    // use.
    for (int i = 0; i < sourceMaximum - sourceMinimum && i < int(sourceNames.size()); ++i) {
        const bool checked = sourceMinimum + i == watchedModSource;
        menus->addMenuItem(submenu, (kSourceItem << 16) | kChoiceItem, sourceNames[size_t(i)].c_str(), 0,
                           QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0),
                           const_cast<char*>(sourceNames[size_t(i)].c_str()));
    }
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    return open ? menus->showMenu() : true;
}

void QV_View_ModulationTable::setSlaveTable(QV_View_AbstractTableControl* slave) {
    QV_View_AbstractTableControl::setSlaveTable(slave);
    // Gives a new follower the source at once instead of at its next update. For null or another
    // type of table the cast gives null, and just the base link is made.
    if (auto* follower = dynamic_cast<QV_View_ModulationTable*>(slave)) follower->watchedModSource = watchedModSource;
}
