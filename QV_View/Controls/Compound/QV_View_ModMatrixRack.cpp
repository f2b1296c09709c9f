/*
 * Shows one pane for each modulation matrix slot, cloned from a prototype pane, and keeps the
 * stack in step with the engine. reconnectSubviews builds the panes and binds their ports to the
 * parameters of their slots; relayout then takes order and filter from the cache and hands the
 * resulting names to the base rack. While the rack is visible, actions on the ports report changed
 * parameters to onMatrixParameterChanged, which may close a gap before laying out again. Those
 * actions have to be removed before panes are deleted or values are moved between slots.
 */
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <functional>
#include <string_view>
#include <vector>

#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Base/QV_TypeChoiceMenu.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Input/QV_Exec.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_ModMatrixRack {

namespace {
const int32_t kSortModeStyles[] = {0};
const QV_PortDescriptor kRackPorts[] = {{0, "Mode", 1, kSortModeStyles}};
const QV_View_Property::NameCell kSortNames[] = {"Slot", "Source", "Target", ""};
// The position of a name is the stored number: updateFilter acts on mode 1 and reads target 1 as
// source and 2 as destination, so these lists cannot be reordered alone.
const QV_View_Property::NameCell kFilterModeNames[] = {"None", "Module", "Selection", ""};
const QV_View_Property::NameCell kFilterTargetNames[] = {"Both", "Source", "Target", ""};

// The first occurrence of the text is at the end of the name.
bool nameEndsWith(const char* name, const char* text) {
    const char* found = name ? std::strstr(name, text) : nullptr;
    return found && found[std::strlen(text)] == '\0';
}

// Shared by resetSlot and holdsDefaults, so that the parameters written on a reset are the same
// ones compared later.
bool isResetStyle(int32_t style) { return style == 0 || style == 1 || style == 2 || style == 5; }

// Pre-order over two trees of the same shape: each clone control with the prototype control it was made from.
void walkInParallel(QV_ViewControl* prototype, QV_ViewControl* clone,
                    const std::function<void(QV_ViewControl* prototype, QV_ViewControl* clone)>& visit) {
    // The shorter sibling list ends the walk, so surplus controls on either side are not visited.
    for (; prototype && clone; prototype = prototype->getNextControl(), clone = clone->getNextControl()) {
        visit(prototype, clone);
        walkInParallel(prototype->getFirstChildControl(), clone->getFirstChildControl(), visit);
    }
}

// Covers the given control, its following siblings and their descendants. The next sibling is read
// after the visit, so a visitor must not unlink or delete the control it is given.
void walkTree(QV_ViewControl* first, const std::function<void(QV_ViewControl*)>& visit) {
    for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
        visit(control);
        walkTree(control->getFirstChildControl(), visit);
    }
}

// Counts from 1. The same text names the pane, identifies the item in the rack and is parsed again
// when a delete button is pressed.
std::string slotName(int slot) { return "MM" + std::to_string(slot); }
}  // namespace

QV_ViewControl* Control::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Control(host, bounds); }

Control::Control(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_View_StackedRack(host, bounds, 1, kRackPorts, true), cache(*this) {
    setNumberedName("ModMatrixRack");
}

// Pending change actions hold only the weak token: they do nothing once the rack is gone.
Control::~Control() { listenToken_.reset(); }

void Control::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The rack's own work is done before the base class sees the message. A naming message counts
    // only when the named control is this rack.
    if (type == QV_ControlMessage::kLayerChanged) {
        onVisibilityChanged();
    } else if (type == QV_ControlMessage::kViewInitialized || (type == QV_ControlMessage::kControlNamed && data == this)) {
        reconnectSubviews();
        cache.updateFilter();
        // From now on setProperty rebuilds the panes at once; until then it merely stores the
        // prototype, and this branch does the building.
        viewInitialized = true;
    } else if (type == QV_ControlMessage::kAttributeChanged) {
        onAttributeChanged(data);
    }
    QV_View_StackedRack::receiveMessage(sender, type, argument, data);
}

