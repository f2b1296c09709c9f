// Construction and destruction of controls, their small state, the edit selection and the tree walks that are
// not geometry.
#include "QV_View/Controls/Base/QV_ViewControl.h"

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Controls/Base/QV_ControlLabel.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <memory>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// The module the editor works on: one for every editor of the process; none chosen at start.
int gEditorSelectedModule = -1;
}  // namespace

// Leaves the control without ports or slots; these exist after initControl has run. Bounds are
// taken as given, in root coordinates.
QV_ViewControl::QV_ViewControl(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_GuiObject(host), host_(host), bounds_(bounds) {
    flags |= QV_ControlMessage::kViewsMask;
    setNumberedName("Control");
    handlers_.reserve(4);
}

// Sizes the slot, port and listener storage from the type's tables and fills the slots with the
// host's default resources. The tables are kept by pointer, not copied. Without a host every
// colour and graphic slot starts empty.
void QV_ViewControl::initControl(uint32_t controlFlags, int numPorts, const QV_PortDescriptor* ports,
                                 int numListenerPorts, const QV_PortDescriptor* listenerPorts, int numColours,
                                 const SlotName* colourNames, int numGraphics, const SlotName* graphicNames,
                                 bool wantsTimer) {
    // Counts are bytes in the stored control; a type that declares more cannot be represented.
    QV_ASSERT(numPorts >= 0 && numPorts <= kMaxSlots, "control declares more than 255 ports");
    QV_ASSERT(numListenerPorts >= 0 && numListenerPorts <= kMaxSlots, "control declares more than 255 listener ports");
    QV_ASSERT(numColours >= 0 && numColours <= kMaxSlots, "control declares more than 255 colours");
    QV_ASSERT(numGraphics >= 0 && numGraphics <= kMaxSlots, "control declares more than 255 graphics");

    // Added with OR, so the views mask set by the constructor survives.
    flags |= controlFlags | (wantsTimer ? kFlagTimerChain : 0u);

    // The longest lookup is "default" (7) plus a 31-character slot name and the terminator, 39
    // bytes, so 48 is enough.
    char lookup[48];
    colours_.assign(size_t(numColours), nullptr);
    for (int i = 0; i < numColours; ++i) {
        QV_STD::snprintf(lookup, sizeof lookup, "default%s", colourNames[i]);
        colours_[size_t(i)] = host_ ? host_->drawingResources().findColour(lookup) : nullptr;
    }
    colourNames_ = colourNames;
    numColours_ = uint8_t(numColours);

    // The slots are sized even when no defaults are looked up, so a container still has
    // numGraphics empty slots that can be set later.
    graphics_.assign(size_t(numGraphics), nullptr);
    if (!isContainer() && host_ && host_->drawingResources().usesDefaultGraphics()) {
        for (int i = 0; i < numGraphics; ++i) {
            QV_STD::snprintf(lookup, sizeof lookup, "default%s", graphicNames[i]);
            QV_Graphic* graphic = host_->drawingResources().findGraphic(lookup);
            graphics_[size_t(i)] = graphic;
            if (graphic) graphic->addUser(this);
        }
    }
    graphicNames_ = graphicNames;
    numGraphics_ = uint8_t(numGraphics);

    // The records are allocated once at their final count, so their addresses stay fixed while
    // other code holds pointers to them. Each one points back to its owner and into the static
    // descriptor table.
    ports_ = numPorts > 0 ? std::make_unique<QV_ParameterPort[]>(size_t(numPorts)) : nullptr;
    for (int i = 0; i < numPorts; ++i) {
        ports_[size_t(i)].descriptor = &ports[i];
        ports_[size_t(i)].owner = this;
    }
    numPorts_ = uint8_t(numPorts);

    listenerDescriptors_ = listenerPorts;
    // Clearing first drops records from before; resize alone would keep them. The new entries are
    // null, which means an unconnected listener port.
    listeners_.clear();
    listeners_.resize(size_t(numListenerPorts));
    numListenerPorts_ = uint8_t(numListenerPorts);
}

// Detaches the control from everything that may still point at it: parameters, queued port values,
// animations, chains, the selection and the editor's pointers. The order matters, since the ports
// must be unbound before the queue is drained.
QV_ViewControl::~QV_ViewControl() {
    beingDestroyed_ = true;
    // Derived parts are already destroyed here, so this virtual call runs this class's version and
    // not an override.
    for (int i = 0; i < numPorts_; ++i) connectParameterPort(i, nullptr);
    // No thread can queue these ports any more: take back the ones still in the ring before they go.
    if (host_) host_->timers().drainParameterPortExecs();
    // A running move or resize of this control, or its completion, must not reach it once it is gone.
    if (host_)
        if (QV::Animation::Manager* animations = host_->getAnimationManager()) animations->forget(this);

    // Chain removal and the kDeleted message are reserved for controls marked through
    // setDisposeFlag.
    if ((editMode_ & kEditDisposed) != 0) {
        if ((flags & kFlagTimerChain) != 0) {
            // Cleared before the update because wantsTimer answers from this flag; otherwise the
            // dying control would still ask for a place in the chain.
            flags &= ~kFlagTimerChain;
            QV_STD::printMessage("%s ViewMan->updateTimerChain();", name_);
            if (host_) host_->timers().updateTimerChain();
        }
        if ((flags & kFlagDisplayChain) != 0) {
            flags &= ~kFlagDisplayChain;
            QV_STD::printMessage("%s ViewMan->updateDisplayChain();", name_);
            if (host_) host_->timers().updateDisplayChain();
        }
        sendToRegistry(0, QV_ControlMessage::kDeleted, 0, nullptr);
    }

    if (host_) {
        // The selection is a singly linked chain, so removal needs the predecessor's link: with A,
        // B, C selected, destroying B makes A point to C. Destroying A instead moves the host's
        // head to B.
        QV_ViewControl* head = host_->getSelection();
        if (head == this) {
            host_->setSelection(nextSelected_);
        } else {
            for (QV_ViewControl* control = head; control; control = control->nextSelected_)
                if (control->nextSelected_ == this) {
                    control->nextSelected_ = nextSelected_;
                    break;
                }
        }
        // The editor must not keep pointing at a control that is gone.
        if (host_->getHoverControl() == this)
            host_->resetHover();
        if (host_->getRenameTarget() == this) host_->setRenameTarget(nullptr, "");
        if (host_->getTemplateControl() == this) host_->setTemplateControl(nullptr);
        // Nor draw or ask an overlay that is gone.
        host_->removeOverlay(this);
    }
}

void QV_ViewControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    redraw();
}

