/*
 * Keeps a grid of modules in step with the engine and decides what the linked racks, module
 * selector and groups view show for it. A structure record comes in through setParameterValue, is
 * copied and marked dirty; timer later hands it to applyStructure, which opens or closes rack
 * units, switches engine modules and refills the racks through updateClients. Edits run the other
 * way: they change flags in the shared structure, then sendStructure publishes the whole record.
 * The client pointers are found by name in setProperty and may go stale, so methods call
 * dropDeadClients or isLive before using them.
 */
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kGridRecordStyles[] = {0x504};
constexpr int32_t kGridOrderStyles[] = {QV_ParamStyle::k_binary};
const QV_PortDescriptor kGridPorts[] = {{0, "Grid Structure", 1, kGridRecordStyles},
                                        {1, "Custom Order", 1, kGridOrderStyles},
                                        {2, "Mod Order", 1, kGridOrderStyles}};
const QV_ViewControl::SlotName kGridColours[] = {
    "Background",  "Border",    "Dot",           "Line",           "Text",          "Moduleback",
    "Moduleborder", "Moduleshade", "ModuleSelect", "TextSelect",   "TextOff",       "ModulebackOff",
    "SideChainLine", "LineOff", "Number",        "NumberSelected", "NumberOff",     "Line Ch 1",
    "Line Ch 2",   "Line Ch 3", "Line Ch 4"};
const QV_ViewControl::SlotName kGridGraphics[] = {
    "Background", "Module", "Module Selected", "Module Off", "Module Off Selected", "Module Empty",
    "Module Empty Selected", "Pin Input", "Pin Output", "Module Group 1", "Module Group 2", "Module Group 3",
    "Module Group 4"};
const QV_View_Property::NameCell kTextAlignNames[] = {"left", "center", "right", ""};
// getAttributeNames limits Grid Mode to 0 to 4, one value for each named mode. A new mode needs a
// name here, a wider range there and a case in updateClients.
const QV_View_Property::NameCell kGridModeNames[] = {"Auto", "All", "Selection", "Lane", "All Lane Sorted", ""};

// Marks a parameter whose value refers to another module. appendReferences follows such
// parameters, and handleModSourceMessage ignores a parameter without the bit.
constexpr uint32_t kReferencingParameter = 0x10;
// The engine's modulator list is read as one block of entries of this size, so entry 3 starts at
// byte 96. A name may fill its entry with no terminator, hence the strnlen calls.
constexpr int kModulatorNameSize = 32;

bool contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

QV_ViewControl* QV_View_Grid::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Grid(host, bounds);
}

QV_View_Grid::QV_View_Grid(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    // 3, 21 and 13 are the lengths of the port, colour and graphic tables above; adding a row to a
    // table means changing its count here.
    initControl(0, 3, kGridPorts, 0, nullptr, 21, kGridColours, 13, kGridGraphics, true);
    setNumberedName("Grid");
    // The address of the factory function serves as the type key, which tells this class from
    // others without a separate number.
    setTypeKey(reinterpret_cast<const void*>(&QV_View_Grid::create));
    selectionOrder.reserve(kOrderEntries);
    // A message that carries this grid as its data leaves the selector alone. For another sender,
    // a selector that is open in some way is hidden.
    addMsgHandlerById(QV_ControlMessage::kMenuLayerOpened, [this](QV_Object*, int32_t, void* data) {
        if (data == static_cast<void*>(this) || !isLive(clientModuleSelector)) return;
        if (clientModuleSelector->displayState != QV_View_ModuleSelector::kClosed) clientModuleSelector->hideAnimated();
    });
    addMsgHandlerById(QV_ControlMessage::kModulatorsChanged, [this](QV_Object*, int32_t argument, void*) {
        handleModSourceMessage(argument);
    });
    addMsgHandlerById(QV_ControlMessage::kLayerChanged, [this](QV_Object*, int32_t, void*) {
        dropDeadClients();
        if (clientModRack) clientModRack->checkLayout();
        if (clientStackedRack) clientStackedRack->checkLayout();
    });
    // Sizes, fixed modules and preferences wait for this message instead of being set up in the
    // constructor, because the properties that link the clients come later than construction.
    addMsgHandlerById(QV_ControlMessage::kViewInitialized, [this](QV_Object*, int32_t, void*) { start(); });
    // The argument is 1 for a selected name and 0 for a deselected one, the same values
    // sendSelectionMessage sends.
    addMsgHandlerById(int32_t(QV_ControlMessage::kNameSelected), [this](QV_Object*, int32_t argument, void* data) {
        handleModuleFocus(argument, static_cast<const char*>(data));
    });
    // The modulator list is taken from the names of the rack's children, so a renamed control
    // makes it stale and it is built again before the racks are refilled.
    addMsgHandlerById(QV_ControlMessage::kControlNamed, [this](QV_Object*, int32_t, void*) {
        rebuildModulatorList();
        updateClients(currentLane);
    });
    addMsgHandlerByName(QV_PreferenceKeys::kGridSortOrder.key,
                        [this](QV_Object*, int32_t, void* value) { handleGridSortPreference(static_cast<const char*>(value)); });
    addMsgHandlerByName(QV_PreferenceKeys::kModulatorSortOrder.key, [this](QV_Object*, int32_t, void* value) {
        handleModulatorSortPreference(static_cast<const char*>(value));
    });
}

// Another grid may have taken over the selector in the meantime, so its delegate is cleared only
// while it is still this grid.
QV_View_Grid::~QV_View_Grid() {
    // The selector and the groups view keep a pointer to the grid; it must not outlive the grid.
    if (isLive(clientModuleSelector) && clientModuleSelector->getDelegate() == this)
        clientModuleSelector->setDelegate(nullptr);
    if (isLive(clientGroups)) clientGroups->selectionDelegate = nullptr;
}

// False for null as well as for a control that is no longer in the editor tree, so a stored
// pointer can be tested in one call.
bool QV_View_Grid::isLive(const QV_ViewControl* client) const {
    return client && isInEditorTree(client);
}

