// Mouse and wheel input of controls: edit-mode moves and resizes, and outside edit mode the host gestures and
// undo steps that bracket a user's change of a value, around the concrete control's own hooks.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"

namespace {

// The edges a resize handle moves (handles 0 top-left clockwise to 7 left-middle): 1 move, 2 left, 4 top,
// 8 right, 16 bottom.
constexpr uint32_t kResizeCodeOfHandle[8] = {6, 4, 12, 8, 24, 16, 18, 2};
// These bits name the edges in the table above, and a corner is the sum of two: 6 is left plus
// top, 24 is right plus bottom. While a drag runs they sit in the low part of editMode_, where
// handleMouseDrag tests each edge on its own, so one corner drag makes two separate resizes.
constexpr uint32_t kDragMove = 1, kDragLeft = 2, kDragTop = 4, kDragRight = 8, kDragBottom = 16;

// Ports of these styles get their undo step when the mouse goes down; for other styles
// handleMouseDown pushes no parameter step.
bool takesParameterUndoOnClick(int32_t style) {
    return style == QV_ParamStyle::k_integer || style == QV_ParamStyle::k_float || style == QV_ParamStyle::k_xy ||
           style == QV_ParamStyle::k_binary || style == QV_ParamStyle::k_target;
}

}  // namespace

void QV_ViewControl::beginParameterGesture(const QV_ParameterInfo& parameter, bool begin) {
    if (QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr)
        engine->gesture(parameter.ParamID, begin);
}

// Tests the same flag as the begin calls in handleMouseDown and serves both mouse up and a refused
// mouse down. Wheel gestures ignore the flag, so mouseWheelEnd has its own loop.
void QV_ViewControl::endAutomatableGestures() {
    for (int i = 0; i < numPorts_; ++i)
        if (const QV_ParameterInfo* parameter = ports_[size_t(i)].parameter)
            if ((parameter->flags & QV_ParamFlag::k_automatable) != 0) beginParameterGesture(*parameter, false);
}

bool QV_ViewControl::handleMouseDown(vecT<float> point, uint32_t modifiers) {
    mouseDownPoint_ = point;
    mouseDownModifiers_ = modifiers;
    // Ends a number or name being typed: the next key starts a fresh entry.
    clearTypedEntry();

    if ((editMode_ & kEditable) != 0) {
        // Clears the drag bits an earlier drag may have left, since the code for the new drag is
        // OR-ed in below.
        editMode_ &= ~0xFFFFu;
        if ((modifiers & QV_Keys::kControl) != 0) {
            performEditMenu(point, true);
            return false;
        }
        if ((editMode_ & kEditClickThru) != 0) {
            QV_STD::printMessage(
                "Achtung! QV_EditMode_ClickThru should not be sued by any Control. See comments in QV_ViewTools.h!");
            mouseDown(point, modifiers);
        }
        showBoundsInfo();
        // A locked control still reports its bounds, but returns before an undo step or a drag
        // code exists.
        if ((editMode_ & kEditLocked) != 0) return false;
        // Drags are measured from these bounds, not from the last event, so rounding by the snap
        // does not add up.
        dragStartBounds_ = bounds_;
        // The undo step belongs to the control that handleMouseDrag will change: the host's
        // selection, or this control when there is none.
        QV_ViewControl* first = host_ ? host_->getSelection() : nullptr;
        if (!first) first = this;
        if ((editMode_ & kEditNoResize) == 0 && host_ && host_->showsHandles()) {
            const int handle = bounds_.hitHandle(point);
            if (handle >= 0) {
                first->pushEditUndo("resize", 0, false, false);
                editMode_ |= kResizeCodeOfHandle[handle];
                return true;
            }
        }
        first->pushEditUndo("move", 1, false, false);
        editMode_ |= kDragMove;
        return true;
    }

    // Set before the ports are walked, because mouseWheelBegin reads it and opens no gestures of
    // its own during a press.
    mouseActive_ = true;
    for (int i = 0; i < numPorts_; ++i) {
        const QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!parameter) continue;
        if ((parameter->flags & QV_ParamFlag::k_automatable) != 0) beginParameterGesture(*parameter, true);
        // A port with this flag gets an undo step for the control's state instead of one for its
        // single value, and the walk over the ports ends with it.
        if ((parameter->flags & 0x40000000u) != 0) {
            if (host_) host_->undoSteps().addUndoObject(new QV_ViewControl_StateUndo(host_, "preset", this));
            break;
        }
        if ((parameter->flags & QV_ParamFlag::k_noUndoOrHint) == 0 && takesParameterUndoOnClick(parameter->style))
            pushParameterUndo(i);
    }
    // A refused press gets no mouse up here, so the undo step and gestures opened above are closed
    // at once. A disabled control skips its hook yet returns true, leaving that work to
    // handleMouseUp.
    if (enabled_ && !mouseDown(point, modifiers)) {
        if (host_) host_->undoSteps().closeUndoStep();
        endAutomatableGestures();
        mouseActive_ = false;
        return false;
    }
    return true;
}

