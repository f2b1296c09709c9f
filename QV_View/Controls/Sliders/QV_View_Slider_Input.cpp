// The slider's mouse, wheel and hover input: iterative steps, jumps, relative, fine and absolute drags, snapping,
// the return to zero and the context menu.
#include <cmath>

#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// Works on its own copy, so the clamping done by ParameterValueSet doesn't reach the caller's
// variable.
void QV_View_Slider::sendValue(float v) { ParameterValueSet(kValuePort, &v); }

bool QV_View_Slider::stepsIteratively() const {
    if (!stepped) return false;
    if (iterativeMode == kIterativeAll) return true;
    // The Buttons mode steps only ranges that round to a width of 1, that is, two values: 0 to 1
    // qualifies, 0 to 2 doesn't.
    return iterativeMode == kIterativeButtons && std::floor(max - min + 0.5f) == 1.0f;
}

// Makes a gesture start from the feedback that draw() shows as the value.
void QV_View_Slider::adoptFeedback() {
    if (!feedbackIsValue || !getParamInfo(kFeedbackPort)) return;
    sendValue(feedback);
}

bool QV_View_Slider::openContextMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    addLockAndLearnItems(0);
    addAssignToMenu(0);
    addSnapMenuItems(0);
    // When the modulation client supplies a menu model, that is run; otherwise the menu begun
    // above is shown.
    if (std::optional<QV_Menu::Menu> routings = MC_createMenu(getParamInfo(kValuePort)))
        return controlHost().runMenuModel(&*routings);
    return controlHost().showMenu(0) != 0;
}

bool QV_View_Slider::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (MC_startMatrixDrag(point, (modifiers & QV_Keys::kShift) != 0)) return true;
    // Loaded before the context menu branch, which lists the points, and before any drag that
    // snaps to them.
    loadSnapPoints();
    snapMode = !vertical && (modifiers & QV_Keys::kCommand) != 0;
    if ((modifiers & QV_Keys::kControl) != 0 && getParamInfo(kValuePort)) return openContextMenu(point);
    if (stepsIteratively()) {
        adoptFeedback();
        // Rounds to the nearest whole value and adds one: 2 gives floor(3.5) = 3. Going past the
        // maximum wraps to the minimum, so in 0 to 3 a click on 3 gives 0.
        float next = std::floor(value + 1.5f);
        if (next > max) next = min;
        sendValue(next);
        return false;
    }
    if ((modifiers & QV_Keys::kOption) != 0) {
        sendValue(quantizeValue(kValuePort, 1, defaultValue));
        return false;
    }
    adoptFeedback();
    relativeDrag = false;
    // A stepped slider leaves `fine` as it was, which does no harm because mouseDrag tests `jump`
    // first.
    if (stepped) {
        jump = true;
    } else {
        jump = false;
        fine = (modifiers & QV_Keys::kShift) != 0;
        const bool onHandle = hitHandle(point);
        // Vertical sliders start relative wherever they are clicked. Horizontal ones do so on the
        // handle, if enabled and not snapping, or with Shift; elsewhere a range above 3 jumps in
        // whole numbers and a narrower one follows the pointer.
        if (vertical) {
            relativeDrag = true;
        } else if ((onHandle && enableRelative && !snapMode) || fine) {
            relativeDrag = true;
        } else if (max - min > 3.0f) {
            QV_STD::printMessage("click ain't in handle, we set a straight value");
            jump = true;
        }
    }
    // An absolute start applies the clicked position at once; a relative one only notes value and
    // pointer, so the click itself moves nothing.
    if (!relativeDrag || stepped || jump) {
        mouseDrag(point, modifiers);
    } else {
        dragStartValue = value;
        dragAnchor = point;
    }
    sendParameterValue(kValuePort, &value);
    return true;
}

void QV_View_Slider::relativeMove(vecT<float> point, float scale) {
    // Up and right count as positive. At a scale of 0.01, 30 pixels up from 0.4 give 0.7.
    const float d = vertical ? dragAnchor.y - point.y : point.x - dragAnchor.x;
    const float unclamped = dragStartValue + scale * d;
    float v = unclamped < min ? min : (unclamped > max ? max : unclamped);
    sendValue(v);
    // Without the new anchor, a hidden pointer that overshot an end would have to travel all the
    // way back before the value moved again.
    if (v != unclamped && controlHost().getEffectiveMouseHideMode(1) != 0) {
        dragAnchor = point;
        dragStartValue = value;
    }
}