// Sets each stale client pointer to null. After this call a plain null test is enough, until
// something runs that could take a control out of the tree; code that sends messages in between
// asks isLive again.
void QV_View_Grid::dropDeadClients() {
    if (!isLive(clientRack)) clientRack = nullptr;
    if (!isLive(clientStackedRack)) clientStackedRack = nullptr;
    if (!isLive(clientPane)) clientPane = nullptr;
    if (!isLive(clientModRack)) clientModRack = nullptr;
    if (!isLive(clientModuleSelector)) clientModuleSelector = nullptr;
    if (!isLive(clientGroups)) clientGroups = nullptr;
}

// --- Ports.

void QV_View_Grid::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    // An unknown port, or a value that takeValueOnThisThread does not accept, ends the call before
    // anything is copied or passed to applyParameterValue.
    if (!record || !takeValueOnThisThread(*record, value)) return;
    switch (port) {
        case kStructurePort: {
            if (!value) break;
            if (!record->parameter) {
                QV_STD::printMessage("ERROR: QV_View_Grid::setParameterValue ( int inNumPort, void* inValue ) value NULL.");
                break;
            }
            // For this port the parameter's maxValue is a size in bytes. A record smaller than
            // GridStructure is refused, since the copies below would read past its end.
            const int bytes = int(record->parameter->maxValue);
            if (!QV_GridRecord::startsWithMagic(value) || bytes < int(GridStructure::kSize)) {
                QV_STD::printMessage("%s", kNonGridError);
                break;
            }
            // A parameter declared larger than the record still carries one record. Under an open menu of the grid
            // the actions hold cells of `structure`: the record waits for the first tick after the menu.
            if (menuOpen) {
                std::memcpy(&deferredStructure, value, GridStructure::kSize);
                hasDeferredStructure = true;
                // Set after the copy and with release order. The exchange in timer pairs with it,
                // so a thread that sees 1 also sees the copied record.
                structureDirty.store(1, std::memory_order_release);
                break;
            }
            // sendStructure passes the address of structure itself, so the value can be the very
            // object being filled; memcpy must not be given overlapping memory.
            if (value != &structure) std::memcpy(&structure, value, GridStructure::kSize);
            // These keep the counts as they came, even out of range. usedColumns and usedRows
            // clamp them at each read, and loops over the visible area must use those two.
            columns = structure.columns;
            rows = structure.rows;
            checkCounts();
            // A pressed cell belongs to the record that was on screen; under a new record the same
            // coordinate may hold another module.
            pressedCell = {-1, -1};
            structureDirty.store(1, std::memory_order_release);
            break;
        }
        case kCustomOrderPort: setCustomOrder(value); break;
        case kModOrderPort: setModulatorOrder(value); break;
        default: break;
    }
    // The breaks above all lead here, so the base handling also receives null, rejected and
    // deferred values.
    applyParameterValue(port, value);
}

// Reports a run of bad records once. Bad, bad, good, bad gives two messages: the good record
// clears countsLogged_ and arms the report again.
void QV_View_Grid::checkCounts() {
    if (structure.countsInRange()) {
        countsLogged_ = false;
        return;
    }
    if (!countsLogged_)
        QV_STD::printMessage("QV_View_Grid: record of %d columns and %d rows, shown as %d x %d", int(structure.columns),
                             int(structure.rows), structure.usedColumns(), structure.usedRows());
    countsLogged_ = true;
}

// The result is at least 1 and at most the array width, so loops stay inside cells and start can
// divide by it. A count of 0 gives 1.
int QV_View_Grid::usedColumns() const { return std::clamp(int(columns), 1, GridStructure::kColumns); }
int QV_View_Grid::usedRows() const { return std::clamp(int(rows), 1, GridStructure::kRows); }

void QV_View_Grid::setCustomOrder(const void* value) {
    if (!getParamInfo(kCustomOrderPort)) return;
    // A null value means the port's current value is read instead, so a caller can ask for a
    // refresh without having the data at hand.
    if (!value) value = getParameterValue(kCustomOrderPort);
    if (!value) return;
    // The parameter's size bounds the read; missing entries read as unused (all bytes 0xFF).
    const size_t bytes = std::min(kOrderBytes, size_t(std::max(0.0f, getParamInfo(kCustomOrderPort)->maxValue)));
    std::vector<ModuleCoord> order(kOrderEntries, ModuleCoord{-1, -1});
    std::memcpy(order.data(), value, bytes);
    // The order ends at the first unused entry.
    order.erase(std::find(order.begin(), order.end(), ModuleCoord{-1, -1}), order.end());
    // Guards against the grid's own order coming back through the port: selectModule changes
    // selectionOrder and then sends it, and an echo treated as new would clear the selection being
    // made.
    if (order == selectionOrder) return;
    selectionOrder = std::move(order);
    // The selection was made under the old order, so a visible grid drops it. A hidden grid keeps
    // its selection.
    if (isVisible(true)) clearSelection();
}

void QV_View_Grid::setModulatorOrder(const void* value) {
    // The stored order counts only in sort mode 1, Selection on Top. In mode 0 modulatorOrder
    // stays the plain sequence from resetModulatorOrder.
    if (!getParamInfo(kModOrderPort) || modulatorSortMode != 1) return;
    if (!value) value = getParameterValue(kModOrderPort);
    if (!value) return;
    const QV_ParameterInfo* parameter = getParamInfo(kModOrderPort);
    const size_t capacity = size_t(std::max(0.0f, parameter->maxValue)) / sizeof(int32_t);
    // Copies no more than the parameter holds: with 40 modulators and a size of 128 bytes, 32
    // indexes are read. Their values are not checked here; updateModulatorRack skips an index that
    // is negative or past the list, such as the -1 padding from sendModulatorOrder.
    const size_t count = std::min(modulators.size(), capacity);
    modulatorOrder.assign(count, 0);
    std::memcpy(modulatorOrder.data(), value, count * sizeof(int32_t));
}