bool QV_ViewControl::handleMouseDrag(vecT<float> point, uint32_t modifiers) {
    if ((editMode_ & kEditable) == 0) return enabled_ && mouseDrag(point, modifiers);

    const float dx = point.x - mouseDownPoint_.x;
    const float dy = point.y - mouseDownPoint_.y;
    QV_ViewControl* target = host_ ? host_->getSelection() : nullptr;
    if (!target) target = this;
    const QV_Rect& start = dragStartBounds_;
    // Each edge's dragged point, snapped by the editor.
    auto snapped = [this](float x, float y) {
        // The host returns an offset, not a position: for x = 13 an offset of -3 gives 10. Without
        // a host the point stays as it is.
        const vecT<float> offset = host_ ? host_->snapPoint({x, y}) : vecT<float>{0.0f, 0.0f};
        return vecT<float>{x + offset.x, y + offset.y};
    };
    const uint32_t code = editMode_ & kEditDragMask;
    if ((code & kDragMove) != 0) {
        const vecT<float> p = snapped(start.x + dx, start.y + dy);
        // Only the distance still missing is passed on: with a start x of 100, dx 25 and no snap
        // the goal is 125, and if bounds_.x is already 120 the move is 5.
        target->moveBy(false, true, p.x - bounds_.x, p.y - bounds_.y);
    }
    if ((code & kDragLeft) != 0) {
        const vecT<float> p = snapped(start.x + dx, start.y + dy);
        // Growth counts as positive on all four sides, so left and top subtract the new edge from
        // the old: from 100 to 90 gives 10. Right and bottom subtract the other way round.
        target->resizeBy(true, bounds_.x - p.x, 0.0f, 0.0f, 0.0f);
    }
    if ((code & kDragTop) != 0) {
        const vecT<float> p = snapped(start.x + dx, start.y + dy);
        target->resizeBy(true, 0.0f, bounds_.y - p.y, 0.0f, 0.0f);
    }
    if ((code & kDragRight) != 0) {
        const vecT<float> p = snapped(start.x + start.w + dx, start.y + start.h + dy);
        target->resizeBy(true, 0.0f, 0.0f, p.x - (bounds_.x + bounds_.w), 0.0f);
    }
    if ((code & kDragBottom) != 0) {
        const vecT<float> p = snapped(start.x + start.w + dx, start.y + start.h + dy);
        target->resizeBy(true, 0.0f, 0.0f, 0.0f, p.y - (bounds_.y + bounds_.h));
    }
    postBoundsInfo();
    return true;
}

void QV_ViewControl::handleMouseUp(vecT<float> point, uint32_t modifiers) {
    if ((editMode_ & kEditable) != 0) {
        editMode_ &= ~kEditDragMask;
        return;
    }
    // The control's hook runs first, so a last change of the value still falls inside the gesture
    // and the undo step closed after it.
    if (enabled_) mouseUp(point, modifiers);
    endAutomatableGestures();
    mouseActive_ = false;
    if (host_) host_->undoSteps().closeUndoStep();
}

void QV_ViewControl::handleDoubleClick(vecT<float> point, uint32_t modifiers) {
    inDoubleClick_ = true;
    if (enabled_) doubleClick(point, modifiers);
    inDoubleClick_ = false;
}

void QV_ViewControl::showBoundsInfo() {
    if ((editMode_ & kEditable) != 0) postBoundsInfo();
}

void QV_ViewControl::postBoundsInfo() {
    // Record 1 carries the bounds; typed entries use record 0, so the two do not overwrite each
    // other.
    QV_InfoDisplayRecord* record = host_ ? host_->getInfoDisplayRecord(1) : nullptr;
    if (!record) return;
    char text[500];
    QV_STD::snprintf(text, sizeof text, "x/y %.0f/%.0f w/h %.0fx%.0f", double(bounds_.x), double(bounds_.y),
                     double(bounds_.w), double(bounds_.h));
    record->source = this;
    record->setLabel("Bounds");
    record->setValueText(text);
    host_->postInfoDisplayRecord(1, true);
}

void QV_ViewControl::mouseWheelBegin() {
    wheelActive_ = true;
    // During a press handleMouseDown has already opened gestures and undo steps, so the wheel adds
    // none.
    if (mouseActive_ || !takesWheel_) return;
    for (int i = 0; i < numPorts_; ++i) {
        QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!parameter) continue;
        beginParameterGesture(*parameter, true);
        const int32_t style = parameter->style;
        if ((parameter->flags & QV_ParamFlag::k_noUndoOrHint) == 0 && style >= 0 && style <= 5 &&
            style != QV_ParamStyle::k_meter)
            addParameterUndo("Wheel Parameter", parameter);
    }
}

// Without a preceding mouseWheelBegin this sends nothing, as wheelActive_ is still false.
void QV_ViewControl::mouseWheelEnd() {
    if (wheelActive_ && takesWheel_) {
        for (int i = 0; i < numPorts_; ++i)
            if (const QV_ParameterInfo* parameter = ports_[size_t(i)].parameter) beginParameterGesture(*parameter, false);
        if (host_) host_->undoSteps().closeUndoStep();
    }
    wheelActive_ = false;
}
