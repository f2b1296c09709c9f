// Mouse, wheel and drag-and-drop input: the guards that refuse events, hit testing, the mouse control that a
// press captures, edit-mode selection, hover and the wheel edit with its time-out.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// True while one view manager of the process is delivering a drag; only nested delivery is detected with it.
bool gInputDragInProgress = false;

// Tested on the parameter of a control's first port: such a press is offered to the host first,
// and if the host handles it the control never sees it.
constexpr uint32_t kInputHostClickFlag = 0x4;

// Both edges belong to the rectangle: with x 10 and width 20, the points 10 and 30 are inside. A
// point on a shared edge therefore lies in both neighbours.
bool rectContains(const QV_Rect& rect, vecT<float> point) {
    return point.x >= rect.x && point.x <= rect.x + rect.w && point.y >= rect.y && point.y <= rect.y + rect.h;
}

// Depth in the control tree, 0 for a control without a parent; the sweep selection compares depths
// with it.
int countAncestors(const QV_ViewControl* control) {
    int count = 0;
    for (const QV_ViewControl* parent = control->getParentControl(); parent; parent = parent->getParentControl())
        ++count;
    return count;
}

// Resets the current input event kind on every return path of a handler.
struct InputEventScope {
    // The kind goes to None, not back to an outer value: when handleMouseDrag passes on to
    // handleMouseMoved, it is already None on return.
    QV_ViewMan::InputEvent& kind;
    ~InputEventScope() { kind = QV_ViewMan::InputEvent::None; }
};

// The control a pointer event is delivered to, for as long as the event is handled (an event handled inside another
// one, in a menu's loop, gives the outer one its control back).
class PointerEventScope {
public:
    // The outer control is saved by the initializers, before the body overwrites it. The new
    // control may be null when the pointer is over nothing.
    PointerEventScope(QV_ViewControl*& current, QV_ViewControl* control) : current_(current), outer_(current) {
        current_ = control;
    }
    ~PointerEventScope() { current_ = outer_; }
    // A copy would restore the outer control a second time, possibly after a later event had set
    // another.
    PointerEventScope(const PointerEventScope&) = delete;
    PointerEventScope& operator=(const PointerEventScope&) = delete;

private:
    QV_ViewControl*& current_;
    QV_ViewControl* outer_;
};

}  // namespace

vecT<float> QV_ViewMan::convertPoint(vecT<float> point) const { return globalToLocal(point); }

bool QV_ViewMan::insideExclusion(vecT<float> point) const { return rectContains(exclusionRect_, point); }

bool QV_ViewMan::refusesPointer() {
    // A request of 0 or more is still waiting to be carried out; a negative value means none.
    // Callers drop the event when this method returns true.
    if (themeRequest_ >= 0) {
        QV_STD::printMessage("omg... handleMouseDown during timed setup");
        return true;
    }
    if (noDrawing_) {
        QV_STD::printMessage("omg... handleMouseDown during absolutelyNoDrawing");
        return true;
    }
    return false;
}

void QV_ViewMan::endWheelEdit() {
    // Without a wheel edit this is a no-op, so handleMouseDown can call it unconditionally.
    if (!wheelControl_) return;
    wheelControl_->mouseWheelEnd();
    wheelControl_ = nullptr;
    // The time-out in force may differ from the standard one during an edit, so it is put back for
    // the next.
    currentWheelTimeout_ = mouseWheelTimeout_;
}

void QV_ViewMan::setWheelControl(QV_ViewControl* control) {
    // An edit already running is not ended here; the wheel handler calls this only when none is
    // left. The time stamp is what handleMouseMoved measures the rest from.
    wheelControl_ = control;
    wheelTimeStamp_ = editorClockNow();
}