void QV_ViewControl::setTimerEnabled(bool on) {
    const bool isOn = (flags & kFlagTimerChain) != 0;
    // A call that changes nothing ends here and schedules no chain update.
    if (isOn == on) return;
    flags = on ? (flags | kFlagTimerChain) : (flags & ~kFlagTimerChain);
    if (host_) host_->timers().scheduleTimerChainUpdate();
}

bool QV_ViewControl::timerDueIn(uint32_t ticks) {
    // Zero ticks are refused because wakeTimer passes 0 to the same schedule as its wake request.
    return host_ && ticks > 0 && host_->timers().isGuiThread() && host_->editorCommands().setTimerDue(this, ticks);
}

void QV_ViewControl::wakeTimer() {
    if (host_ && host_->timers().isGuiThread()) host_->editorCommands().setTimerDue(this, 0);
}

// Measures from the schedule's run counter: with lastRun 117 and a current run of 120 it answers 3
// and stores 120. The record is updated even when the answer falls back to 1.
uint32_t QV_ViewControl::ticksSinceTimerRun(uint64_t& lastRun) {
    const uint64_t run = host_ ? host_->editorCommands().getTimerRun() : 0;
    const uint64_t previous = lastRun;
    lastRun = run;
    // Covers a missing schedule, the first run, and a counter that stood still or went back, where
    // the unsigned subtraction would wrap.
    if (run == 0 || previous == 0 || run <= previous) return 1;
    return uint32_t(std::min<uint64_t>(run - previous, UINT32_MAX));
}