int Control::getAttributeNames(QV_View_Property* out) {
    int n = QV_View_StackedRack::getAttributeNames(out);
    out[n++] = QV_View_Property::integer("Alt Sort Mode", &cache.altSortMode, 0, 2, 0, kSortNames);
    out[n++] = QV_View_Property::integer("Filter Mode", &cache.filterMode, 0, 2, 0, kFilterModeNames);
    out[n++] = QV_View_Property::integer("Filter Target", &cache.filterTarget, 0, 2, 0, kFilterTargetNames);
    // onAttributeChanged recognises the filter text by this address, so the property has to point
    // at the cache's own buffer.
    out[n++] = QV_View_Property::text("Filter Text", cache.filterText);
    return n;
}

bool Control::connectParameterPort(int port, QV_ParameterInfo* parameter) {
    const bool connected = QV_View_StackedRack::connectParameterPort(port, parameter);
    if (port == 0 && parameter) cache.portSortModeBound = true;
    return connected;
}

void Control::setParameterValue(int port, const void* value) {
    if (port == 0 && value) {
        // Nothing is laid out here. The mode is stored before the flag is raised, so a timer tick
        // that sees the flag also sees the new mode.
        float mode = 0.0f;
        std::memcpy(&mode, value, sizeof mode);
        // Converting a NaN or an infinity to an integer is undefined, so both become mode 0; 1.9
        // becomes 1.
        cache.portSortMode.store(std::isfinite(mode) ? int32_t(std::trunc(mode)) : 0);
        sortModeChanged.store(true);
    }
    QV_View_StackedRack::setParameterValue(port, value);
}

void Control::timer() {
    // Reading and clearing the flag is one step: several changes between two ticks cost one
    // layout, and a change arriving during the layout is picked up at the next tick.
    if (sortModeChanged.exchange(false)) relayout();
}

// The whole name is the item name. The view points into the caller's text and lasts no longer than
// that does.
std::string_view Control::extractItemName(const char* name, size_t length) { return {name, length}; }

// Takes an index from 0 and builds the pane in two walks over the prototype: the first names the
// copies, the second binds their ports and sets up the special controls by the endings of those
// names.
QV_View_Pane* Control::createSlotView(int index) {
    if (!slotPrototype) return nullptr;
    // Layer messages sent while the pane is being made would otherwise let onVisibilityChanged
    // start listening on a half-built tree. Both ways out have to clear it again.
    updating = true;
    QV_ViewControl* made = slotPrototype->clone(false, this, 0, 0);
    auto* pane = dynamic_cast<QV_View_Pane*>(made);
    if (!pane) {
        // Only panes can be slot views.
        if (made) {
            // The clone already hangs in the rack's tree, so it is taken out before it is deleted.
            QV_Tree::unlink(made);
            delete made;
        }
        updating = false;
        return nullptr;
    }
    const std::string prefix = slotName(index + 1);
    pane->setName(prefix.c_str());
    walkInParallel(slotPrototype->getFirstChildControl(), pane->getFirstChildControl(),
                   [&](QV_ViewControl* original, QV_ViewControl* copy) {
                       // The prototype's name is used, with the slot in front: "MM3 " and then the
                       // name. The result is cut to 31 characters and the endings are tested on
                       // the cut name, so with "MM12 " in front a prototype name keeps its ending
                       // up to 26 characters.
                       copy->setName((prefix + " " + original->getName()).substr(0, 31).c_str());
                   });
    if (getEditModeWord() != 0) {
        pane->setEditModeWord(kGeneratedFlags);
        pane->setStatusFlags(false, true, false);
    }
    QV_View_Interface* engine = cache.engine();
    // Slots lie in consecutive modules, so index 0 is the module of MM1.
    const int module = cache.firstSlotModule + index;
    const QV_ModuleInfo* slotModule = engine ? engine->getModuleInfo(module) : nullptr;
    char label[16];
    std::snprintf(label, sizeof label, "%02d", index + 1);
    walkInParallel(slotPrototype->getFirstChildControl(), pane->getFirstChildControl(),
                   [&](QV_ViewControl* original, QV_ViewControl* control) {
        control->setEditModeWord(kGeneratedFlags);
        for (int port = 0; port < control->getNumPorts(); ++port) {
            // A clone may come without its bindings: the prototype's tell which parameter each port wants.
            const QV_ParameterInfo* bound = control->getParamInfo(port);
            if (!bound && port < original->getNumPorts()) bound = original->getParamInfo(port);
            if (!bound || !engine || !slotModule) continue;
            // Looked up by short name inside this slot's module, so it does not matter which slot
            // the prototype itself is bound to.
            QV_ParameterInfo* namesake = engine->findParameterInModule(module, bound->shortName);
            if (!namesake)
                QV_STD::printMessage("[ERROR]: reconnectParameter can't find parameter '%s' '%s'", slotModule->shortName,
                                     bound->shortName);
            // The null test comes first, so a missing parameter is reported here without being
            // passed to connectParameterPort.
            if (!namesake || !control->connectParameterPort(port, namesake))
                QV_STD::printMessage("[ERROR] ModMatrixRack '%s' could not connect to parameter '%s' of module '%s'.",
                                     getName(), bound->longName, slotModule->longName);
        }
        // The ending of the name is the contract with whoever designs the prototype: a label so
        // named shows the slot number in at least two digits, "01" for the first.
        if (auto* text = dynamic_cast<QV_View_Label*>(control); text && nameEndsWith(control->getName(), "SlotIndexLabel"))
            text->setText(label);
        // The button reports its press to the rack, where menuDelegate_performMenu reads the slot
        // number from its name.
        if (auto* button = dynamic_cast<QV_View_Button*>(control);
            button && nameEndsWith(control->getName(), "SlotDeleteButton"))
            button->menuDelegate = this;
    });
    updating = false;
    return pane;
}

