// Colour and graphic slots (spread over the edit selection), listener ports, the messages every control
// understands, message and preference handlers.
#include <algorithm>
#include <cstring>
#include <vector>
#include <memory>

#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// Size of the arrays given to getAttributeNames, which is not told their capacity. Its result is
// clamped to this number before the arrays are read.
constexpr size_t kMaxAttributeCount = iView_PropertyInterface::kMaxProperties;
constexpr int kLayerMenuCode = 16;
// Goes into the low 16 bits of an item id and must stay equal to the case in performEditCommand
// that sets a colour slot.
constexpr int kColourMenuCode = 18;
// Must stay equal to the case in performEditCommand that connects a listener port.
constexpr int kPortProviderCode = 24;
// Contains the bit of kCheckableItem (0x60000 = 0x40000 + 0x20000), so a checked item is also
// marked checkable.
constexpr int kCheckedItem = 0x60000;
constexpr int kCheckableItem = 0x20000;
// finishRename puts the old name back when the new one has fewer characters than this.
constexpr size_t kRenameMinimum = 3;

// Compares at most 32 characters. Two null names do not match, so unnamed slots are never paired.
bool sameSlotName(const char* a, const char* b) { return a && b && std::strncmp(a, b, 32) == 0; }

// Copies the value of a property of the same kind; a text is cut to the target's capacity.
void copyPropertyValue(QV_View_Property& target, const QV_View_Property& source) {
    // Both values are pointers to the storage of the property, so writing through target.value
    // changes the owning control directly.
    if (!target.value || !source.value) return;
    switch (target.kind) {
        case QV_View_Property::kFloat: *static_cast<float*>(target.value) = *static_cast<float*>(source.value); break;
        case QV_View_Property::kInteger:
            *static_cast<int32_t*>(target.value) = *static_cast<int32_t*>(source.value);
            break;
        case QV_View_Property::kText: {
            auto* to = static_cast<char*>(target.value);
            const auto* from = static_cast<const char*>(source.value);
            // max is the capacity including the terminator: with max 8 at most 7 characters are
            // copied and a zero follows. With max 0 or less nothing is written.
            const size_t capacity = target.max > 0 ? size_t(target.max) : 0;
            size_t i = 0;
            for (; i + 1 < capacity && from[i]; ++i) to[i] = from[i];
            if (capacity > 0) to[i] = 0;
            break;
        }
        case QV_View_Property::kYesNo: *static_cast<bool*>(target.value) = *static_cast<bool*>(source.value); break;
        default: break;
    }
}

}  // namespace

// --- Slots.

const char* QV_ViewControl::getGraphicName(int index) const {
    // Null for an index outside the slots, as in the other slot getters, so callers can pass an
    // index taken from a menu or message and test the result.
    return index >= 0 && index < numGraphics_ ? graphicNames_[index] : nullptr;
}

QV_Graphic* QV_ViewControl::getGraphic(int index) const {
    return index >= 0 && index < numGraphics_ ? graphics_[size_t(index)] : nullptr;
}

const char* QV_ViewControl::getColourName(int index) const {
    return index >= 0 && index < numColours_ ? colourNames_[index] : nullptr;
}

QV_Colour* QV_ViewControl::getColour(int index) const {
    return index >= 0 && index < numColours_ ? colours_[size_t(index)] : nullptr;
}

// A control outside the selection changes its own slot. A selected one hands the change to the
// first selected control, from where setGraphicByName spreads it by slot name, because the same
// slot can have a different index in another control.
void QV_ViewControl::setGraphic(QV_Graphic* graphic, int32_t index) {
    if (index < 0 || index >= numGraphics_) {
        QV_STD::printMessage(
            "Error! Index out of bounds in QV_ViewControl::setGraphic(graphic*, index). Call will be ignored. Still, "
            "please fix this!");
        return;
    }
    if (isSelected()) {
        if (QV_ViewControl* first = host_ ? host_->getSelection() : nullptr)
            first->setGraphicByName(graphic, graphicNames_[index]);
        if (graphic) graphic->addUser(this);
        return;
    }
    graphics_[size_t(index)] = graphic;
    // Registers this control with the graphic as one of its users; a null graphic just empties the
    // slot.
    if (graphic) graphic->addUser(this);
    redraw();
    // Controls whose partner_ is this one answer the message by calling setGraphic with the same
    // slot index. It is sent only while undo is recording.
    if (host_ && host_->undoSteps().isRecordingUndo())
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPartnerGraphic, index, graphic);
}