QV_ParameterInfo* QV_ViewMan::getRecentParameter(int32_t n) const {
    if (n < 1 || n > kRecentParameterCount) return nullptr;
    // n = 1 is the latest entry. In a ring of 4 after 6 entries it reads slot (6 + 4 - 1) % 4 = 1,
    // where the sixth was stored. Adding the ring size first keeps the unsigned difference from
    // going below zero.
    return recentParameters_[(recentParameterCount_ + kRecentParameterCount - uint32_t(n)) % kRecentParameterCount];
}

void QV_ViewMan::rememberRecentParameter(QV_ViewControl* control) {
    if (!control || control->getNumPorts() <= 0) return;
    QV_ParameterPort* port = control->getPort(0);
    if (!port || !port->parameter) return;
    // The count before the increment gives the slot, so the oldest entry is overwritten once the
    // ring is full. Repeated use of one parameter is stored again each time.
    recentParameters_[recentParameterCount_ % kRecentParameterCount] = port->parameter;
    ++recentParameterCount_;
}

void QV_ViewMan::setKeyControl(bool on) { setPreferenceValue(QV_PreferenceKeys::kKeyControl.group, QV_PreferenceKeys::kKeyControl.key, on ? "YES" : "NO", 0, 1, true); }

void QV_ViewMan::rebuildSelection(bool clearAll, QV_ViewControl* clicked) {
    // selection_ is the head of a list linked through the controls. Changing a control's selected
    // flag does not relink that list, so code that flips the flag has to call this afterwards.
    selection_ = nullptr;
    if (QV_ViewControl* root = rootView_ ? rootView_ : rootControl_)
        root->collectSelection(&selection_, clicked, false, clearAll);
}

void QV_ViewMan::selectAlone(QV_ViewControl* control) { rebuildSelection(true, control); }

bool QV_ViewMan::isMultipleSelection() { return selection_ && selection_->getNextSelected(); }

void QV_ViewMan::setMouseControl(QV_ViewControl* control, bool fromPointer) {
    mouseControlFromPointer_ = fromPointer;
    QV_ViewControl* previous = mouseControl_;
    mouseControl_ = nullptr;
    // An open move or wheel step ends before the control changes, so edits of the next control do
    // not join it.
    if (moveUndoOpen_ || wheelUndoOpen_) {
        moveUndoOpen_ = false;
        wheelUndoOpen_ = false;
        closeUndoStep();
    }
    // Without a root control the mouse control stays null, whatever was passed in.
    if (rootControl_) mouseControl_ = control;
    // The previous control loses its hover look when another one takes over; moving to no control
    // does not redraw it here.
    if (previous && previous != mouseControl_ && mouseControl_ && previous->wasHoverDrawn()) previous->redraw();
    if (!control) return;
    const bool editing = (control->getEditFlags() & QV_ViewControl::kEditable) != 0;
    if (isKeyControlOn() && !editing) control->showHoverValueHint();
    control->showBoundsInfo();
}

// --- Presses.