bool QV_ViewControl::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    QV_ViewControl* parentControl = getParentControl();
    // The point is passed up unchanged, as bounds at every level share root coordinates. At the
    // root the event ends as not handled.
    return parentControl && parentControl->mouseWheel(point, dx, dy, modifiers, phase);
}

QV_ViewControl* QV_ViewControl::createLabel(uint32_t placement) {
    QV_ViewControl* created = host_ ? host_->createControl("Label", nullptr) : nullptr;
    auto* label = dynamic_cast<QV_ControlLabel*>(created);
    // One test covers a missing host, a failed creation and a wrong class, since dynamic_cast of
    // null gives null and deleting null does nothing.
    if (!label) {
        // A "Label" type of another class cannot carry a name.
        delete created;
        return nullptr;
    }
    label->setText(getName());
    label->setParentLabel(true);
    addControl(created, kAllLayers, true);
    // The alignment code sits above the low eight bits of placement: 0x300 gives code 3, and the
    // low byte is ignored.
    created->alignToRect(bounds_, int(placement >> 8), false);
    created->setEditMode(true);
    created->setVisible(true, kAllLayers, false);
    created->redraw();
    return created;
}

void QV_ViewControl::setLabelText(const char* text) {
    // A container's first child is ordinary content, so it must not be taken for a label. For
    // other controls just the first child is tried.
    if (isContainer()) return;
    if (auto* label = dynamic_cast<QV_ControlLabel*>(getFirstChildControl())) label->setText(text);
}

float QV_ViewControl::getLabelSize() { return 0.0f; }

void QV_ViewControl::setEditMode(bool on) {
    editMode_ = on ? (editMode_ | kEditable) : (editMode_ & ~kEditable);
    // Recursing into both links covers the subtree and all following siblings, but not the earlier
    // ones. Starting at a first child therefore reaches its whole sibling row.
    if (QV_ViewControl* child = getFirstChildControl()) child->setEditMode(on);
    if (QV_ViewControl* sibling = getNextControl()) sibling->setEditMode(on);
    redraw();
}

// Walks depth first, updating each control's marks and appending selected controls to the chain
// through tail, the address of a link. A null tail updates the marks without building a chain.
// With clear false, earlier selections stay and are chained again.
void QV_ViewControl::collectSelection(QV_ViewControl** tail, QV_ViewControl* clicked, bool insideSelected,
                                      bool clear) {
    if (clear) {
        // The old marks are read before they are cleared, so controls that had none are not
        // redrawn for this.
        if ((editMode_ & (kEditSelected | kEditInsideSelected)) != 0) redraw();
        editMode_ &= ~(kEditSelected | kEditInsideSelected);
    }
    if (clicked == this) {
        editMode_ |= kEditSelected;
        redraw();
        showInInspector();
    }
    const bool wasInside = (editMode_ & kEditInsideSelected) != 0;
    editMode_ = insideSelected ? (editMode_ | kEditInsideSelected) : (editMode_ & ~kEditInsideSelected);
    if (wasInside != insideSelected) redraw();
    // Drops the link of the previous chain; left in place, it would pull old members in behind
    // this control.
    nextSelected_ = nullptr;
    // A selected control inside a selected one is left out, because moving the outer control
    // already moves its subtree. With a pane and a knob in it both selected, the chain holds just
    // the pane.
    if ((editMode_ & (kEditSelected | kEditInsideSelected)) == kEditSelected && tail) {
        while (*tail) tail = &(*tail)->nextSelected_;
        *tail = this;
        // The rest of the walk appends after this control without walking the chain again.
        tail = &nextSelected_;
    }
    // The child's walk advances its own copy of tail, so the sibling call below starts from the
    // older link and the loop above skips what the children appended.
    if (QV_ViewControl* child = getFirstChildControl())
        child->collectSelection(tail, clicked, insideSelected || (editMode_ & kEditSelected) != 0, clear);
    if (QV_ViewControl* sibling = getNextControl()) sibling->collectSelection(tail, clicked, insideSelected, clear);
}