// Follows the same two paths as setGraphic, the slot itself or the whole selection by name, but
// colours are not told who uses them.
void QV_ViewControl::setColour(QV_Colour* colour, int32_t index) {
    if (index < 0 || index >= numColours_) {
        QV_STD::printMessage(
            "Error! Index out of bounds in QV_ViewControl::setColour(colour*, index). Call will be ignored. Still, "
            "please fix this!");
        return;
    }
    if (isSelected()) {
        if (QV_ViewControl* first = host_ ? host_->getSelection() : nullptr)
            first->setColourByName(colour, colourNames_[index]);
        return;
    }
    colours_[size_t(index)] = colour;
    redraw();
    if (host_ && host_->undoSteps().isRecordingUndo())
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPartnerColour, index, colour);
}

// Sets the slots with this name here and then passes the call down the nextSelected_ chain. It
// writes graphics_ directly: setGraphic on a selected control would start again at the first
// selected one and never end.
void QV_ViewControl::setGraphicByName(QV_Graphic* graphic, const char* slotName) {
    for (int i = 0; i < numGraphics_; ++i) {
        // There is no break after a match, so slots that share a name all receive the graphic.
        if (!sameSlotName(graphicNames_[i], slotName)) continue;
        graphics_[size_t(i)] = graphic;
        if (graphic) graphic->addUser(this);
        redraw();
        if (host_ && host_->undoSteps().isRecordingUndo())
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPartnerGraphic, i, graphic);
    }
    if (nextSelected_) nextSelected_->setGraphicByName(graphic, slotName);
}

// Walks the selection like setGraphicByName, and likewise writes colours_ directly to avoid
// returning to the head of the chain through setColour.
void QV_ViewControl::setColourByName(QV_Colour* colour, const char* slotName) {
    for (int i = 0; i < numColours_; ++i) {
        if (!sameSlotName(colourNames_[i], slotName)) continue;
        colours_[size_t(i)] = colour;
        redraw();
    }
    if (nextSelected_) nextSelected_->setColourByName(colour, slotName);
}

// Copies colours, graphics and then properties wherever both controls have one of the same name;
// the first match in the other control wins and unmatched entries stay as they are. Colours and
// graphics go through setColour and setGraphic, so if this control is selected they reach the
// whole selection, while properties change this control only.
void QV_ViewControl::copyAppearanceFrom(QV_ViewControl* other) {
    if (!other) return;
    for (int i = 0; i < numColours_; ++i)
        for (int j = 0; j < other->getNumColours(); ++j)
            if (sameSlotName(colourNames_[i], other->getColourName(j))) {
                setColour(other->getColour(j), i);
                break;
            }
    for (int i = 0; i < numGraphics_; ++i)
        for (int j = 0; j < other->getNumGraphics(); ++j)
            if (sameSlotName(graphicNames_[i], other->getGraphicName(j))) {
                setGraphic(other->getGraphic(j), i);
                break;
            }
    std::vector<QV_View_Property> mine(kMaxAttributeCount), theirs(kMaxAttributeCount);
    // The clamp keeps the loops below inside the vectors if a larger count is reported.
    const int mineCount = std::min(getAttributeNames(mine.data()), int(kMaxAttributeCount));
    const int theirCount = std::min(other->getAttributeNames(theirs.data()), int(kMaxAttributeCount));
    for (int i = 0; i < mineCount; ++i)
        for (int j = 0; j < theirCount; ++j) {
            if (std::strcmp(mine[size_t(i)].name, theirs[size_t(j)].name) != 0) continue;
            // The same name with another kind is left alone, since the value would be read as the
            // wrong type. The search still ends there.
            if (mine[size_t(i)].kind == theirs[size_t(j)].kind) copyPropertyValue(mine[size_t(i)], theirs[size_t(j)]);
            break;
        }
}

// Runs for a colour picked in the edit menu. The colour is also remembered as the last chosen one,
// which the kColourAndInspect message does not do.
void QV_ViewControl::setColourAndInspect(QV_Colour* colour, int32_t index) {
    setColour(colour, index);
    showInInspector();
    if (host_) host_->drawingResources().setLastChosenColour(colour);
}

// --- Listener ports.

const QV_PortDescriptor* QV_ViewControl::getListenerPortInfo(int index) const {
    return index >= 0 && index < numListenerPorts_ ? &listenerDescriptors_[index] : nullptr;
}

