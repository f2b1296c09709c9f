// The step editor's direct editing: freehand and gesture drawing, dot dragging, selection painting, the
// Command-drag transformations, the wheel, hovering and the keys.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Turns mouse, wheel and key input into changes of the step values and the selection. A press
// copies the steps into backupValues and picks a dragMode; each drag runs the routine for that
// mode, clamps the result, puts unselected steps back from the backup and sends the steps. A
// release runs one last drag before it resets the mode. The dot and modifier drags compute from
// the backup and not from their own last result, so moving the pointer back takes the change back.
// That holds only while the backup is a snapshot from before the edit, which is why the wheel
// takes a fresh one.
void QV_View_GenericStep::restoreUnselected() {
    for (int i = 0; i < kMaxSteps; ++i)
        if (!selected[i]) stepValues[i] = backupValues[i];
}

void QV_View_GenericStep::clampAll() {
    for (float& v : stepValues) v = std::clamp(v, -1.0f, 1.0f);
}

// Order matters here: the snapshot and the hit test come before any early return, since the
// context menu reads pressNearDot and the modifier drags read backupValues, lastStep and
// lastValue. Returns false, leaving the event unhandled, when waveMode is 0 or no steps are bound.
bool QV_View_GenericStep::mouseDown(vecT<float> point, uint32_t modifiers) {
    mouseFlags = int(modifiers);
    if (waveMode == 0 || !stepsBound()) return false;
    std::copy(std::begin(stepValues), std::end(stepValues), backupValues);
    grabbedStep = -1;
    mousePoint = point;
    if (stepMode == 1) mousePoint.x += stepWidth / 2.0f;
    const Hit hit = hitTest(mousePoint.x, mousePoint.y, false);
    lastStep = pressStep = hit.step;
    lastValue = hit.value;
    pressNearDot = hit.nearDot;
    if (modifiers & QV_Keys::kControl) return performContextMenu(point, modifiers);
    hoverStep = hit.step;
    if (modifiers & (QV_Keys::kOption | QV_Keys::kCommand)) {
        // Option wins when both keys are down. It leaves kDragNone, so mouseDrag neither edits nor
        // sends anything; Command alone starts a modifier drag.
        dragMode = (modifiers & QV_Keys::kOption) ? kDragNone : kDragModifier;
        return true;
    }
    dragMode = drawMode == kFreehand ? kDragFreehand : kDragGesture;
    const bool inSteps = hit.step < numSteps && hit.step < kMaxSteps;
    // Shift paints the selection, except on a dot in freehand mode, where the press has to fall
    // through so that dragDot can use Shift for fine movement.
    if ((modifiers & QV_Keys::kShift) && !(drawMode == kFreehand && hit.nearDot)) {
        dragMode = kDragSelectOn;
        if (!selectionActive) {
            // Flags left from an earlier selection are still in the array while selectionActive is
            // false, so they are wiped before a new selection starts.
            std::fill(std::begin(selected), std::end(selected), 0);
            if (inSteps) selected[hit.step] = 1;
            selectionActive = true;
        } else if (inSteps && selected[hit.step]) {
            // A Shift press on a selected step makes the whole drag remove steps instead of adding
            // them.
            selected[hit.step] = 0;
            dragMode = kDragSelectOff;
        }
        redraw();
        return true;
    }
    if (stepMode == 2 && hit.nearDot && inSteps) {
        grabbedStep = hoverStep = hit.step;
        hoverNearDot = true;
        if (selectionActive && !selected[hit.step]) selectionActive = false;
        if (drawMode == kFreehand) dragMode = kDragDot;
        // Takes the dot's own value instead of the pointer's, so the write further down finds no
        // difference and a plain click on a dot doesn't move it.
        lastValue = stepValues[hit.step];
    }
    // A press outside the selection edits nothing yet. It only marks the selection for removal,
    // which mouseUp carries out if the pointer is still on the pressed step.
    if (selectionActive && (!inSteps || !selected[hit.step])) {
        pendingDeselect = true;
        redraw();
        return true;
    }
    if (inSteps) {
        const float v = std::clamp(lastValue, -1.0f, 1.0f);
        if (v != stepValues[hit.step]) {
            stepValues[hit.step] = v;
            sendSteps();
        }
        // The gesture shapes start from this value.
        pressValue = v;
    } else {
        pressValue = lastValue;
    }
    redraw();
    return true;
}