void Control::reconnectSubviews() {
    // Change actions on ports of views about to be deleted would outlive them.
    const bool wasListening = portListening;
    unregisterPortListening();
    if (getFirstChildControl()) {
        // The rack has to drop its item pointers while the panes still exist, or the next layout
        // could follow one to a deleted pane.
        forgetMembers();
        while (QV_ViewControl* child = getFirstChildControl()) {
            // Children are unlinked one by one before deletion, because a child still in the chain
            // would take its following siblings with it.
            QV_Tree::unlink(child);
            delete child;
        }
    }
    if (slotPrototype) {
        // The slot views are rebuilt with every load and renamed at once: they take no numbers from the editor's
        // count of objects, which a saved setup keeps, so that saving the reloaded setup writes the same count.
        QV_ControlHost& editor = controlHost();
        const int32_t objectCount = editor.getObjectInstance();
        for (int i = 0; i < cache.slotCount; ++i) createSlotView(i);
        editor.setObjectInstance(objectCount);
    }
    relayout();
    // The new panes carry no actions yet. Listening starts again if it was on before the rebuild
    // or if the rack is visible now.
    if (wasListening || isVisible(true)) registerPortListening();
}

// Returns the names in display order: the sorted slots, the half-set ones, then at most one empty
// slot as the place for a new entry. Along the way each named pane is switched to the layer that
// fits its state.
std::vector<std::string> Control::collectSlotNames() {
    // showLayer causes layer messages that come back to onVisibilityChanged; the flag keeps that
    // from starting another layout inside this one.
    updating = true;
    std::vector<std::string> names;
    // Every layout passes every slot: a pane already on its layer is left alone, since switching broadcasts a
    // layer change to the whole editor and redraws. A pane with a bound layer port is always told, as its
    // parameter is written too.
    auto showLayerOf = [this](const std::string& name, int layer) {
        if (auto* pane = dynamic_cast<QV_View_Pane*>(findMember(name.c_str(), name.size()));
            pane && pane->getNumLayers() > 1 &&
            (pane->getCurrentLayer() != layer || (pane->getNumPorts() > 0 && pane->getParamInfo(0))))
            pane->showLayer(layer);
    };
    for (const SlotInfo& slot : cache.sortedSlots()) {
        names.push_back(slotName(slot.module - cache.firstSlotModule + 1));
        auto* pane = dynamic_cast<QV_View_Pane*>(findMember(names.back().c_str(), names.back().size()));
        const bool on = cache.slotValue(slot.module, cache.activeOffset) != 0;
        // Layer 0 stands for a slot that is on, layer 2 for one switched off. A pane with fewer
        // than three layers has no picture for the latter and stays on 0.
        showLayerOf(names.back(), on || !pane || pane->getNumLayers() < 3 ? 0 : 2);
    }
    for (const SlotInfo& candidate : cache.classifySlots().hidden) {
        // With both filters set, the hidden list can also contain slots in use that match neither,
        // so emptiness is tested again here.
        if (!cache.readSlot(candidate.module).isEmpty()) continue;
        names.push_back(slotName(candidate.module - cache.firstSlotModule + 1));
        // Layer 1 is the look of the empty slot. The loop stops after the first one, so further
        // empty slots stay out of the rack.
        showLayerOf(names.back(), 1);
        break;
    }
    updating = false;
    return names;
}