void QV_View_Grid::timer() {
    // Returns before the flag is touched, so a record that arrives under an open menu stays
    // pending until the first tick after the menu closes.
    if (menuOpen) return;
    // Reads and clears the flag in one step. A record that arrives while this one is being applied
    // sets it again and is handled on the next tick, and several records between two ticks cost
    // one pass.
    if (structureDirty.exchange(0, std::memory_order_acq_rel) == 0) return;
    if (hasDeferredStructure) {
        // Only the deferred path copies here; a record taken without an open menu is already in
        // structure, and its counts were checked on arrival.
        structure = deferredStructure;
        hasDeferredStructure = false;
        columns = structure.columns;
        rows = structure.rows;
        checkCounts();
    }
    pressedCell = {-1, -1};
    applyStructure();
}

void QV_View_Grid::sendStructure() {
    if (!getParamInfo(kStructurePort)) return;
    // The float pointer is only how the port takes its data: the bytes are a GridStructure record,
    // not numbers.
    ParameterValueSet(kStructurePort, reinterpret_cast<float*>(&structure));
}

void QV_View_Grid::sendCustomOrder() {
    if (!getParamInfo(kCustomOrderPort)) return;
    uint8_t bytes[kOrderBytes];
    // A coordinate of all 0xFF bytes reads back as -1, -1, the mark at which setCustomOrder ends
    // the list. Filling the buffer first means a short order needs no separate length.
    std::memset(bytes, 0xFF, sizeof bytes);
    const size_t count = std::min(selectionOrder.size(), size_t(kOrderEntries));
    std::memcpy(bytes, selectionOrder.data(), count * sizeof(ModuleCoord));
    ParameterValueSet(kCustomOrderPort, reinterpret_cast<float*>(bytes));
}

void QV_View_Grid::sendModulatorOrder() {
    const QV_ParameterInfo* parameter = getParamInfo(kModOrderPort);
    if (!parameter || modulatorOrder.empty()) return;
    // The engine reads the parameter's whole size: the order goes out in a buffer of that size.
    const size_t capacity = size_t(std::max(0.0f, parameter->maxValue)) / sizeof(int32_t);
    // The larger of the two sizes is taken so that the copy below fits. With room for 8 indexes
    // and an order of 3, the buffer holds the 3 indexes and then five times -1.
    std::vector<int32_t> buffer(std::max(capacity, modulatorOrder.size()), -1);
    std::copy(modulatorOrder.begin(), modulatorOrder.end(), buffer.begin());
    ParameterValueSet(kModOrderPort, reinterpret_cast<float*>(buffer.data()));
}

// --- Attributes, properties, preferences.

int QV_View_Grid::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // No size is passed in, so the caller's array must have room for the 17 entries written below.
    // The return value is the number written.
    int n = 0;
    out[n++] = P::yesNo("Multiselection", &multiSelection, false);
    // Scripts store the attribute under this spelling.
    out[n++] = P::floatValue("ModuleWitdh", &moduleWidth, 0, 999, 0, 1);
    out[n++] = P::floatValue("ModuleHeight", &moduleHeight, 0, 999, 0, 1);
    out[n++] = P::floatValue("PinHeight", &pinHeight, 0, 999, 0, 1);
    out[n++] = P::floatValue("PinWidth", &pinWidth, 0, 999, 0, 1);
    out[n++] = P::floatValue("PinDistance", &pinDistance, 0, 999, 0, 1);
    out[n++] = P::floatValue("DistanceH", &distanceH, 0, 999, 0, 1);
    out[n++] = P::floatValue("DistanceV", &distanceV, 0, 999, 0, 1);
    out[n++] = P::floatValue("MarginH", &marginH, 0, 999, 0, 1);
    out[n++] = P::floatValue("MarginV", &marginV, 0, 999, 0, 1);
    out[n++] = P::floatValue("TextFontSize", &textFontSize, 0, 999, 0, 1);
    out[n++] = P::integer("TextAlign", &textAlign, 0, 2, 1, kTextAlignNames);
    out[n++] = P::floatValue("NumberWidth", &numberWidth, 0, 999, 0, 1);
    out[n++] = P::floatValue("NumberFontSize", &numberFontSize, 0, 999, 0, 1);
    out[n++] = P::yesNo("Is Effect", &isEffect, false);
    out[n++] = P::floatValue("Target Frame Size", &targetFrameSize, 0, 10, 1, 0.1f);
    out[n++] = P::integer("Grid Mode", &gridMode, 0, 4, 0, kGridModeNames);
    return n;
}

// Writes each linked client by control name, under the property names that setProperty looks for,
// so the links can be found again when the text is read back. A client that is null or no longer
// in the tree gets no line.
void QV_View_Grid::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    dropDeadClients();
    const auto line = [&](const char* property, const QV_ViewControl* client) {
        if (client) std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='1' value='%s'", getName(), property,
                                 client->getName());
    };
    // The two kinds of rack share one property name, as at most one is linked through it;
    // setProperty finds out from the control's type which pointer to set.
    line("clientRack", clientRack ? static_cast<const QV_ViewControl*>(clientRack) : clientStackedRack);
    line("clientPane", clientPane);
    line("clientModRack", clientModRack);
    line("clientModuleSelector", clientModuleSelector);
    line("clientGroups", clientGroups);
}

// Looks the value up as a control name below the root and casts the result to the type the link
// needs. A missing control and one of the wrong type both end as null and print the same message.
void QV_View_Grid::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    QV_ViewControl* root = controlHost().getRootViewControl();
    QV_ViewControl* found = root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, value)) : nullptr;
    if (std::strcmp(name, "clientRack") == 0) {
        clientRack = dynamic_cast<QV_View_Rack*>(found);
        // Setting one rack pointer clears the other, so a grid never drives a plain and a stacked
        // rack at once through this property.
        clientStackedRack = clientRack ? nullptr : dynamic_cast<QV_View_StackedRack*>(found);
        if (clientRack || clientStackedRack) sendStructure();
        else std::printf("WOOOPS... %s wants clientrack %s, but it doesn't exist...\n", getName(), value);
    } else if (std::strcmp(name, "clientPane") == 0) {
        // A failed look-up leaves an already linked pane in place, while the other links become
        // null.
        if (found) {
            clientPane = found;
            sendStructure();
        } else {
            std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), value);
        }
    } else if (std::strcmp(name, "clientModRack") == 0) {
        clientModRack = dynamic_cast<QV_View_StackedRack*>(found);
        if (clientModRack) sendStructure();
        else std::printf("WOOOPS... %s wants client modulation rack %s, but it doesn't exist...\n", getName(), value);
    } else if (std::strcmp(name, "clientModuleSelector") == 0) {
        clientModuleSelector = dynamic_cast<QV_View_ModuleSelector*>(found);
        // The selector now points back at this grid. The destructor undoes this, and the same
        // holds for selectionDelegate of the groups view below.
        if (clientModuleSelector) clientModuleSelector->setDelegate(this);
        else std::printf("WOOOPS... %s wants module selector %s, but it doesn't exist...\n", getName(), value);
    } else if (std::strcmp(name, "clientGroups") == 0) {
        clientGroups = dynamic_cast<QV_View_Groups::Control*>(found);
        if (clientGroups) clientGroups->selectionDelegate = this;
        else std::printf("WOOOPS... %s wants groups %s, but it doesn't exist...\n", getName(), value);
    }
}