// Also called by mouseUp, so that the release position counts as the final drag.
bool QV_View_GenericStep::mouseDrag(vecT<float> point, uint32_t modifiers) {
    if (pendingDeselect && hitTest(point.x, point.y, false).step != pressStep) pendingDeselect = false;
    const bool selectionAtStart = selectionActive;
    switch (dragMode) {
        case kDragFreehand: freehand(point); break;
        case kDragGesture: gesture(point); break;
        case kDragModifier: modifierDrag(point); break;
        case kDragSelectOn:
        case kDragSelectOff: paintSelection(point); break;
        case kDragDot: dragDot(point, modifiers); break;
        default: break;
    }
    // The drag routines may overshoot, as scaling does, so the range -1 to 1 is enforced here,
    // before anything is sent.
    clampAll();
    // Lets the routines write to any step without checking the selection; whatever lies outside it
    // is put back before sending.
    if (selectionAtStart && selectionActive) restoreUnselected();
    if (dragMode != kDragNone) sendSteps();
    redraw();
    return true;
}

void QV_View_GenericStep::mouseUp(vecT<float> point, uint32_t modifiers) {
    // With selectionActive set and no step selected, restoreUnselected would put every step back
    // and each later edit would be lost, so erasing the last flag ends the selection.
    if (dragMode == kDragSelectOff)
        selectionActive = std::any_of(std::begin(selected), std::end(selected), [](int s) { return s != 0; });
    mouseDrag(point, modifiers);
    if (pendingDeselect && hitTest(point.x, point.y, false).step == pressStep) selectionActive = false;
    pendingDeselect = false;
    dragMode = kDragFreehand;
    redraw();
}

// Fills in the steps the pointer jumped over between two events. Going from step 2 at 0 to step 5
// at 0.6 writes 0, 0.2, 0.4 and 0.6. lastStep and lastValue then move on, so the next event
// continues from here.
void QV_View_GenericStep::freehand(vecT<float> point) {
    mousePoint = point;
    if (stepMode == 1) mousePoint.x += stepWidth / 2.0f;
    const Hit hit = hitTest(mousePoint.x, mousePoint.y, false);
    const int c = hit.step;
    const float v = snapValue(hit.value);
    hoverStep = c;
    const int limit = std::min(numSteps, kMaxSteps);
    if (c == lastStep) {
        if (c < limit) stepValues[c] = v;
    } else {
        // The line runs from the lower step; each value continues from the one written before it.
        const int from = std::min(c, lastStep), to = std::max(c, lastStep);
        const float fromValue = c < lastStep ? v : lastValue;
        const float toValue = c < lastStep ? lastValue : v;
        float current = fromValue;
        for (int i = from; i <= to; ++i) {
            // Dividing by the steps still to go makes the last one land on toValue, whatever hard
            // snapping did to the values before it: at i == to the divisor is 1.
            const float target = i == from ? fromValue : current + (toValue - current) / float(to - i + 1);
            current = gridSnap == 2 ? snapValue(target) : std::clamp(target, -1.0f, 1.0f);
            // Steps past the limit are not written, but current still advances, so the slope stays
            // right for the steps that are.
            if (i < limit) stepValues[i] = current;
        }
    }
    lastStep = c;
    lastValue = v;
}