// The cache reads the slot values from the engine afresh on each call, so callers change
// parameters first and then call this.
void Control::relayout() { setRackItems(collectSlotNames(), 0); }

bool Control::isListenedParameter(int parameter) const {
    const int first = cache.firstParameterOf(cache.firstSlotModule);
    const int perSlot = cache.parametersPerSlot();
    if (first < 0 || perSlot <= 0 || parameter < first || parameter >= first + cache.slotCount * perSlot) return false;
    // Folds the slots onto one: with a first parameter of 200 and 12 per slot, parameter 215 has
    // offset 3. Only the five offsets that affect order, filter or layer count.
    const int offset = (parameter - first) % perSlot;
    return offset == cache.sourceOffset || offset == cache.dest1Offset || offset == cache.activeOffset ||
           offset == cache.viaOffset || offset == cache.sh1Offset;
}

// The ports are found through their current bindings, both when actions are added and when they
// are removed, so a port should not be rebound while listening is on.
void Control::forEachListenedPort(const std::function<void(QV_ViewControl*, int, int)>& visit) {
    walkTree(getFirstChildControl(), [&](QV_ViewControl* control) {
        for (int port = 0; port < control->getNumPorts(); ++port)
            if (const QV_ParameterInfo* bound = control->getParamInfo(port); bound && isListenedParameter(bound->ParamID))
                visit(control, port, bound->ParamID);
    });
}

// Does nothing if listening is already on or if there are no panes to carry the actions.
void Control::registerPortListening() {
    if (portListening || !getFirstChildControl()) return;
    listenToken_ = std::make_shared<int>(0);
    // The actions hold weak copies and the member is the sole owner, so resetting it disables them
    // together. The captured rack pointer is used only after the token has been checked.
    const std::weak_ptr<int> token = listenToken_;
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(this));
    forEachListenedPort([&](QV_ViewControl* control, int port, int parameter) {
        control->addPortExec(port, {[this, token, parameter](QV_ControlHost*) {
                                        if (!token.expired()) onMatrixParameterChanged(parameter);
                                        return QV_Exec::Repeat::No;
                                    },
                                    key, int32_t(QV_Exec::Kind::LastOfKey)});
    });
    portListening = true;
}

// Has to run while the panes are still in the tree, because it reaches the ports by walking them.
void Control::unregisterPortListening() {
    if (!portListening || !getFirstChildControl()) return;
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(this));
    forEachListenedPort([&](QV_ViewControl* control, int port, int) { control->removePortExec(port, key); });
    // Actions already queued with the editor find their token expired and do nothing.
    listenToken_.reset();
    portListening = false;
}

void Control::onMatrixParameterChanged(int parameter) {
    const int first = cache.firstParameterOf(cache.firstSlotModule);
    const int perSlot = cache.parametersPerSlot();
    if (first >= 0 && perSlot > 0 && parameter >= first && parameter < first + cache.slotCount * perSlot) {
        // With a first parameter of 200 and 12 per slot, parameter 215 gives 15 / 12 = 1, the
        // second slot.
        const int module = cache.firstSlotModule + (parameter - first) / perSlot;
        // A slot that has just become empty in front of one in use leaves a gap, which is closed
        // by deleting it. The last slot has no successor and is left out, which also keeps module
        // + 1 inside the matrix.
        if (module < cache.firstSlotModule + cache.slotCount - 1 && cache.readSlot(module).isEmpty() &&
            !cache.readSlot(module + 1).isEmpty())
            deleteSlot(module);
    }
    relayout();
}

// Writes the defaults to the parameters of one module. Those whose style isResetStyle rejects keep
// their values.
void Control::resetSlot(int module) {
    QV_View_Interface* engine = cache.engine();
    if (!engine) return;
    const int32_t count = engine->getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        const QV_ParameterInfo* record = engine->getParameterInfo(i, false);
        if (!record || record->moduleID != module || !isResetStyle(record->style)) continue;
        const float value = record->defaultValue;
        engine->view_setParameter(i, &value);
    }
}