bool QV_ViewMan::handleEditPress(vecT<float> point, uint32_t modifiers) {
    (void)point;
    // The result tells handleMouseDown what to do: true means the selection has used up the press,
    // false lets it go on to the control. A press with Control goes on without touching the
    // selection.
    if (modifiers & QV_Keys::kControl) return false;
    QV_ViewControl* control = mouseControl_;
    if (modifiers & QV_Keys::kShift) {
        // The root view cannot be toggled this way, but the press is still used up.
        if (control == rootView_) return true;
        control->setEditFlags(control->getEditFlags() ^ QV_ViewControl::kEditSelected);
        control->redraw();
        rebuildSelection(false, nullptr);
        // The toggle's outcome sets the direction of the sweep: if this press selected the
        // control, dragging selects others, and if it deselected it, dragging deselects them.
        selecting_ = control->isSelected();
        if (selecting_) control->showColourRider();
        sweepSelect_ = true;
        return true;
    }
    const bool wasSelected = control->isSelected();
    if (!wasSelected) {
        selectAlone(control);
        auto* treeView = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(rootControl_, "*i*TreeView"));
        if (treeView && control->getParentControl()) treeView->redraw();
    } else {
        // A press on a part inside a selected control climbs to the first ancestor without the
        // inside flag, so that the drag which follows goes to that ancestor and not to the part.
        while ((mouseControl_->getEditFlags() & QV_ViewControl::kEditInsideSelected) && mouseControl_->getParentControl())
            mouseControl_ = mouseControl_->getParentControl();
    }
    if ((modifiers & QV_Keys::kOption) && selection_) {
        // The flag covers just the clone call, during which Command marks a different kind of
        // copy; it is cleared before the press goes on.
        cloning_ = (modifiers & QV_Keys::kCommand) != 0;
        QV_ViewControl* source = selection_;
        QV_ViewControl* copy = source->clone(false, source->getParentControl(), 0.0f, 0.0f);
        // The link to the original lets arraySelection derive its spacing once the copy has been
        // dragged away.
        if (copy) copy->setCloneSource(source);
        rebuildSelection(false, nullptr);
        // The copy takes over the press, so the drag moves it and the original stays where it is.
        if (copy) mouseControl_ = copy;
        cloning_ = false;
        return false;
    }
    if (wasSelected) {
        if (firstClickSelects_) QV_STD::printMessage("firstClickEnabled");
        return false;
    }
    // With this option on, the first press on an unselected control merely selects it and begins a
    // sweep; with it off, the same press also reaches the control and can start a drag.
    if (!firstClickSelects_) return false;
    sweepSelect_ = true;
    selecting_ = true;
    return true;
}

bool QV_ViewMan::handleMouseDown(vecT<float>* point, uint32_t modifiers) {
    // Counted ahead of the guards, so refused presses are included.
    ++mouseDownCount_;
    if (modal_) return false;
    // An event arriving while another is being handled is dropped. The flag has to be cleared on
    // each way out below, or later presses, double clicks and wheel events would be refused too.
    if (eventInProgress_) {
        QV_STD::printMessage("not taking handleMouseDown Event");
        return false;
    }
    eventInProgress_ = true;
    currentInputEvent_ = InputEvent::MouseDown;
    InputEventScope scope{currentInputEvent_};
    lastModifiers_ = modifiers;
    *point = convertPoint(*point);
    lastMousePosition_ = *point;
    auto stop = [this] {
        eventInProgress_ = false;
        return false;
    };
    // A press ends a wheel edit even when the press itself is then refused.
    endWheelEdit();
    if (insideExclusion(*point) || refusesPointer()) return stop();
    // mouseDown_ is still set when the release of an earlier press never arrived. The old control
    // gets its mouseUp before a new one is captured.
    if (mouseDown_ && mouseControl_) {
        QV_STD::printMessage("dragging was interrupted. sending mouse up");
        mouseControl_->mouseUp(*point, modifiers);
    }
    mouseDown_ = false;
    sweepSelect_ = false;
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(*point, false, nullptr) : nullptr;
    // Set before setMouseControl, so that hints shown from there already find the control under
    // the pointer.
    const PointerEventScope pointer{pointerEventControl_, hit};
    if (rootControl_) {
        keyNavigationDirection_ = 0;
        setMouseControl(hit, true);
    }
    if (!mouseControl_) return stop();

    // Host clicks concern controls that are not being edited; in edit mode the press goes to the
    // selection logic instead.
    if ((mouseControl_->getEditFlags() & QV_ViewControl::kEditable) == 0) {
        if (mouseControl_->getNumPorts() > 0) {
            QV_ParameterPort* port = mouseControl_->getPort(0);
            if (port && port->parameter && (port->parameter->flags & kInputHostClickFlag) && viewInterface_ &&
                viewInterface_->handleHostMouseDown(port->parameter->ParamID, modifiers))
                return stop();
        }
    } else if (handleEditPress(*point, modifiers)) {
        // mouseDown_ is still false here, so the drags that follow reach the sweep or the hover
        // handling and not the control.
        eventInProgress_ = false;
        return true;
    }

    if (mouseControl_->isMutable() && (mouseControl_->getEditFlags() & QV_ViewControl::kEditable) == 0)
        selectAlone(mouseControl_);
    // The control's answer decides on tracking: one that returns false gets neither the drags nor
    // the release of this press.
    mouseDown_ = mouseControl_->handleMouseDown(*point, modifiers);
    rememberRecentParameter(mouseControl_);
    eventInProgress_ = false;
    return mouseDown_;
}