void QV_View_Grid::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    // Registered for every control (the group "All"); the layout reads the group "Grid" (QV_PreferenceKeys.h).
    gridSortItem_.name = QV_PreferenceKeys::kGridSortOrder.key;
    gridSortItem_.defaultText = "Row then Column";
    gridSortItem_.kind = 1;
    gridSortItem_.scope = QV_PreferenceDescriptor::kAll;
    modulatorSortItem_.name = QV_PreferenceKeys::kModulatorSortOrder.key;
    modulatorSortItem_.defaultText = "Fixed";
    modulatorSortItem_.kind = 1;
    modulatorSortItem_.scope = QV_PreferenceDescriptor::kAll;
    // The list receives the addresses of members, so its entries are valid only while this grid
    // exists. Calling this again refills the same two items.
    out.push_back(&gridSortItem_);
    out.push_back(&modulatorSortItem_);
}

void QV_View_Grid::handleGridSortPreference(const char* value) {
    dropDeadClients();
    if (!clientModRack) return;
    // Null and any text other than the two tested below mean column order, including a missing
    // preference.
    int32_t order = kColumnThenRow;
    if (value && std::strcmp(value, "Row then Column") == 0) order = kRowThenColumn;
    else if (value && std::strcmp(value, "Selection on Top") == 0) order = kSelectionOnTop;
    // An unchanged order returns early and saves refilling both racks, which includes a walk over
    // the engine's parameters.
    if (order == gridSortOrder) return;
    gridSortOrder = order;
    updateClients(currentLane);
}

void QV_View_Grid::handleModulatorSortPreference(const char* value) {
    dropDeadClients();
    if (!clientModRack) return;
    const int32_t mode = value && std::strcmp(value, "Selection on Top") == 0 ? 1 : 0;
    if (mode == modulatorSortMode) return;
    modulatorSortMode = mode;
    // Returning to the fixed order throws away the moves made by moveModulatorToTop; otherwise the
    // last order would stay in use.
    if (mode == 0) resetModulatorOrder();
    // Set before updateClients, because that call refills the rack the flag belongs to.
    clientModRack->scrollToStart = true;
    updateClients(currentLane);
}

// --- Look-ups.

const GridObject* QV_View_Grid::getGridObject(const ModuleCoord& coord) const {
    // One slot per thread holds the made-up cells of the input row and the output row, so a
    // returned pointer to it is good only until the next such call on that thread. The rows depend
    // on the used count: with 4 used rows, row -1 is the input and row 4 the output, even if
    // structure has a stored row 4.
    static thread_local GridObject pseudo{};
    if (coord.column < 0 || coord.column >= GridStructure::kColumns) return nullptr;
    if (coord.row == -1) {
        pseudo = QV_GridRecord::inputRowCell(coord.column);
        return &pseudo;
    }
    if (coord.row == usedRows()) {
        pseudo = QV_GridRecord::outputRowCell(coord.column);
        return &pseudo;
    }
    return structure.cellAt(coord.row, coord.column);
}

// Returns a cell inside structure that the caller may change, or null if no cell has the name. A
// change reaches the engine only after sendStructure.
GridObject* QV_View_Grid::findGridObjectForModule(const char* name) {
    const ModuleCoord coord = findCoordForModule(name);
    return coord.isValid() ? structure.cellAt(coord.row, coord.column) : nullptr;
}

// Searches the whole array row by row, including hidden cells and those outside the used columns
// and rows, and the first match wins. With no match it returns a default coordinate, which callers
// test with isValid.
GridStructure::ModuleCoord QV_View_Grid::findCoordForModule(const char* name) const {
    if (!name) return {};
    for (int r = 0; r < GridStructure::kRows; ++r)
        for (int c = 0; c < GridStructure::kColumns; ++c)
            if (structure.cells[r][c].nameEquals(name)) return {r, c};
    return {};
}

// A removed module stays in its cell with the hidden flag set, and that makes it available for use
// again. The engine must know the module and its type must match exactly; otherwise the search
// goes on, and null means none is left.
GridObject* QV_View_Grid::findFirstUnusedGridObjectFortModuleType(std::string_view type) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return nullptr;
    for (auto& row : structure.cells)
        for (GridObject& cell : row) {
            if (cell.isEmpty() || !(cell.flags & QV_Grid_Hidden)) continue;
            const std::string_view name = cell.shortName();
            const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size());
            if (info && QV_moduleTypeFromName(std::string(name)) == type) return &cell;
        }
    return nullptr;
}

// Walks the control tree depth first with its own stack instead of recursion and gathers the grids
// other than this one.
std::vector<QV_View_Grid*> QV_View_Grid::getOtherGridViews() {
    std::vector<QV_View_Grid*> grids;
    QV_ViewControl* root = controlHost().getRootViewControl();
    std::vector<QV_ViewControl*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        QV_ViewControl* control = pending.back();
        pending.pop_back();
        if (auto* grid = dynamic_cast<QV_View_Grid*>(control); grid && grid != this) grids.push_back(grid);
        std::vector<QV_ViewControl*> children;
        for (QV_ViewControl* child = control->getFirstChildControl(); child; child = child->getNextControl())
            children.push_back(child);
        // Pushed in reverse so that the first child is popped first: children A and B go in as B,
        // A, and A with its descendants is visited before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return grids;
}