void QV_ViewControl::printSelected() {
    std::printf("selected: %s\n", name_);
    if (nextSelected_) nextSelected_->printSelected();
}

int QV_ViewControl::getEditor_SelectedModule() { return gEditorSelectedModule; }

void QV_ViewControl::setEditor_SelectedModule(int module) {
    // The value is stored in any case; above 100 it is also logged with a backtrace to show who
    // set it.
    gEditorSelectedModule = module;
    if (module > 100) {
        QV_STD::printMessage("setEditor_SelectedModule %d", module);
        QV_STD::printBacktrace();
    }
}

void QV_ViewControl::setDisposeFlag(bool on, bool withSiblings) {
    editMode_ = on ? (editMode_ | kEditDisposed) : (editMode_ & ~kEditDisposed);
    // Children are walked with their siblings whatever the caller asked, so the whole subtree is
    // marked; withSiblings matters just at the starting level.
    if (QV_ViewControl* child = getFirstChildControl()) child->setDisposeFlag(on, true);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->setDisposeFlag(on, true);
}

// Appends matches in tree order, parents before children, and does not empty out first. Siblings
// are looped over, so recursion goes only as deep as the tree. A null typeName matches nothing.
void QV_ViewControl::findControlsByType(const char* typeName, std::vector<QV_ViewControl*>& out) {
    for (QV_ViewControl* control = this; control; control = control->getNextControl()) {
        if (typeName && std::strcmp(control->getTypeName(), typeName) == 0) out.push_back(control);
        if (QV_ViewControl* child = control->getFirstChildControl()) child->findControlsByType(typeName, out);
    }
}

void QV_ViewControl::outputControlTree(FILE* file) {
    for (QV_ViewControl* control = this; control; control = control->getNextControl()) {
        // Skipping a control that is not alive also skips its subtree, so no child is written
        // under a parent that was left out.
        if (!control->isAlive()) continue;
        control->outputControl(file);
        if (QV_ViewControl* child = control->getFirstChildControl()) child->outputControlTree(file);
    }
}

// A separate walk from outputControlTree lets a caller write all CONTROL lines first, before
// LISTENER and prototype lines that name other controls.
void QV_ViewControl::outputPropertiesTree(FILE* file) {
    for (QV_ViewControl* control = this; control; control = control->getNextControl()) {
        if (!control->isAlive()) continue;
        control->outputProperties(file);
        if (QV_ViewControl* child = control->getFirstChildControl()) child->outputPropertiesTree(file);
    }
}

// Later drawing covers earlier: children appear over their parent, and following siblings over
// that whole subtree.
void QV_ViewControl::drawTree(QV_Context* context, bool withSiblings) {
    draw(context);
    if (QV_ViewControl* child = getFirstChildControl()) child->drawTree(context, true);
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->drawTree(context, true);
}

const void* QV_ViewControl::moduleOfPort(int port) {
    // controlHost supplies the detached host when there is none, so no null test is needed before
    // the call.
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ParameterInfo* parameter = getParamInfo(port);
    return parameter ? QV_valueHintModule(engine, *parameter) : nullptr;
}

bool QV_ViewControl::hasKeyboardFocus() const {
    QV_ControlHost& editor = controlHost();
    return editor.getMouseControl() == this && editor.isKeyControlOn();
}

// findOverlay answers a list position, and 0 is a valid one, hence the comparison with >= 0.
bool QV_ViewControl::isOverlay() const { return controlHost().findOverlay(this) >= 0; }