// --- Drags and releases.

int32_t QV_ViewMan::getEffectiveMouseHideMode(int32_t mode) {
    // A mode already in force is returned without reading the preference. Otherwise a missing
    // preference counts as "YES", and any other text turns the request into 0.
    if (mode == mouseHideMode_) return mode;
    const char* value = getPreferenceValue(QV_PreferenceKeys::kHideMouseOnDrag.group, QV_PreferenceKeys::kHideMouseOnDrag.key, 0);
    return (!value || std::strcmp(value, "YES") == 0) ? mode : 0;
}

void QV_ViewMan::setMouseHideMode(int32_t mode) {
    if (context_ && context_->mouseHidingSuppressed) return;
    const int32_t effective = getEffectiveMouseHideMode(mode);
    // mouseHideMode_ holds what the platform was last told, so setMouseHidden is called on a
    // change and not on each request.
    if (effective == mouseHideMode_) return;
    setMouseHidden(effective, mouseControl_);
    mouseHideMode_ = effective;
}

void QV_ViewMan::handleMouseDrag(vecT<float>* point) {
    currentInputEvent_ = InputEvent::Drag;
    InputEventScope scope{currentInputEvent_};
    if (sweepSelect_) {
        *point = convertPoint(*point);
        QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(*point, false, nullptr) : nullptr;
        // Just controls at the depth of the one first pressed take part, so a sweep leaves their
        // containers and their inner parts alone.
        if (hit && mouseControl_ && hit != mouseControl_ && countAncestors(hit) == countAncestors(mouseControl_)) {
            const bool selected = hit->isSelected();
            // A control already in the wanted state is left as it is, so crossing it again does
            // not toggle it back.
            if (selecting_ != selected) {
                hit->setEditFlags(hit->getEditFlags() ^ QV_ViewControl::kEditSelected);
                hit->redraw();
                rebuildSelection(false, nullptr);
            }
        }
        return;
    }
    if (!mouseDown_) {
        // The point is passed on unconverted, because handleMouseMoved does its own conversion.
        handleMouseMoved(point);
        return;
    }
    if (modal_) return;
    if (gInputDragInProgress) {
        QV_STD::printMessage("MOUSE DRAGS TWICE");
        return;
    }
    // No return may come between here and the reset at the end, or later drags in all editors of
    // the process would be dropped.
    gInputDragInProgress = true;
    *point = convertPoint(*point);
    lastMousePosition_ = *point;
    if (mouseControl_) {
        const PointerEventScope pointer{pointerEventControl_, mouseControl_};
        // Controls answer the pointer hiding their drag wants.
        const int32_t mode = mouseControl_->handleMouseDrag(*point, lastModifiers_) ? 1 : 0;
        // Runs on each drag step, but the platform is called only when the mode changes, so a long
        // drag hides the pointer once.
        if (!(context_ && context_->mouseHidingSuppressed)) {
            const int32_t effective = getEffectiveMouseHideMode(mode);
            if (effective != mouseHideMode_) {
                setMouseHidden(effective, mouseControl_);
                mouseHideMode_ = effective;
            }
        }
    }
    gInputDragInProgress = false;
}