// A null name ends the loop before its first test and gives -1. The comparison stops at the size
// of the name field, so a name that fills it without a terminator does not read past the end.
int QV_ViewControl::findListenerPort(const char* name) const {
    for (int i = 0; name && i < numListenerPorts_; ++i)
        if (std::strncmp(listenerDescriptors_[i].name, name, sizeof(QV_PortDescriptor::name)) == 0) return i;
    return -1;
}

// The slot keeps ownership: the pointer becomes invalid once setListener replaces the record, and
// callers must not delete it.
QV_ListenerRecord* QV_ViewControl::getListener(int index) const {
    return index >= 0 && index < numListenerPorts_ ? listeners_[size_t(index)].get() : nullptr;
}

// Takes ownership of the record at once, so one passed with a bad index is freed on return. A null
// record disconnects the port.
void QV_ViewControl::setListener(int index, QV_ListenerRecord* record) {
    std::unique_ptr<QV_ListenerRecord> taken(record);
    if (index < 0 || index >= numListenerPorts_) return;
    std::unique_ptr<QV_ListenerRecord>& slot = listeners_[size_t(index)];
    // The old source is told first, because its port index is read from the old record, which the
    // next assignment destroys.
    if (slot && slot->source) slot->source->addPortListener(slot->sourcePortIndex(), false);
    slot = std::move(taken);
    if (slot && slot->source) slot->source->addPortListener(slot->sourcePortIndex(), true);
}

// --- Messages.

void QV_ViewControl::selectionMessage(QV_ViewControl* target, uint32_t type, int32_t argument, void* data) {
    QV_STD::printMessage("QV_ViewControl::selectionMessage %s", name_);
    // Each selected control sends the message in its own name, then hands the call to the next one
    // in the selection.
    if (target) target->receiveMessage(this, type, argument, data);
    if (nextSelected_) nextSelected_->selectionMessage(target, type, argument, data);
}

// A handler registered for the message runs first, then the built-in reaction, then the base
// class. The result of the built-in step is ignored, so a handler adds to the standard behaviour
// and cannot replace it.
void QV_ViewControl::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (const QV_ControlHandlerRecord* record = findHandler(int32_t(type))) record->handler(sender, argument, data);
    handleBuiltInMessage(sender, type, argument, data);
    QV_GuiObject::receiveMessage(sender, type, argument, data);
}