std::vector<GridStructure::ModuleCoord> QV_View_Grid::cellsInGridOrder() const {
    std::vector<ModuleCoord> cells;
    const int cs = usedColumns();
    const int rs = usedRows();
    if (gridSortOrder == kSelectionOnTop) {
        // The latest selection is at the back of selectionOrder, so reading backwards puts it on
        // top. Coordinates outside the used area are skipped, as the order may stem from a larger
        // grid.
        for (auto it = selectionOrder.rbegin(); it != selectionOrder.rend(); ++it)
            if (it->row >= 0 && it->row < rs && it->column >= 0 && it->column < cs) cells.push_back(*it);
        return cells;
    }
    cells.reserve(size_t(cs * rs));
    // Coordinates are written row first. In a 2 by 2 grid this branch gives (0,0), (0,1), (1,0),
    // (1,1), and the other one (0,0), (1,0), (0,1), (1,1).
    if (gridSortOrder == kRowThenColumn) {
        for (int r = 0; r < rs; ++r)
            for (int c = 0; c < cs; ++c) cells.push_back({r, c});
    } else {
        for (int c = 0; c < cs; ++c)
            for (int r = 0; r < rs; ++r) cells.push_back({r, c});
    }
    return cells;
}

std::vector<std::string> QV_View_Grid::activeNamesInGridOrder() const {
    std::vector<std::string> names;
    for (const ModuleCoord& coord : cellsInGridOrder()) {
        const GridObject& cell = structure.cells[coord.row][coord.column];
        if (!cell.isVacant() && cell.isActive()) names.emplace_back(cell.shortName());
    }
    return names;
}

// A lane is one column, read from top to bottom whatever the sort order. A column outside the used
// range, such as -1 for no lane, gives an empty list.
std::vector<std::string> QV_View_Grid::activeNamesInColumn(int column) const {
    std::vector<std::string> names;
    if (column < 0 || column >= usedColumns()) return names;
    for (int r = 0; r < usedRows(); ++r) {
        const GridObject& cell = structure.cells[r][column];
        if (!cell.isVacant() && cell.isActive()) names.emplace_back(cell.shortName());
    }
    return names;
}

// --- Selection.

bool QV_View_Grid::isModuleSelected(std::string_view name) const { return contains(selection, name); }

void QV_View_Grid::sendSelectionMessage(const std::string& name, int32_t argument) {
    // The message takes a writable pointer, and name may be an element of selection that a
    // receiver removes. The copy stays valid for the whole call.
    std::string copy = name;
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kNameSelected, argument, copy.data());
}

void QV_View_Grid::clearSelection() {
    // Works on a copy, since receivers of the message may change selection during the loop. The
    // list itself is emptied only after the last message, so until then isModuleSelected still
    // answers true for the old names.
    const std::vector<std::string> old = selection;
    for (const std::string& name : old) sendSelectionMessage(name, 0);
    selection.clear();
}

void QV_View_Grid::selectModule(const ModuleCoord& coord, const char* name, bool addToSelection, bool quietRack) {
    dropDeadClients();
    // Adding needs both the caller's wish and the Multiselection attribute; otherwise the new
    // module replaces the old selection. A null name therefore just clears it.
    if (!(addToSelection && multiSelection)) clearSelection();
    if (!name) return;
    const GridObject* cell = getGridObject(coord);
    // The cell's own spelling is preferred, as it is the text later compared with shortName. A
    // name that does not match the cell is cut at the field size, because it may lack a
    // terminator.
    std::string text = cell && cell->nameEquals(name) ? std::string(cell->shortName()) : std::string(name, strnlen(name, GridObject::kNameSize));
    QV_View_StackedRack* quiet = quietRack ? clientStackedRack : nullptr;
    // The rack stays quiet while it is refilled and while the selection message goes round. The
    // flag is lowered at the end only if the rack is still in the tree.
    if (quiet) quiet->quietSelect = true;
    selection.push_back(text);
    // Moves the coordinate to the back instead of adding it twice. Selecting A in the order A, B,
    // C gives B, C, A, which Selection on Top shows as A, C, B.
    auto found = std::find(selectionOrder.begin(), selectionOrder.end(), coord);
    if (found != selectionOrder.end()) selectionOrder.erase(found);
    selectionOrder.push_back(coord);
    sendCustomOrder();
    // Runs before the message, so the racks already hold their new items when receivers hear of
    // the selection.
    updateClients(currentLane);
    sendSelectionMessage(text, 1);
    if (clientGroups) clientGroups->updateToSelection(selection);
    if (quiet && isLive(quiet)) quiet->quietSelect = false;
}

// A name that is not selected sends no message. The name leaves the list before the message goes
// out, and selectionOrder keeps its coordinate, so the module holds its place in the custom order.
void QV_View_Grid::deselectModule(const char* name) {
    if (!name) return;
    const std::string text(name, strnlen(name, GridObject::kNameSize));
    auto found = std::find(selection.begin(), selection.end(), text);
    if (found == selection.end()) return;
    selection.erase(found);
    sendSelectionMessage(text, 0);
}

// Speaks to the plain rack only; the stacked racks get complete lists from updateClients instead.
void QV_View_Grid::tellRack(const GridObject& cell, int32_t operation) {
    if (!isLive(clientRack)) return;
    const std::string name(cell.shortName());
    clientRack->setUnitState(name.c_str(), operation);
}

// Pass a separate list, not selection itself, because the loop changes selection as it goes. Names
// without a cell are skipped, and the record is sent once after the last change.
void QV_View_Grid::toggleActive(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const ModuleCoord coord = findCoordForModule(name.c_str());
        if (!coord.isValid()) continue;
        GridObject& cell = structure.cells[coord.row][coord.column];
        if (cell.isActive()) {
            tellRack(cell, QV_View_Rack::kClose);
            cell.flags &= ~uint32_t(QV_Grid_Active);
            deselectModule(name.c_str());
        } else {
            tellRack(cell, QV_View_Rack::kOpen);
            cell.flags |= QV_Grid_Active;
            // Does not add to the selection, so when several modules are switched on, the last one
            // ends up as the only one selected.
            selectModule(coord, name.c_str(), false, false);
        }
    }
    sendStructure();
}