void QV_ViewMan::handleMouseUp(vecT<float>* point) {
    currentInputEvent_ = InputEvent::MouseUp;
    InputEventScope scope{currentInputEvent_};
    // A press that merely changed the selection, or that the control declined, also ends here, as
    // neither sets mouseDown_.
    if (!mouseDown_) {
        eventInProgress_ = false;
        QV_STD::printMessage("MouseUp Without Tracking\n");
        return;
    }
    if (modal_) return;
    *point = convertPoint(*point);
    lastMousePosition_ = *point;
    if (mouseControl_) {
        const PointerEventScope pointer{pointerEventControl_, mouseControl_};
        // A release brings no modifiers of its own, so the control gets those recorded last.
        mouseControl_->handleMouseUp(*point, lastModifiers_);
    }
    // The pointer is shown again directly, without asking the preference or the suppression flag,
    // so a change of either during the drag cannot leave it hidden.
    if (mouseHideMode_ != 0) {
        setMouseHidden(0, mouseControl_);
        mouseHideMode_ = 0;
    }
    // Closed after the control has handled the release, so that its last edits belong to the same
    // undo step as the drag.
    if (hasOpenUndoStep()) closeUndoStep();
    mouseDown_ = false;
    eventInProgress_ = false;
}

// --- Hover.

void QV_ViewMan::enterHover(QV_ViewControl* hit, vecT<float> from, vecT<float> to) {
    currentInputEvent_ = InputEvent::HoverEnter;
    (void)from;
    {
        const PointerEventScope pointer{pointerEventControl_, hit};
        // The answer is kept because the control is recorded as hovered even if it declines; hover
        // moves and the leave call are then withheld from it.
        hoverAccepted_ = hit->mouseEnter(to, lastModifiers_);
    }
    if (context_) context_->hoverControl = hit;
}

void QV_ViewMan::handleMouseMoved(vecT<float>* point) {
    InputEventScope scope{currentInputEvent_};
    if (modal_) return;
    // The caller's point stays as it was, unlike in the press and drag handlers, which convert it
    // in place.
    const vecT<float> p = convertPoint(*point);
    // A wheel edit ends once the pointer moves after a long enough rest: with a time-out of 0.5
    // seconds, a move 0.6 seconds after the last step ends it. A wheel gesture still under way on
    // either axis prevents this.
    if (wheelControl_ && !wheelGesture_[0] && !wheelGesture_[1]) {
        const double rest = std::chrono::duration<double>(editorClockNow() - wheelTimeStamp_).count();
        if (rest > currentWheelTimeout_) endWheelEdit();
    }
    if (insideExclusion(p) || refusesPointer()) return;
    // A plain move during a tracked press means that the release was missed, so the control is
    // released here and this move is not used for hovering.
    if (mouseDown_ && mouseControl_) {
        QV_STD::printMessage("dragging was interrupted. sending mouse up");
        mouseControl_->mouseUp(p, lastModifiers_);
        mouseDown_ = false;
        return;
    }
    if (!context_) return;
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(p, false, nullptr) : nullptr;
    const vecT<float> old = context_->hoverPosition;
    context_->hoverPosition = p;
    QV_ViewControl* hover = context_->hoverControl;
    if (hover && hover != hit) {
        currentInputEvent_ = InputEvent::HoverExit;
        // The leave call goes out while the old control is still recorded, and before the new one
        // is entered.
        if (hoverAccepted_) hover->mouseLeave();
        context_->hoverControl = nullptr;
        if (hit) enterHover(hit, old, p);
        // A switch goes on to the hover move below, so the new control also gets the point it was entered at.
        hover = context_->hoverControl;
    } else if (!hover && hit) {
        // Coming from empty space, the control gets the enter call alone; its first hover call
        // comes with the next move.
        enterHover(hit, old, p);
        return;
    }
    if (hover && hover == hit) {
        currentInputEvent_ = InputEvent::HoverMove;
        const PointerEventScope pointer{pointerEventControl_, hover};
        if (hoverAccepted_) hover->mouseHover(p, lastModifiers_);
    }
}

void QV_ViewMan::handleMouseExited() {
    // During a tracked press the pointer may leave the view without ending the hover.
    if (!context_ || !context_->hoverControl || mouseDown_) return;
    currentInputEvent_ = InputEvent::HoverExit;
    InputEventScope scope{currentInputEvent_};
    if (hoverAccepted_) context_->hoverControl->mouseLeave();
    context_->hoverControl = nullptr;
    hoverAccepted_ = false;
}