// True means that the type is known here, not that something was done: most cases also check the
// state of the control, the data or the host first. The meaning of argument and data changes with
// the type, and the casts of data are unchecked, so sender and case must agree.
bool QV_ViewControl::handleBuiltInMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    namespace M = QV_ControlMessage;
    // Every broadcast reaches every control: the cast is made only by the few messages that need it, since a
    // failing dynamic_cast costs a walk of the sender's type hierarchy with name comparisons.
    auto senderControl = [sender] { return dynamic_cast<QV_ViewControl*>(sender); };
    const bool disposed = (editMode_ & kEditDisposed) != 0;
    const bool editing = (editMode_ & kEditable) != 0;
    switch (type) {
        case M::kSelectionQuery:
            // The argument names the message to answer with. Each selected control sends that type
            // back with the same data, so the sender can collect the selection without walking it.
            if (isSelected() && sender) sender->receiveMessage(this, uint32_t(argument), int32_t(M::kSelectionQuery), data);
            return true;
        case M::kAnnounceDeletion:
            // Only a control already marked as disposed reports itself; the kDeleted message makes
            // others drop their pointers to it.
            if (disposed) sendToRegistry(0, M::kDeleted, 0, nullptr);
            return true;
        case M::kDeleted:
            // Closes the gap in a chain of partners: if A follows B and B follows C, deleting B
            // leaves A following C.
            if (QV_ViewControl* control = senderControl(); control && control == partner_) partner_ = control->partner_;
            // setListener calls the old source once more to sign off, so the sender must still be
            // usable while it reports its deletion.
            for (int i = 0; i < numListenerPorts_; ++i)
                if (listeners_[size_t(i)] && listeners_[size_t(i)]->source == sender) setListener(i, nullptr);
            return true;
        case M::kWriteScript:
            if (editing && !disposed) outputControl(static_cast<FILE*>(data));
            return true;
        case M::kWriteScriptTail:
            if (editing && !disposed && isAlive()) outputProperties(static_cast<FILE*>(data));
            return true;
        case M::kPartnerBounds:
            // The four numbers are edge movements, not a position, so the control keeps its own
            // offset from the partner. A selected control does not follow.
            if (partner_ && senderControl() == partner_ && !isSelected() && data) {
                const auto* moved = static_cast<const QV_ControlMessage::PartnerBounds*>(data);
                resizeBy(false, moved->left, moved->top, moved->right, moved->bottom);
            }
            return true;
        case M::kPartnerGraphic:
            // The argument is the partner's slot index. setGraphic rejects it if this control has
            // fewer slots.
            if (partner_ && senderControl() == partner_) setGraphic(static_cast<QV_Graphic*>(data), argument);
            return true;
        case M::kPartnerColour:
            if (partner_ && senderControl() == partner_) setColour(static_cast<QV_Colour*>(data), argument);
            return true;
        // A container with fewer than two layers offers no choice and stays out of the menu. The
        // item is checked when data points to this control.
        case M::kLayerMenu:
            if (!disposed && isContainer() && getNumLayers() >= 2)
                addToViewManMenu(argument, kLayerMenuCode, data == this);
            return true;
        case M::kTypeMenu:
            if (!disposed && data) {
                const auto* request = static_cast<const QV_ControlMessage::TypeMenuRequest*>(data);
                if (std::strncmp(request->typeName, getTypeName(), sizeof request->typeName) == 0)
                    addToViewManMenu(argument, request->code, request->current == this);
            }
            return true;
        case M::kContainerMenu:
            if (!disposed && isContainer()) addToViewManMenu(argument, kLayerMenuCode, data == this);
            return true;
        case M::kColourMenu:
            // In this case the sender is the colour, not a control: each colour that gets the
            // message through this control adds its own item to the menu.
            if (auto* colour = dynamic_cast<QV_Colour*>(sender); colour && data && host_) {
                const auto* request = static_cast<const QV_ControlMessage::ColourMenuRequest*>(data);
                if (QV_IMenuBuilder* menus = host_->getMenuBuilder()) {
                    // The request gives the first of three consecutive menu numbers. With 10,
                    // living colours go to 10, those no longer alive to 11, and living ones whose
                    // name starts with "default" to 12.
                    int menu = request->menu;
                    if (!colour->isAlive()) menu += 1;
                    else if (std::strncmp(colour->getName(), "default", 7) == 0) menu += 2;
                    const bool current = getColour(request->slot) == colour;
                    // The slot goes into the upper 16 bits: slot 2 gives 2 * 65536 + 18 = 131090,
                    // which performMenuCommand splits back into code 18 and index 2.
                    menus->addMenuItem(menu, request->slot * 65536 + kColourMenuCode, colour->getName(), 0,
                                       current ? kCheckedItem : kCheckableItem, colour);
                }
            }
            return true;
        case M::kPortProviderSearch:
            // Only controls whose name starts with an underscore offer their ports. The argument
            // is the sender's listener port and data points to the number of the parent menu.
            if (QV_ViewControl* control = !disposed && name_[0] == '_' ? senderControl() : nullptr)
                searchPortProvider(control, argument, data ? *static_cast<const int*>(data) : 0);
            return true;
        case M::kPortValueChanged:
            // The argument is the port index at the source. The loop does not stop at a match,
            // because several listener ports can follow the same source port.
            for (int i = 0; i < numListenerPorts_; ++i) {
                QV_ListenerRecord* record = listeners_[size_t(i)].get();
                if (record && record->source == sender && record->sourcePortIndex() == argument)
                    listenerValueChanged(i, data, record);
            }
            return true;
        case M::kGraphicChanged:
            // Without the test of data, a null pointer would match every empty slot and cause
            // needless redraws.
            for (int i = 0; i < numGraphics_; ++i)
                if (data && graphics_[size_t(i)] == data) redraw();
            return true;
        case M::kColourChanged:
            for (int i = 0; i < numColours_; ++i)
                if (data && colours_[size_t(i)] == data) redraw();
            return true;
        case M::kTextInputEnded:
            // Compares addresses, not text: the input reports the buffer it edited, so only the
            // control that owns this name_ reacts.
            if (editing && host_ && host_->getRenameTarget() == this && data == name_)
                finishRename(static_cast<const char*>(data));
            return true;
        case M::kModuleRebase:
            if (data) rebaseModule(*static_cast<const int32_t*>(data), argument);
            return true;
        // Passes stored preference values to the handlers. One with no stored value is skipped, so
        // its handler is not called, and preferencesReloaded runs once after the last.
        case M::kViewInitialized: {
            std::vector<const QV_PreferenceDescriptor*> descriptors;
            getPreferenceDescriptors(descriptors);
            for (const QV_PreferenceDescriptor* descriptor : descriptors) {
                const char* domain = preferenceDomain(*descriptor);
                const char* value = domain && host_ ? host_->preferences().getPreferenceValue(domain, descriptor->name,
                                                                                              descriptor->kind)
                                                    : nullptr;
                if (value) preferenceChanged(descriptor->name, const_cast<char*>(value));
            }
            preferencesReloaded();
            return true;
        }
        case M::kBoundsChanged: boundsChanged(); return true;
        case M::kReveal:
            // The request climbs from parent to parent while the controls are hidden and ends at
            // the first visible one, or at the top.
            if (!isVisible() && parent) parent->receiveMessage(this, M::kReveal, 0, nullptr);
            return true;
        case M::kTypeExtraSize:
            // Adds to the caller's number instead of setting it, so the caller must initialise it
            // and gets the sum over the controls reached.
            if (data && host_) *static_cast<int32_t*>(data) += host_->getTypeExtraSize(typeKey_);
            return true;
        case M::kColourAndInspect:
            setColour(static_cast<QV_Colour*>(data), argument);
            showInInspector();
            return true;
        default: return false;
    }
}