// Switches off the active modules not in names but switches none on: with A, B and C active and
// names holding B, A and C go off. A named module that was inactive stays so.
void QV_View_Grid::soloModules(const std::vector<std::string>& names) {
    for (const ModuleCoord& coord : cellsInGridOrder()) {
        GridObject& cell = structure.cells[coord.row][coord.column];
        if (!cell.isActive() || contains(names, cell.shortName())) continue;
        tellRack(cell, QV_View_Rack::kClose);
        cell.flags &= ~uint32_t(QV_Grid_Active);
        deselectModule(std::string(cell.shortName()).c_str());
    }
    sendStructure();
}

void QV_View_Grid::removeModule(GridObject& cell) {
    const std::string name(cell.shortName());
    // The name stays in the cell and only the flags change, which is what lets
    // findFirstUnusedGridObjectFortModuleType offer the module again.
    cell.flags = (cell.flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
    deselectModule(name.c_str());
    if (isLive(clientGroups)) {
        clientGroups->removeElementFromAllGroups(name);
        clientGroups->updateToSelection(selection);
    }
    sendStructure();
}

// Does the work of removeModule for a list, but refreshes the groups and sends the record once at
// the end. The list must not be selection itself, as deselectModule erases from that.
void QV_View_Grid::removeModules(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        GridObject* cell = findGridObjectForModule(name.c_str());
        if (!cell) continue;
        cell->flags = (cell->flags | QV_Grid_Hidden) & ~uint32_t(QV_Grid_Active);
        deselectModule(name.c_str());
        if (isLive(clientGroups)) clientGroups->removeElementFromAllGroups(name);
    }
    if (isLive(clientGroups)) clientGroups->updateToSelection(selection);
    sendStructure();
}

// Takes over a ready list without going through selectModule, so selectionOrder stays as it is.
// Old names are reported off before the list is replaced, and new ones on after it, so
// isModuleSelected agrees with each new message.
void QV_View_Grid::selectModules(const std::vector<std::string>& names) {
    for (const std::string& name : std::vector<std::string>(selection)) sendSelectionMessage(name, 0);
    selection = names;
    for (const std::string& name : names) sendSelectionMessage(name, 1);
    updateClients(currentLane);
    redraw();
}

void QV_View_Grid::groupsChanged() {
    if (isLive(clientGroups)) clientGroups->updateToSelection(selection);
}

// --- Applying a structure and feeding the clients.

void QV_View_Grid::applyStructure() {
    dropDeadClients();
    QV_View_Interface* engine = controlHost().getViewInterface();
    const int cs = usedColumns();
    const int rs = usedRows();
    // Covers the whole array and not just the used area, because a module in a column or row that
    // has gone out of use must be closed and switched off too.
    for (int r = 0; r < GridStructure::kRows; ++r)
        for (int c = 0; c < GridStructure::kColumns; ++c) {
            const GridObject& cell = structure.cells[r][c];
            if (cell.isEmpty()) continue;
            const std::string name(cell.shortName());
            // On means active, not hidden and inside the used area. In a grid with 4 used columns,
            // an active cell in column index 5 is still switched off.
            const bool on = cell.isActive() && !(cell.flags & QV_Grid_Hidden) && r < rs && c < cs;
            tellRack(cell, on ? QV_View_Rack::kOpen : QV_View_Rack::kClose);
            if (engine) engine->setModuleActive(name.c_str(), on);
        }
    if (engine) {
        for (auto& row : structure.cells)
            for (const GridObject& cell : row) {
                if (cell.isEmpty()) continue;
                const std::string name(cell.shortName());
                const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size());
                if (!info) continue;
                // The second name of the record's name field keys the module's preset list.
                const std::string key = secondModuleName(*info);
                if (key.empty()) continue;
                // An existing list is kept, so applying a structure again does not replace presets
                // already there.
                if (engine->findModulePresetList(key)) continue;
                const QV_ParameterInfo* sizeParameter = engine->findParameter("MPreset", key.c_str());
                // The list is as long as the range of the module's MPreset parameter, or 32 when
                // the engine has no such parameter.
                const size_t capacity = sizeParameter ? size_t(std::max(0.0f, sizeParameter->maxValue)) : 32;
                engine->createModulePresetList(key, name, 2, capacity);
            }
    }
    updateClients(currentLane);
    // Hidden modules may still be selected from before the record came. The loop runs over a copy
    // because deselectModule erases from selection.
    for (const std::string& name : std::vector<std::string>(selection)) {
        const GridObject* cell = findGridObjectForModule(name.c_str());
        if (cell && (cell->flags & QV_Grid_Hidden)) deselectModule(name.c_str());
    }
    redraw();
}

// Names the engine does not know are left out, so the result can be shorter than names and
// positions in the two lists need not match.
std::vector<int> QV_View_Grid::modulesOf(const std::vector<std::string>& names) const {
    std::vector<int> modules;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return modules;
    for (const std::string& name : names)
        if (const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size()))
            modules.push_back(info->moduleId);
    return modules;
}