bool QV_ViewMan::isInfoRecordUnderPointer(int index) {
    if (index < 0 || size_t(index) >= infoRecordPointerControl_.size()) return false;
    const QV_ViewControl* control = infoRecordPointerControl_[size_t(index)];
    // Compared, never reached through: the control may be gone.
    return control && (control == pointerEventControl_ || (context_ && control == context_->hoverControl) ||
                       (mouseDown_ && control == mouseControl_));
}

// --- Double clicks.

bool QV_ViewMan::wantsDoubleClick(vecT<float>* point, uint32_t modifiers) {
    if (modal_) return false;
    const vecT<float> p = convertPoint(*point);
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(p, false, nullptr) : nullptr;
    // Controls take double clicks unless they say otherwise; edit mode always does.
    if (hit && (hit->getEditFlags() & QV_ViewControl::kEditable) == 0) return hit->wantsDoubleClick(p, modifiers);
    // Empty space takes double clicks as well, since there is no control to decline them.
    return true;
}

void QV_ViewMan::handleDoubleClick(vecT<float>* point, uint32_t modifiers) {
    if (modal_) return;
    if (eventInProgress_) {
        QV_STD::printMessage("not taking handleDoubleClick Event");
        return;
    }
    eventInProgress_ = true;
    lastModifiers_ = modifiers;
    *point = convertPoint(*point);
    if (rootControl_) {
        if (QV_ViewControl* hit = rootControl_->getControlInPoint(*point, false, nullptr)) {
            const PointerEventScope pointer{pointerEventControl_, hit};
            const char* type = hit->getTypeName();
            // A control that is not being edited handles the double click itself. In edit mode the
            // double click starts a rename, except for labels and controls without a type name,
            // which still get the click.
            if ((hit->getEditFlags() & QV_ViewControl::kEditable) == 0) {
                hit->handleDoubleClick(*point, modifiers);
            } else if (type && *type && std::strcmp(type, "Label") != 0) {
                // The name is edited in place; the control knows the edit by its name buffer.
                char* name = const_cast<char*>(hit->getName());
                // Comes before the text input starts, because it copies the old name while the
                // buffer still holds it.
                setRenameTarget(hit, name);
                startTextInput(hit, 32, name, uint64_t(reinterpret_cast<uintptr_t>(name)));
            } else {
                hit->handleDoubleClick(*point, modifiers);
            }
        }
    }
    if (hasOpenUndoStep()) closeUndoStep();
    eventInProgress_ = false;
}

// --- Wheel.

void QV_ViewMan::handleMouseWheelVertical(vecT<float>* point, uint32_t modifiers, float delta) {
    handleMouseWheel(point, modifiers, 0.0f, delta, 0);
}

void QV_ViewMan::handleMouseWheel(vecT<float>* point, uint32_t modifiers, float dx, float dy, int32_t phase) {
    if (modal_ || eventInProgress_) return;
    eventInProgress_ = true;
    currentInputEvent_ = InputEvent::Wheel;
    InputEventScope scope{currentInputEvent_};
    lastModifiers_ = modifiers;
    *point = convertPoint(*point);
    lastMousePosition_ = *point;
    if (insideExclusion(*point)) {
        eventInProgress_ = false;
        return;
    }
    // Fractions are cut towards zero and not carried over: 0.7 becomes 0 and -1.8 becomes -1.
    const float stepX = std::trunc(dx);
    const float stepY = std::trunc(dy);
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(*point, false, nullptr) : nullptr;
    const PointerEventScope pointer{pointerEventControl_, hit};
    bool continued = false;
    if (wheelControl_) {
        // The control of a running wheel edit keeps the wheel while the pointer is inside its
        // rectangle, even if the hit test finds another control there.
        if (rectContains(wheelControl_->getRect(), *point)) {
            wheelControl_->mouseWheelRaw(*point, stepX, stepY, modifiers, phase);
            // The rest time starts anew only while the control still names a wheel target.
            if (wheelControl_->getWheelTarget()) wheelTimeStamp_ = editorClockNow();
            continued = true;
        } else {
            // Once the edit has ended, the same event can begin a new one on the control under the
            // pointer below.
            endWheelEdit();
        }
    }
    if (!continued && hit) {
        hit->mouseWheelBegin();
        hit->mouseWheelRaw(*point, stepX, stepY, modifiers, phase);
        // The target may be another control than the one hit. Without a target no edit is held, so
        // the next wheel event begins again with mouseWheelBegin.
        if (QV_ViewControl* target = hit->getWheelTarget()) setWheelControl(target);
    }
    // A step marked as a wheel step stays open across events, so that a series of wheel turns is
    // undone together; setMouseControl closes it later.
    if (hasOpenUndoStep() && !wheelUndoOpen_) closeUndoStep();
    eventInProgress_ = false;
}