// The control itself becomes the item's data, which is how a command such as copying the
// appearance gets its model.
void QV_ViewControl::addToViewManMenu(int menu, int code, bool checked) {
    if (QV_IMenuBuilder* menus = host_ ? host_->getMenuBuilder() : nullptr)
        menus->addMenuItem(menu, code, name_, 0, checked ? kCheckedItem : 0, this);
}

// Accepts the typed name or puts the old one back if it contains a quote, is too short or is
// already taken. The caller has checked host_, which is used here without a test.
void QV_ViewControl::finishRename(const char* newName) {
    // The rename input edits the name in place: the old one is what the view manager kept.
    char wanted[kNameSize];
    // newName is name_ itself, so the text must be copied before any setName overwrites it.
    QV_STD::strcpy32(wanted, newName);
    const char* oldName = host_->getRenameOldName();
    if (std::strcmp(wanted, oldName) != 0) {
        // The GUI script quotes names without escaping: a quote in a name would break the control's lines.
        if (std::strchr(wanted, '\'') != nullptr) {
            QV_STD::printMessage("ERROR: Control '%s' cannot be renamed to '%s': names cannot contain quotes",
                                 oldName, wanted);
            setName(oldName);
        } else if (std::strlen(wanted) >= kRenameMinimum) {
            // An interim name keeps this control from finding itself.
            setName("###");
            auto* root = dynamic_cast<QV_GuiObject*>(host_->getRootViewControl());
            // The search covers the tree below the root control; finding any object with the
            // wanted name rejects the rename.
            if (QV_GuiObject::findObjectByName(root, wanted)) {
                std::printf("A Control called %s already exists!\n", wanted);
                setName(oldName);
            } else {
                setName(wanted);
            }
            redraw();
        } else {
            // Too short, such as "ab" with 2 characters. name_ already holds the rejected text, so
            // the old name has to be written back.
            setName(oldName);
        }
    }
}

// Moves ports from one module base to another while keeping the parameter's place in the module. A
// port with ParamID 105 and base 100 has offset 5; with newBase 200 it is connected to parameter
// 205.
void QV_ViewControl::rebaseModule(int32_t newBase, int32_t offset) {
    QV_View_Interface* viewInterface = host_ ? host_->getViewInterface() : nullptr;
    for (int i = 0; i < numPorts_; ++i) {
        // A port already at newBase is skipped, so receiving the same message twice does no harm.
        // Ports with another offset wait for their own message.
        QV_ParameterPort& port = ports_[size_t(i)];
        if (!port.parameter || port.moduleBase == newBase || port.parameter->ParamID - port.moduleBase != offset)
            continue;
        port.moduleBase = newBase;
        if (!viewInterface) continue;
        viewInterface->connect(&port, newBase + offset, 1);
        if (QV_ParameterInfo* moved = viewInterface->getParameterInfo(newBase + offset)) port.parameter = moved;
        // Read after connecting, so that the control takes over the current value of the parameter
        // it now belongs to.
        if (const void* value = viewInterface->getParameterValue(newBase + offset)) setParameterValue(i, value);
    }
}