// Redraws the whole stretch between the pressed step and the pointer on each event, as a line, a
// half sine or a level, instead of following the pointer's path.
void QV_View_GenericStep::gesture(vecT<float> point) {
    const Hit hit = hitTest(point.x, point.y, true);
    const int c = std::clamp(hit.step, 0, std::max(std::min(numSteps, kMaxSteps) - 1, 0));
    float target;
    if (c == grabbedStep) {
        target = stepValues[c];
        hoverNearDot = true;
    } else if (hit.nearDot) {
        // Near a dot, the target is the value that step had at the press, so a gesture can end
        // exactly on an existing dot.
        target = backupValues[std::min(hit.step, kMaxSteps - 1)];
        hoverNearDot = true;
    } else {
        target = snapValue(hit.value);
        hoverNearDot = false;
    }
    editFirst = std::min(c, pressStep);
    editLast = std::max(c, pressStep);
    hoverStep = lastStep = c;
    // When the pointer moves back towards the press, the steps it no longer covers return to their
    // old values.
    for (int i = 0; i < kMaxSteps; ++i)
        if (i < editFirst || i > editLast) stepValues[i] = backupValues[i];
    if (editFirst == editLast) {
        stepValues[c] = target;
        // While the pointer is still on the pressed step, vertical movement sets the starting
        // value of the shape. A grabbed dot keeps its own value as the start.
        if (grabbedStep == -1) pressValue = target;
        return;
    }
    lastValue = target;
    const int span = editLast - editFirst;
    for (int j = 0; j <= span; ++j) {
        // Counts from the press towards the pointer in either direction, so t is 0 at the press
        // and 1 at the pointer also when dragging left.
        const int i = c >= pressStep ? pressStep + j : pressStep - j;
        const float t = float(j) / float(span);
        float v = target;
        if (drawMode == kLine) v = pressValue + (target - pressValue) * t;
        // Eases in and out: t 0.25 gives about 0.146 of the way, t 0.5 exactly half.
        if (drawMode == kHalfsine)
            v = pressValue + (target - pressValue) * (0.5f - float(std::cos(kPi * double(t))) / 2.0f);
        stepValues[i] = v;
    }
    // Writes the end point directly, so rounding in the shape formula can't leave it slightly off
    // target.
    stepValues[c] = target;
}

// Neither lastStep, lastValue nor mousePoint is moved here, so every event measures from the
// press. e is the value at the press and f the one under the pointer.
void QV_View_GenericStep::modifierDrag(vecT<float> point) {
    const Hit hit = hitTest(point.x, point.y, false);
    const int limit = std::max(std::min(numSteps, kMaxSteps), 1);
    const int c = std::clamp(hit.step, 0, limit - 1);
    const float f = hit.value;
    const float e = lastValue;
    editFirst = std::min(c, lastStep);
    editLast = std::min(std::max(c, lastStep), kMaxSteps - 1);
    hoverStep = c;
    for (int i = 0; i < kMaxSteps; ++i)
        if (i < editFirst || i > editLast) stepValues[i] = backupValues[i];
    switch (modifierDrawMode) {
        case kScale:
            // A press at 0.2 dragged to 0.7 multiplies by 1.5. This covers all steps, not just the
            // dragged stretch.
            for (int i = 0; i < limit; ++i) stepValues[i] = backupValues[i] * (1.0f + f - e);
            break;
        case kShift: {
            prepareWorkbench();
            // The longer direction of travel since the press decides between moving the pattern
            // sideways and moving its values up or down.
            const bool horizontal = std::fabs(point.x - mousePoint.x) > std::fabs(point.y - mousePoint.y);
            shiftWorkbench(c, f - e, horizontal);
            commitWorkbench();
            break;
        }
        case kWarp:
            prepareWorkbench();
            warpWorkbench(c, e, f);
            commitWorkbench();
            break;
        case kFine:
            // The pointer's travel counts as hundredths: 0.5 with a travel of 1.2 becomes
            // trunc(51.2) / 100 = 0.51. Truncation also drops finer digits of the old value,
            // towards zero.
            for (int i = 0; i < limit; ++i)
                stepValues[i] = std::trunc(backupValues[i] * 100.0f + (f - e)) / 100.0f;
            break;
        case kMirror:
            // Reverses the order within the stretch and flips each value around e / 2: with e at
            // 0.2, an old 0.5 becomes -0.3. Reading from the backup keeps the two halves from
            // overwriting each other.
            for (int i = 0; editFirst + i <= editLast; ++i) stepValues[editFirst + i] = e - backupValues[editLast - i];
            break;
        default:
            for (int i = editFirst; i <= editLast; ++i) stepValues[i] = 0.0f;
            break;
    }
}