// Looks at the same parameters that resetSlot writes, so one skipped there cannot make a slot
// count as used.
bool Control::holdsDefaults(int module) {
    QV_View_Interface* engine = cache.engine();
    const int first = cache.firstParameterOf(module);
    const int perSlot = cache.parametersPerSlot();
    for (int k = 0; engine && first >= 0 && k < perSlot; ++k) {
        const QV_ParameterInfo* record = engine->getParameterInfo(first + k, false);
        if (!record || !isResetStyle(record->style)) continue;
        // A NaN is never the default.
        if (!(engine->getParameterValueFloat(first + k, false) == record->defaultValue)) return false;
    }
    return true;
}

// Copies each slot's successor over it and returns the module left holding a surplus copy. With
// first 10, end 13 and module 12 at its defaults, 11 is copied to 10 and the result is 11, which
// the caller then resets. If nothing was copied, first itself is returned.
int Control::shiftSlotsUp(int first, int end) {
    QV_View_Interface* engine = cache.engine();
    const int perSlot = cache.parametersPerSlot();
    // The direction matters: a slot is read as a source before the next round overwrites it.
    for (int i = first; i < end; ++i) {
        const int to = cache.firstParameterOf(i), from = cache.firstParameterOf(i + 1);
        if (!engine || perSlot <= 0 || to < 0 || from < 0) return i;
        if (holdsDefaults(i + 1)) return i;
        // The whole slot is copied, including the parameters a reset leaves alone; one without a
        // value is skipped.
        for (int k = 0; k < perSlot; ++k)
            if (const void* value = engine->getParameterValue(from + k)) engine->view_setParameter(to + k, value);
    }
    return end;
}

// A matrix slot can itself be the destination of another slot. Destinations beyond the deleted
// slot have to move down by one slot, or they would act on a different entry after the shift.
void Control::retargetAfterDelete(int deleted, int last) {
    QV_View_Interface* engine = cache.engine();
    if (!engine || cache.matrixTargetStride <= 0) return;
    for (int i = cache.firstSlotModule; i <= last; ++i) {
        const int index = cache.firstParameterOf(i) + cache.dest1Offset;
        const QV_ParameterInfo* dest = engine->getParameterInfo(index, false);
        if (!dest) continue;
        const int d = cache.slotValue(i, cache.dest1Offset);
        const int q = d - int(dest->minValue);
        // Positions outside the block of matrix targets mean something other than a slot and are
        // left as they are.
        if (q < cache.matrixTargetFirst || q >= cache.matrixTargetFirst + cache.matrixTargetStride * cache.slotCount)
            continue;
        // With a minimum of -1, a block starting at 41 and a stride of 9, value 58 has position
        // 59, and 18 / 9 = 2 names the third slot. If the second was deleted, the value becomes
        // 49, which is position 50 and so the second slot.
        const int target = (q - cache.matrixTargetFirst) / cache.matrixTargetStride + cache.firstSlotModule;
        float value = 0.0f;
        // The entry it pointed at no longer exists, so the destination goes back to its default.
        // Those in front of the deleted slot keep their value.
        if (target == deleted) value = dest->defaultValue;
        else if (target > deleted) value = float(d - cache.matrixTargetStride);
        else continue;
        engine->view_setParameter(index, &value);
    }
}

void Control::deleteSlot(int module) {
    // Recorded before the first parameter is written, so that the step can hold the state from
    // before the deletion.
    controlHost().undoSteps().addUndoObject(new QV_ViewControl_StateUndo(getHost(), "Delete Modmatrix Slot", this));
    // The writes below touch listened parameters. With the actions still in place, they could
    // report a half-moved matrix and start another deletion.
    unregisterPortListening();
    resetSlot(module);
    const int last = cache.firstSlotModule + cache.slotCount - 1;
    // Stays at -1 when the last slot is deleted: nothing moves, and both comparisons below fail.
    int cleared = -1;
    if (module < last) {
        cleared = shiftSlotsUp(module, last);
        // Runs after the shift, because it goes through the slots at their new places, and before
        // the reset of the surplus slot.
        if (module < cleared) retargetAfterDelete(module, cleared);
    }
    // This slot still holds the values that were copied one place up, and without the reset the
    // last entry would appear twice.
    if (module < cleared) resetSlot(cleared);
    registerPortListening();
    relayout();
}