// Runs in the control that may provide a value, while sender is the one looking for a source. Each
// port here that shares at least one parameter type with the wanted listener port becomes a menu
// item.
void QV_ViewControl::searchPortProvider(QV_ViewControl* sender, int listenerPort, int parentMenu) {
    QV_STD::printMessage("potential PortProvider: %s", name_);
    const QV_PortDescriptor* wanted = sender->getListenerPortInfo(listenerPort);
    if (!wanted) return;
    bool menuOpened = false;
    int subMenu = 0;
    for (int i = 0; i < numPorts_; ++i) {
        QV_STD::printMessage("testing for Port %d", i);
        // The descriptor is used without a test, so each port needs one before a search can reach
        // this control.
        const QV_PortDescriptor& offered = *ports_[size_t(i)].descriptor;
        bool matched = false;
        // Both loops also test matched, so one common type is enough and a port is listed only
        // once.
        for (int l = 0; l < wanted->numTypes && !matched; ++l) {
            QV_STD::printMessage("testing for ListenerParamType %d, being %d", l, wanted->types[l]);
            for (int p = 0; p < offered.numTypes && !matched; ++p) {
                QV_STD::printMessage("testing for ProviderParamType %d which is %d", p, offered.types[p]);
                if (offered.types[p] != wanted->types[l]) {
                    QV_STD::printMessage("fail");
                    continue;
                }
                matched = true;
            }
        }
        if (!matched) continue;
        QV_STD::printMessage("found...");
        QV_IMenuBuilder* menus = host_ ? host_->getMenuBuilder() : nullptr;
        if (!menus) continue;
        // The submenu is opened at the first fitting port, so a control with none leaves no empty
        // entry behind.
        if (!menuOpened) {
            subMenu = menus->beginSubMenu(parentMenu, name_, 0, true);
            menuOpened = true;
        }
        // Listener port 1 gives the id 65536 + 24 = 65560. The item stores the address of the
        // element in ports_, so the ports must stay in place until the choice has been carried
        // out.
        menus->addMenuItem(subMenu, listenerPort * 65536 + kPortProviderCode, offered.name, 0, 0, &ports_[size_t(i)]);
    }
}

// --- Handlers and preferences.

const QV_ControlHandlerRecord* QV_ViewControl::findHandler(int32_t message) const {
    // Message and text handlers share one list. Testing the kind first keeps a text record, whose
    // message is 0, from answering message 0.
    for (const QV_ControlHandlerRecord& record : handlers_)
        if (record.kind == QV_ControlHandlerRecord::KeyKind::Message && record.message == message) return &record;
    return nullptr;
}

const QV_ControlHandlerRecord* QV_ViewControl::findHandler(const char* name) const {
    for (const QV_ControlHandlerRecord& record : handlers_)
        if (record.kind == QV_ControlHandlerRecord::KeyKind::Text && name && record.text == name) return &record;
    return nullptr;
}

// Keeps at most one handler per key: a second registration replaces the first in its place. An
// empty handler is ignored and so cannot be used to remove one.
void QV_ViewControl::addHandler(QV_ControlHandlerRecord record) {
    if (!record.handler) return;
    for (QV_ControlHandlerRecord& existing : handlers_)
        if (existing.kind == record.kind && existing.message == record.message && existing.text == record.text) {
            existing = std::move(record);
            return;
        }
    handlers_.push_back(std::move(record));
}

void QV_ViewControl::addMsgHandlerById(int32_t message, QV_ControlHandler handler) {
    // The text stays empty for message keys, and the message stays 0 for text keys, so that
    // addHandler can compare all three fields for both kinds.
    addHandler({QV_ControlHandlerRecord::KeyKind::Message, message, {}, std::move(handler)});
}

void QV_ViewControl::addMsgHandlerByName(const char* name, QV_ControlHandler handler) {
    addHandler({QV_ControlHandlerRecord::KeyKind::Text, 0, name ? name : "", std::move(handler)});
}

// Preference handlers get no sender and argument 0; the value is the stored text. A name without a
// handler is silently ignored.
void QV_ViewControl::preferenceChanged(const char* name, void* value) {
    if (const QV_ControlHandlerRecord* record = findHandler(name)) record->handler(nullptr, 0, value);
}