void QV_View_GenericStep::shiftWorkbench(int c, float delta, bool horizontal) {
    const int n = workbenchCount;
    if (n <= 0) return;
    int k = (lastStep - c) % n;
    // The remainder takes the sign of lastStep - c, so it is made positive for indexing. Dragging
    // from step 3 to 5 with n 8 gives -2, then 6, and the value from place 0 lands at place 2.
    if (k < 0) k += n;
    for (int i = 0; i < n; ++i) {
        float v = horizontal ? workbenchSource[(i + k) % n] : workbenchSource[i] + delta;
        // Values that pass one end come in at the other.
        if (v < -1.0f) v += 2.0f * std::ceil((-1.0f - v) / 2.0f);
        // 1.3 comes in as -0.7, while exactly 1 stays where it is.
        if (v > 1.0f) v -= 2.0f * std::ceil((v - 1.0f) / 2.0f);
        workbench[i] = v;
    }
}

// Bends position and value with two power curves, chosen so that what was under the press moves to
// the pointer. The clamps to 0.0001 and 0.9999 keep the logarithms finite and the divisors away
// from zero.
void QV_View_GenericStep::warpWorkbench(int c, float e, float f) {
    const int n = workbenchCount;
    const float M = float(std::max(numSteps, 1));
    const double p0 = std::clamp(double(lastStep) / M, 0.0001, 0.9999);
    const double p1 = std::clamp(double(c) / M, 0.0001, 0.9999);
    // Solves p1 ^ exponent = p0. From step 4 to step 2 of 8 that is 0.5, so the place at 0.25
    // reads the source at 0.5.
    const double timeExponent = std::log(p0) / std::log(p1);
    QV_STD::printMessage("warpPhase %f - %d sampels", timeExponent, n);
    const double v0 = std::clamp((double(e) + 1.0) / 2.0, 0.0001, 0.9999);
    const double v1 = std::clamp((double(f) + 1.0) / 2.0, 0.0001, 0.9999);
    const double valueExponent = std::log(v1) / std::log(v0);
    for (int i = 0; i < n; ++i) {
        double u = n > 1 ? std::pow(double(i) / double(n - 1), timeExponent) * double(n - 1) : 0.0;
        u = std::clamp(u, 0.0, double(std::max(n - 1, 0)));
        const int a = int(u);
        const int b = std::min(a + 1, n - 1);
        const double s = workbenchSource[a] + (workbenchSource[b] - workbenchSource[a]) * (u - double(a));
        // A negative base with a fractional exponent would give NaN.
        const double base = std::max((s + 1.0) / 2.0, 0.0);
        workbench[i] = float(2.0 * std::pow(base, valueExponent) - 1.0);
    }
}

void QV_View_GenericStep::paintSelection(vecT<float> point) {
    const int c = hitTest(point.x, point.y, false).step;
    editFirst = std::min(c, lastStep);
    editLast = std::max(c, lastStep);
    // Covers everything from the press to the pointer, so steps skipped between two events are
    // painted too. Flags are not taken back when the pointer returns.
    for (int i = editFirst; i <= editLast && i < kMaxSteps; ++i) selected[i] = dragMode == kDragSelectOn ? 1 : 0;
    hoverStep = c;
}

void QV_View_GenericStep::dragDot(vecT<float> point, uint32_t modifiers) {
    if (grabbedStep < 0 || grabbedStep >= kMaxSteps) return;
    if ((modifiers & QV_Keys::kShift) != (uint32_t(mouseFlags) & QV_Keys::kShift)) {
        std::copy(std::begin(stepValues), std::end(stepValues), backupValues);
        mouseFlags = int(modifiers);
    }
    const bool fine = (modifiers & QV_Keys::kShift) != 0;
    // Value change per unit of pointer travel: 50 units make 0.5 in an area up to 200 high, 0.25
    // up to 400, and 0.005 with Shift.
    const float sensitivity = fine ? 0.0001f : area.h <= 200.0f ? 0.01f : area.h <= 400.0f ? 0.005f : 0.0025f;
    float value = backupValues[grabbedStep] + (mousePoint.y - point.y) * sensitivity;
    if (!fine) value = snapValue(value);
    value = std::clamp(value, -1.0f, 1.0f);
    stepValues[grabbedStep] = value;
    if (selectionActive) {
        const float change = value - backupValues[grabbedStep];
        // The other selected steps move by the same amount and are clamped one by one. They start
        // from the backup, so a step that hit the limit regains its distance when the dot comes
        // back.
        for (int i = 0; i < std::min(numSteps, kMaxSteps); ++i)
            if (i != grabbedStep && selected[i]) stepValues[i] = std::clamp(backupValues[i] + change, -1.0f, 1.0f);
    }
    lastValue = value;
}