// Ties listening to visibility: a hidden rack does not follow changes, and the layout on
// reappearing makes up for those it missed.
void Control::onVisibilityChanged() {
    const bool visible = isVisible(true);
    if (visible == portListening) return;
    if (!visible) {
        unregisterPortListening();
    } else if (!updating) {
        registerPortListening();
        if (getFirstChildControl()) relayout();
    }
}

void Control::onAttributeChanged(const void* member) {
    // The pointer is compared by address and not read, so data belonging to other attributes does
    // no harm here.
    if (member != cache.filterText && member != &cache.filterMode) return;
    cache.updateFilter();
    relayout();
}

QV_MenuDelegateResult Control::menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                        uint32_t modifiers) {
    if (dynamic_cast<QV_View_Button*>(sender) && nameEndsWith(sender->getName(), "SlotDeleteButton")) {
        const char* name = sender->getName();
        char* end = nullptr;
        // For "MM12 SlotDeleteButton" the number starts at the third character, giving 12, and end
        // points at the blank. The length test keeps the start inside the name; a shorter name
        // leaves end null.
        const long slot = std::strlen(name) > 2 ? std::strtol(name + 2, &end, 10) : 0;
        // Numbers outside the slots, or none at all, delete nothing.
        if (end && end != name + 2 && (*end == ' ' || *end == '\0') && slot >= 1 && slot <= cache.slotCount) {
            // Names count from 1 and modules from firstSlotModule, hence the 1 taken off.
            deleteSlot(cache.firstSlotModule + int(slot) - 1);
            relayout();
        }
    }
    return QV_View_StackedRack::menuDelegate_performMenu(sender, point, modifiers);
}

bool Control::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base entries go in first, without showing the menu, so the rack's own entries follow the
    // separator.
    QV_View_StackedRack::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    QV_addTypeChoiceMenu(*this, *menus, "Slot Prototype", "Pane", this, kSlotPrototypeCommand);
    menus->addMenuItem(0, kReconnectItem, "Reconnect Subviews", 0, 0, nullptr);
    return open ? menus->showMenu() != 0 : true;
}

bool Control::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item) {
        if (item->id == kReconnectItem) {
            reconnectSubviews();
            return true;
        }
        if ((item->id & 0xFFFF) == kSlotPrototypeCommand) {
            // The filter-button entries share the command: a pane is a prototype, an on/off button the filter
            // button, anything else is left alone.
            auto* chosenControl = static_cast<QV_ViewControl*>(item->data);
            if (auto* pane = dynamic_cast<QV_View_Pane*>(chosenControl)) {
                // Only the pointer changes here; the existing panes stay until the subviews are
                // reconnected.
                slotPrototype = pane;
                redraw();
                return true;
            }
            if (chosenControl && std::strcmp(chosenControl->getTypeName(), "Button On-Off") == 0)
                return QV_View_StackedRack::performMenuCommand(point, kind, chosen, item);
            return true;
        }
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void Control::outputProperties(FILE* file) {
    QV_View_StackedRack::outputProperties(file);
    // Only the prototype's name is written. The slot panes are built from it again after loading,
    // when setProperty has looked the name up.
    if (file && slotPrototype)
        std::fprintf(file, "\nPROPERTY control='%s' name='SlotPrototype' id='1' value='%s'", getName(),
                     slotPrototype->getName());
}

void Control::setProperty(const char* name, int32_t id, const char* value) {
    QV_View_StackedRack::setProperty(name, id, value);
    if (!name || !value || std::strcmp(name, "SlotPrototype") != 0) return;
    // An unknown name or a control that is no pane gives null and so clears the prototype. A
    // rebuild then removes the panes and makes no new ones.
    slotPrototype =
        dynamic_cast<QV_View_Pane*>(QV_GuiObject::findObjectByName(controlHost().getRootViewControl(), value));
    // During loading the panes are left to receiveMessage, which builds them once the view has
    // been initialized.
    if (viewInitialized) reconnectSubviews();
}

}  // namespace QV_View_ModMatrixRack