bool QV_ViewControl::handlesPreference(const char* name) { return findHandler(name) != nullptr; }

void QV_ViewControl::notifyPreferenceChanged(const char* key, const char* value) {
    // The cast only fits the text to the void* of the handlers. They must not write through it.
    preferenceChanged(key, const_cast<char*>(value));
}

// The group a preference is stored under: the control's name, its type name or one shared group,
// depending on the scope. Null, as for a type without a name, makes the callers skip the
// descriptor.
const char* QV_ViewControl::preferenceDomain(const QV_PreferenceDescriptor& descriptor) const {
    switch (descriptor.scope) {
        case QV_PreferenceDescriptor::kPerControl: return name_;
        case QV_PreferenceDescriptor::kPerType: return getTypeName()[0] != 0 ? getTypeName() : nullptr;
        case QV_PreferenceDescriptor::kAll: return QV_PreferenceKeys::kEveryControlGroup;
        default: return nullptr;
    }
}

// Prepares the preferences of this control and its whole subtree, and those of its following
// siblings only if withSiblings is set. The list collects the descriptors met, each once.
void QV_ViewControl::registerPreferences(bool withSiblings, std::vector<const QV_PreferenceDescriptor*>& registered) {
    std::vector<const QV_PreferenceDescriptor*> descriptors;
    getPreferenceDescriptors(descriptors);
    for (const QV_PreferenceDescriptor* descriptor : descriptors) {
        const char* domain = preferenceDomain(*descriptor);
        if (!domain || !host_) continue;
        // The default is stored only where no value exists yet, so a value set earlier survives.
        if (!host_->preferences().getPreferenceValue(domain, descriptor->name, descriptor->kind))
            host_->preferences().setPreferenceValue(domain, descriptor->name, descriptor->defaultText, descriptor->kind,
                                                    descriptor->scope == QV_PreferenceDescriptor::kPerControl ? 0 : 1,
                                                    false);
        // Compared by address, so controls that share a descriptor add it just once.
        if (std::find(registered.begin(), registered.end(), descriptor) == registered.end())
            registered.push_back(descriptor);
        host_->preferences().setPreferenceGUIInfo(domain, descriptor->name, descriptor->kind, descriptor);
        // Only a preference with a text handler gets a listener, so handlers must be added before
        // this call to be notified of changes.
        if (handlesPreference(descriptor->name))
            host_->preferences().registerPreferenceListener(domain, descriptor->name, descriptor->kind, this);
    }
    // Children are called with true, which makes the first child pass the call along to the rest
    // of its row.
    if (QV_ViewControl* child = getFirstChildControl()) child->registerPreferences(true, registered);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->registerPreferences(true, registered);
}

// Walks the same controls as registerPreferences and derives the domain the same way, so each
// listener is removed under the key it was added with. Stored values and descriptions stay.
void QV_ViewControl::unregisterPreferences(bool withSiblings,
                                           std::vector<const QV_PreferenceDescriptor*>& registered) {
    std::vector<const QV_PreferenceDescriptor*> descriptors;
    getPreferenceDescriptors(descriptors);
    for (const QV_PreferenceDescriptor* descriptor : descriptors) {
        // Without a handler no listener was registered, so there is nothing to remove.
        if (!handlesPreference(descriptor->name) || !host_) continue;
        const char* domain = preferenceDomain(*descriptor);
        if (!domain) continue;
        if (descriptor->scope == QV_PreferenceDescriptor::kPerControl)
            QV_STD::printMessage("unregister %s:'%s' from prefs", name_, descriptor->name);
        else if (descriptor->scope == QV_PreferenceDescriptor::kPerType)
            QV_STD::printMessage("unregister %s:%s:'%s' from prefs", name_, getTypeName(), descriptor->name);
        host_->preferences().unregisterPreferenceListener(domain, descriptor->name, descriptor->kind, this);
    }
    (void)registered;
    if (QV_ViewControl* child = getFirstChildControl()) child->unregisterPreferences(true, registered);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->unregisterPreferences(true, registered);
}

// The flag is passed on as withSiblings: false still covers this control and everything below it,
// true adds the siblings that follow. The list only fills the parameter and is dropped.
void QV_ViewControl::unregisterPreferenceListeners(bool recursive) {
    std::vector<const QV_PreferenceDescriptor*> registered;
    unregisterPreferences(recursive, registered);
}