namespace {

// Appends the names the modules' referencing parameters hold, and what those name in turn. The referencing
// parameters are grouped by owner in one pass over the table, so each module costs only its own parameters.
void appendReferences(QV_View_Interface& engine, const std::vector<int>& modules, std::vector<std::string>& names) {
    const int count = engine.getNumParameters();
    std::vector<std::pair<int, int>> byOwner;  // (owner, parameter index), indexes rising within an owner
    for (int index = 0; index < count; ++index) {
        const QV_ParameterInfo* parameter = engine.getParameterInfo(index, false);
        if (parameter && (parameter->flags & kReferencingParameter)) byOwner.push_back({parameter->moduleID, index});
    }
    // A stable sort by owner leaves the indexes rising, so the pairs are fully ordered as
    // lower_bound needs. (3,10), (1,12), (3,15) become (1,12), (3,10), (3,15), and a search for
    // (3,-1) lands on (3,10).
    std::stable_sort(byOwner.begin(), byOwner.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    std::vector<int> pending;
    const auto examine = [&](int owner) {
        auto entry = std::lower_bound(byOwner.begin(), byOwner.end(), std::make_pair(owner, -1));
        for (; entry != byOwner.end() && entry->first == owner; ++entry) {
            const int index = entry->second;
            const float value = engine.getParameterValueFloat(index, false);
            // Values that truncate to 0 mean that nothing is referenced.
            if (int(value) == 0) continue;
            const std::string name = engine.valueToString(&engine, index, QV_ValueVariant::fromFloat(value), 0).getValue();
            // The result list doubles as the record of what was visited. If A refers to B and B
            // back to A, the second sight of either name stops the walk, so loops come to an end.
            if (name.empty() || contains(names, name)) continue;
            names.push_back(name);
            if (const QV_ModuleInfo* info = engine.findModuleInfo(name.data(), name.size()))
                pending.push_back(info->moduleId);
        }
    };
    for (int module : modules) {
        examine(module);
        if (const QV_ModuleInfo* info = engine.getModuleInfo(module))
            for (int16_t sub : info->subModules) {
                // A negative entry ends the list of sub-modules before the array does.
                if (sub < 0) break;
                examine(sub);
            }
        // Referenced modules are examined once each, their sub-modules not; a listed name ends its branch.
        while (!pending.empty()) {
            const int next = pending.back();
            pending.pop_back();
            examine(next);
        }
    }
}

}  // namespace

// Adds to names and keeps what is there. A name already listed on entry is neither repeated nor
// followed.
void QV_View_Grid::collectModuleReferences(int module, std::vector<std::string>& names) {
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        appendReferences(*engine, {module}, names);
}

std::vector<std::string> QV_View_Grid::walkReferences(const std::vector<int>& modules) {
    std::vector<std::string> names;
    if (QV_View_Interface* engine = controlHost().getViewInterface()) appendReferences(*engine, modules, names);
    return names;
}

void QV_View_Grid::updateModulatorRack(const std::vector<std::string>& names, int32_t hint, bool reveal) {
    if (!clientModRack) return;
    std::vector<std::string> items;
    // modulatorOrder sets the sequence and names only filters. With modulators A, B, C, the order
    // 2, 0, 1 and names A and C, the rack gets C, A.
    for (int32_t index : modulatorOrder)
        if (index >= 0 && size_t(index) < modulators.size() && contains(names, modulators[size_t(index)]))
            items.push_back(modulators[size_t(index)]);
    // setRackItems may hand back a name, which is shown as the hint text if the caller asked for
    // it.
    std::optional<std::string> revealed = clientModRack->setRackItems(items, hint);
    if (reveal && revealed) controlHost().setHintText(revealed->c_str(), nullptr);
}

// Works out the module list for the current mode, follows its references to find the modulators,
// and fills the modulator rack first and the module rack second. Without a stacked rack only the
// lane is remembered, so a rack linked later starts from the right one.
void QV_View_Grid::updateClients(int lane) {
    dropDeadClients();
    if (!clientStackedRack) {
        currentLane = lane;
        return;
    }
    int mode = gridMode;
    // Auto shows just the selection once two or more modules are selected; with none or one it
    // shows everything active.
    if (mode == kAuto) mode = selection.size() >= 2 ? kSelection : kAll;
    switch (mode) {
        case kAll: {
            const std::vector<std::string> own = activeNamesInGridOrder();
            std::vector<int> modules = modulesOf(own);
            modules.insert(modules.end(), fixedModules.begin(), fixedModules.end());
            // Other grids can refer to modulators too, so their active modules join the search,
            // while the module rack still shows only this grid's own.
            for (QV_View_Grid* other : getOtherGridViews()) {
                const std::vector<int> theirs = modulesOf(other->activeNamesInGridOrder());
                modules.insert(modules.end(), theirs.begin(), theirs.end());
            }
            updateModulatorRack(walkReferences(modules), 0, true);
            clientStackedRack->setRackItems(own, 0);
            if (clientGroups) clientGroups->updateToSelection(selection);
            break;
        }
        case kSelection: {
            std::vector<std::string> shown;
            for (const std::string& name : activeNamesInGridOrder())
                if (isModuleSelected(name)) shown.push_back(name);
            std::vector<std::string> referenced;
            // With nothing to show, the references of the fixed modules are left out as well and
            // the modulator rack is emptied.
            if (!shown.empty()) {
                std::vector<int> modules = modulesOf(shown);
                modules.insert(modules.end(), fixedModules.begin(), fixedModules.end());
                referenced = walkReferences(modules);
            }
            updateModulatorRack(referenced, 0, true);
            clientStackedRack->setRackItems(shown, 0);
            if (clientGroups) clientGroups->updateToSelection(selection);
            break;
        }
        case kLane: {
            const std::vector<std::string> shown = activeNamesInColumn(lane);
            std::vector<int> modules = modulesOf(shown);
            modules.insert(modules.end(), fixedModules.begin(), fixedModules.end());
            // Needs the lane shown before, so it is worked out before currentLane is overwritten
            // at the end.
            const int32_t hint = laneHint(lane, currentLane);
            updateModulatorRack(walkReferences(modules), hint, false);
            clientStackedRack->setRackItems(shown, hint);
            break;
        }
        case kAllLaneSorted: {
            std::vector<std::string> shown;
            std::vector<std::string> modulesShown;
            for (int c = 0; c < usedColumns(); ++c) {
                const std::vector<std::string> lanes = activeNamesInColumn(c);
                if (lanes.empty()) continue;
                // The number is the column, not a running count: with column 1 empty, the headings
                // are Separator0 and Separator2. They go to the rack only and stay out of
                // modulesShown, as they name no module.
                shown.push_back("Separator" + std::to_string(c));
                shown.insert(shown.end(), lanes.begin(), lanes.end());
                modulesShown.insert(modulesShown.end(), lanes.begin(), lanes.end());
            }
            std::vector<int> modules = modulesOf(modulesShown);
            modules.insert(modules.end(), fixedModules.begin(), fixedModules.end());
            updateModulatorRack(walkReferences(modules), 0, false);
            clientStackedRack->setRackItems(shown, 0);
            if (clientGroups) clientGroups->updateToSelection(selection);
            break;
        }
        default: break;
    }
    currentLane = lane;
}

// Gives the direction of a lane change: from 1 to 3 returns 2, from 3 to 1 returns 1. No change,
// or -1 on either side, has no direction and returns 0.
int32_t QV_View_Grid::laneHint(int lane, int previous) {
    if (lane == previous || lane == -1 || previous == -1) return 0;
    return lane > previous ? 2 : 1;
}

// --- Modulators.

void QV_View_Grid::rebuildModulatorList() {
    dropDeadClients();
    if (!clientModRack) return;
    modulators.clear();
    for (QV_ViewControl* child = clientModRack->getFirstChildControl(); child; child = child->getNextControl()) {
        const char* name = child->getName();
        modulators.emplace_back(clientModRack->extractItemName(name, std::strlen(name)));
    }
    // The order holds positions in the list just replaced, so the old numbers could point at other
    // modulators and are reset.
    resetModulatorOrder();
}

void QV_View_Grid::resetModulatorOrder() {
    modulatorOrder.resize(modulators.size());
    for (size_t i = 0; i < modulatorOrder.size(); ++i) modulatorOrder[i] = int32_t(i);
}

void QV_View_Grid::moveModulatorToTop(const char* name) {
    if (!name) return;
    auto found = std::find(modulators.begin(), modulators.end(), name);
    if (found == modulators.end()) return;
    const auto index = int32_t(found - modulators.begin());
    auto at = std::find(modulatorOrder.begin(), modulatorOrder.end(), index);
    // A modulator already at the front needs no move, and nothing is sent to the engine.
    if (at == modulatorOrder.end() || at == modulatorOrder.begin()) return;
    // Brings one entry forward and shifts those before it by one place: in 0, 1, 2, 3, moving
    // index 2 gives 2, 0, 1, 3.
    std::rotate(modulatorOrder.begin(), at, at + 1);
    sendModulatorOrder();
}

// Reacts only to a selection, not a deselection, and only in Selection on Top mode. The message
// also carries names of grid modules, which are not in the modulator list and are ignored.
void QV_View_Grid::handleModuleFocus(int32_t argument, const char* name) {
    dropDeadClients();
    if (!clientModRack || argument != 1 || !name || modulatorSortMode != 1) return;
    if (!contains(modulators, std::string_view(name, strnlen(name, kModulatorNameSize)))) return;
    moveModulatorToTop(name);
    updateClients(currentLane);
}

void QV_View_Grid::handleModSourceMessage(int32_t parameterIndex) {
    dropDeadClients();
    if (!clientModRack) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    // Another control sends the index: a bad one is reported and ignored, never thrown on the editor thread.
    if (parameterIndex < 0 || parameterIndex >= engine->getNumParameters()) {
        QV_STD::printMessage("Assert failed at QV_View_Grid: \"bad ParamID\"");
        return;
    }
    const QV_ParameterInfo* parameter = engine->getParameterInfo(parameterIndex, false);
    if (!parameter) {
        QV_STD::printMessage("Assert failed at QV_View_Grid: \"bad ParamID\"");
        return;
    }
    if (parameter->style != QV_ParamStyle::k_integer || !(parameter->flags & kReferencingParameter)) return;
    // The parameter's value is itself the position in the engine's modulator list, so it is
    // checked against the list's length before being used as an offset.
    const int source = int(engine->getParameterValueFloat(parameterIndex, false));
    const char* list = engine->getModulatorList();
    if (source < 0 || source >= engine->getNumModulators() || !list) {
        QV_STD::printMessage("Assert failed at QV_View_Grid: \"bad Mod Source\"");
        return;
    }
    const char* entry = list + size_t(source) * kModulatorNameSize;
    if (entry[0] == 0) {
        QV_STD::printMessage("Assert failed at QV_View_Grid: \"name does not exist\"");
        return;
    }
    const std::string name(entry, strnlen(entry, kModulatorNameSize));
    // Source 0 refers to no modulator, as in appendReferences, and so is not moved up, though its
    // name still becomes the hint text.
    if (source > 0 && modulatorSortMode == 1) moveModulatorToTop(name.c_str());
    controlHost().setHintText(name.c_str(), nullptr);
    updateClients(currentLane);
}

// --- Start.

void QV_View_Grid::start() {
    dropDeadClients();
    // Emptied first, so a second initialization does not list the modules twice.
    fixedModules.clear();
    if (QV_View_Interface* engine = controlHost().getViewInterface()) {
        // References of these modules are followed along with those of the grid's own modules in
        // updateClients. Names the engine does not know are dropped, so the list may be used with
        // engines that have only some of them.
        std::vector<std::string> names = {"VCA1", "GridAmp", "PG1", "PG2", "PG3", "PG4", "Gran"};
        for (int i = 1; i <= 32; ++i) names.push_back("MM" + std::to_string(i));
        for (const std::string& name : names)
            if (const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size()))
                fixedModules.push_back(info->moduleId);
    }
    // A negative width means no size was set, and one is derived from the control's bounds. Each
    // column takes its width plus one distanceH: 400 wide with 4 columns, distance 10 and margin 0
    // gives (400 - 40) / 4 = 90, and a pin distance of 22.5.
    if (moduleWidth < 0.0f) {
        const float cs = float(usedColumns());
        const float rs = float(usedRows());
        moduleWidth = (bounds_.w - 2.0f * marginH - distanceH * cs) / cs;
        moduleHeight = (bounds_.h - 2.0f * marginV - distanceV * rs) / rs;
        pinDistance = moduleWidth * 0.25f;
        marginH = 4.0f;
        marginV = 4.0f;
    }
    if (clientModRack) {
        // Stored preferences go through the same handlers as later changes, so text is turned into
        // a sort mode in one place.
        handleGridSortPreference(controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kGridSortOrder.group, QV_PreferenceKeys::kGridSortOrder.key, 0));
        handleModulatorSortPreference(
            controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kModulatorSortOrder.group, QV_PreferenceKeys::kModulatorSortOrder.key, 0));
    }
    rebuildModulatorList();
    if (clientModuleSelector) {
        // Comes after the size is worked out above, so that the selector's buttons match the
        // grid's modules.
        clientModuleSelector->moduleButtonWidth = moduleWidth;
        clientModuleSelector->moduleButtonHeight = moduleHeight;
    }
}