bool QV_View_Slider::mouseDrag(vecT<float> point, uint32_t) {
    if (MC_adjustMatrixParameter(point)) return true;
    if (stepsIteratively()) return true;
    const bool snapping = !stepped && snapMode && getParamInfo(kSnappingPort);
    if (jump) {
        float v = std::floor(pointToValue(point) + 0.5f);
        if (snapping) v = snapValue(v);
        sendValue(v);
        return true;
    }
    if (fine) {
        relativeMove(point, 0.01f);
        return true;
    }
    // With more than 100 pixels per unit the value follows the pointer in hundredths, 0.537
    // becoming 0.54. This test precedes the relative one, so it also takes over drags that began
    // as relative.
    if ((vertical ? bounds_.h : bounds_.w) > 100.0f * (max - min)) {
        sendValue(std::floor(pointToValue(point) * 100.0f + 0.5f) * 0.01f);
        return true;
    }
    if (relativeDrag && !stepped) {
        relativeMove(point, dragScale());
        return true;
    }
    const QV_Rect inner{bounds_.x + 1.0f, bounds_.y + 1.0f, bounds_.w - 2.0f, bounds_.h - 2.0f};
    const float hl = handleLength;
    const float range = max - min;
    // Uses the cached handle length within the bounds less one pixel a side. For an inner width of
    // 100 and a handle of 20, a pointer 50 in gives (50 - 10) / 80 = 0.5.
    float t = vertical ? 1.0f - (point.y - (inner.y + std::floor(hl * 0.5f))) / (inner.h - hl)
                       : (point.x - (inner.x + std::floor(hl * 0.5f))) / (inner.w - hl);
    // A handle as long as the inner area divides by zero; the result is then taken as position 0.
    if (!std::isfinite(t)) t = 0.0f;
    if (stepped && range != 0.0f) t = std::floor(t * range + 0.5f) / range;
    float v = upsideDown ? max - t * range : min + t * range;
    if (snapping) v = snapValue(v);
    if (v != value) sendValue(v);
    return true;
}

void QV_View_Slider::mouseUp(vecT<float>, uint32_t) {
    if (MC_endMatrixDrag()) return;
    if (wantRTZ) sendValue(defaultValue);
}

void QV_View_Slider::doubleClick(vecT<float> point, uint32_t modifiers) {
    if (MC_resetMatrixParameter(point)) return;
    // The second click of a pair counts as another step, so quick clicking loses none.
    if (stepsIteratively()) {
        mouseDown(point, modifiers);
        return;
    }
    if (!getParamInfo(kValuePort)) return;
    // Recorded before the reset, while the old value is still there to return to.
    pushParameterUndo(kValuePort);
    sendValue(defaultValue);
}

bool QV_View_Slider::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    if (MC_wheelMatrixParameter(point, int(dy), (modifiers & QV_Keys::kShift) != 0)) return true;
    if (wantRTZ || mouseActive_) return true;
    // One undo step serves a run of wheel events: while it is open, no further one is added.
    if (QV_ParameterInfo* parameter = getParamInfo(kValuePort))
        if (!controlHost().undoSteps().isWheelUndoOpen()) {
            addParameterUndo("Change Parameter", parameter);
            controlHost().undoSteps().setWheelUndoOpen(true);
        }
    // Shift is read at phase 0 only, so changing it mid-scroll has no effect. Unnamed ranges no
    // wider than 1 are fine regardless, as a whole step would cross them at once.
    if (phase == 0) fine = (modifiers & QV_Keys::kShift) != 0;
    if (max - min <= 1.0f && valueNames.empty()) fine = true;
    float direction;
    if (controlHost().useTwoDimensionalWheeling()) {
        direction = vertical ? dy : -dx;
    } else {
        // Mostly sideways movement, more than twice the vertical, is swallowed. Below, vertical
        // sliders and inverted horizontal ones take dy as it is; other horizontal ones negate it.
        if (std::fabs(dx) > 2.0f * std::fabs(dy)) return true;
        direction = vertical || controlHost().isScrollHorizontalInverted() ? dy : -dy;
    }
    if (direction == 0.0f) return true;
    const float step = fine ? 0.01f : 1.0f;
    // Only the direction counts, not the distance: each event moves by 1, or by 0.01 when fine.
    float delta = direction < 0.0f ? -step : step;
    if (upsideDown) delta = -delta;
    dragStartValue = value + delta;
    dragStartValue = dragStartValue < min ? min : (dragStartValue > max ? max : dragStartValue);
    // The target is already clamped, so scrolling on at an end sends nothing.
    if (dragStartValue != value) sendValue(dragStartValue);
    return true;
}

bool QV_View_Slider::mouseEnter(vecT<float>, uint32_t) {
    const QV_ParameterInfo* parameter = getParamInfo(kValuePort);
    if (parameter && (parameter->flags & QV_ParamFlag::k_hidden) != 0) return false;
    if (stepped) {
        postStepInfo();
    } else {
        // Quantises a copy for the hint, leaving `value` untouched.
        float shown = quantizeValue(kValuePort, 0, value);
        showValueHint(kValuePort, &shown);
    }
    return true;
}