bool QV_View_GenericStep::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)dx;
    (void)phase;
    if (waveMode == 0 || !stepsBound()) return false;
    const int step = hitTest(point.x, point.y, false).step;
    const bool fine = (modifiers & QV_Keys::kShift) != 0;
    const bool level = gridSnap == 2 && !fine;
    // Both forms round to 0.0001: a dy of 1.5 gives 0.015, or 0.0002 with Shift.
    float change = fine ? std::floor(dy + 0.5f) / 10000.0f : std::floor(dy * 100.0f + 0.5f) / 10000.0f;
    if (level) change = (dy > 0.0f ? 1.0f : -1.0f) / float(std::max(gridLines, 1));
    if (selectionActive && step < kMaxSteps && selected[step]) {
        // Without this fresh copy, restoreUnselected would bring back the unselected values of an
        // earlier edit.
        std::copy(std::begin(stepValues), std::end(stepValues), backupValues);
        for (float& v : stepValues) v = level ? snapValue(v + change) : v + change;
        clampAll();
        restoreUnselected();
    } else if (step < std::min(numSteps, kMaxSteps)) {
        stepValues[step] = std::clamp(stepValues[step] + change, -1.0f, 1.0f);
    }
    lastStep = step;
    sendSteps();
    showStepValue(std::min(step, kMaxSteps - 1));
    redraw();
    return true;
}

void QV_View_GenericStep::mouseHover(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (!drawn) return;
    const Hit hit = hitTest(point.x, point.y, false);
    const bool nearChanged = hit.nearDot != hoverNearDot;
    hoverNearDot = hit.nearDot;
    const int step = std::clamp(hit.step, 0, std::max(std::min(numSteps, kMaxSteps) - 1, 0));
    if (stepsBound()) showStepValue(step);
    // Redraws only when the highlighted step or dot changes, not on every pointer movement.
    if (nearChanged || step != hoverStep) {
        hoverStep = step;
        redraw();
    }
}

bool QV_View_GenericStep::mouseEnter(vecT<float> point, uint32_t modifiers) {
    mouseHover(point, modifiers);
    return true;
}

void QV_View_GenericStep::mouseLeave() {
    if (!drawn || hoverStep == -1) return;
    hoverNearDot = false;
    hoverStep = -1;
    redraw();
}

bool QV_View_GenericStep::handleKeyEvent(int character, uint32_t modifiers) {
    const bool command = (modifiers & QV_Keys::kCommand) != 0;
    switch (character) {
        // The numbers passed to valueOperation in this switch are the kStepCmd codes from the
        // operations file (10 Randomize, 14 Reset, 15 Reverse, 16 Invert). That enum is not
        // visible here, so renumbering it means changing these too.
        case 8: valueOperation(14); return true;
        case 27: clearSelection(); return true;
        case '?': valueOperation(10); return true;
        case 'r': valueOperation(15); return true;
        case 'i':
            if (command)
                invertSelection();
            else
                valueOperation(16);
            return true;
        default: break;
    }
    // The keys above work without Command; those below need it, and everything else goes to the
    // base class.
    if (!command) return QV_ViewControl::handleKeyEvent(character, modifiers);
    switch (character) {
        case 28: rotateSelection(true); return true;
        case 29: rotateSelection(false); return true;
        case '2': selectEvery(2); return true;
        case '3': selectEvery(3); return true;
        case '4': selectEvery(4); return true;
        // Each index is divisible by 1, so this selects all steps.
        case 'a': selectEvery(1); return true;
        case 'c': copySteps(); return true;
        case 'd': clearSelection(); return true;
        case 'v': pasteValues(); return true;
        default: return QV_ViewControl::handleKeyEvent(character, modifiers);
    }
}