// --- Drag and drop.

int QV_ViewMan::dragUpdated(QV_DragDrop::Session* session) {
    if (!session) return 0;
    // An archive receiver takes the whole drag, and the controls are not asked.
    if (archiveReceiver_) {
        session->setInfo(archiveReceiver_->dragUpdated(session));
        return session->getOperation();
    }
    // During a drag, mouseControl_ serves as the current drop target. The cast gives null if it is
    // empty or cannot receive drops.
    auto* current = dynamic_cast<QV_DragDrop::Receiver*>(mouseControl_);
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(session->getPosition(), false, nullptr) : nullptr;
    auto* under = dynamic_cast<QV_DragDrop::Receiver*>(hit);
    if (under && under == current) {
        session->setInfo(current->dragUpdated(session));
    } else if (under != current) {
        // The old target hears that the pointer left before the new one hears that it came.
        session->resetInfo();
        if (current) current->dragExited(session);
        // A control that cannot receive drops is not stored, so the next update finds no current
        // target.
        mouseControl_ = under ? hit : nullptr;
        if (under) {
            under->dragEntered(session);
            session->setInfo(under->dragUpdated(session));
        }
    } else {
        session->resetInfo();
    }
    return session->getOperation();
}

bool QV_ViewMan::performDrop(QV_DragDrop::Session* session) {
    if (!session) return false;
    if (archiveReceiver_) return archiveReceiver_->performDrop(session);
    // The target is looked up again at the drop position and not taken from the last update.
    QV_ViewControl* hit = rootControl_ ? rootControl_->getControlInPoint(session->getPosition(), false, nullptr) : nullptr;
    auto* under = dynamic_cast<QV_DragDrop::Receiver*>(hit);
    return under && under->performDrop(session);
}

int QV_ViewMan::dragExited(QV_DragDrop::Session* session) {
    if (archiveReceiver_) archiveReceiver_->dragExited(session);
    if (auto* current = dynamic_cast<QV_DragDrop::Receiver*>(mouseControl_)) {
        current->dragExited(session);
        // Forgetting the target makes a drag that comes back begin with dragEntered again.
        mouseControl_ = nullptr;
    }
    mouseDown_ = false;
    return session ? session->closeInfo() : 0;
}

void QV_ViewMan::dragSessionEnded(QV_DragDrop::Session* session, vecT<float>* point) {
    // Both are cleared before the move is passed on; otherwise handleMouseMoved would take it for
    // an interrupted press and send the control a mouseUp.
    mouseDown_ = false;
    mouseControl_ = nullptr;
    if (point) handleMouseMoved(point);
    if (!session) return;
    // The source's preset lists read their database again: a move may have taken presets away.
    QV_Clipboard::Initiator* initiator = session->getClipboard()->getInitiator();
    // A drag without an initiator has no source list to refresh, and an empty list name is passed
    // over as well.
    if (!initiator || !viewInterface_) return;
    if (const std::string name = initiator->getPresetListName(); !name.empty())
        viewInterface_->refreshPresetListsByModule(name);
}
