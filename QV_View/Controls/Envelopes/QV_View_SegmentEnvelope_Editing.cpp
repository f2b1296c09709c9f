// How the user edits a segment envelope: double clicks, presses and drags on levels, tools and segment bodies,
// the wheel, the keys, the shape menu and the hover state. The usage profile's flags decide what is allowed.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

namespace {

// Turns pointer, wheel, key and menu input into changes of the record behind Envelope, which are
// then sent on and redrawn in both linked controls. A press fixes the segment, the part, the start
// value and whether the drag paints across segments; drags and the release both run applyDrag,
// which works from that stored state. The shape menu relies on the pressed segment too, since its
// command arrives in a later call. In a magnifier, a click on a segment other than the one shown
// only moves the magnifier there.
constexpr int kEditedCells = QV_SegmentEnvelopeRecord::kCells;
constexpr int kEditBackspace = 8;
constexpr int kEditReturn = 13;
constexpr int kEditLeftArrow = 28;
constexpr int kEditRightArrow = 29;

// Lookups answer -1 where there is no segment, so this check has to come before any use of the
// index in the record's arrays.
bool isEnvelopeCell(int segment) { return segment >= 0 && segment < kEditedCells; }

}  // namespace

void QV_View_SegmentEnvelope::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const int s = segmentAt(point);
    if (isMagnifier() && s != magnifyStep) {
        if (isEnvelopeCell(s)) moveMagnifierTo(s);
        return;
    }
    // A click beside every cell (a magnifier's empty margin) touches no record.
    if (!isEnvelopeCell(s)) return;
    // The undo step is taken before the record changes, so that it holds the old values.
    pushParameterUndo(0);
    // In the magnifier a double click straightens the curve; in a main envelope it exchanges the
    // two levels, so a second double click restores them.
    if (isMagnifier())
        Envelope->curve[s] = 0.0f;
    else
        std::swap(Envelope->minLevel[s], Envelope->maxLevel[s]);
    sendRecord();
    redrawLinked();
}

bool QV_View_SegmentEnvelope::mouseDown(vecT<float> point, uint32_t modifiers) {
    hoveredSegment = -1;
    dragStartPoint = point;
    // Cleared before the early returns, so a release that follows a press which started nothing
    // changes nothing.
    dragPart = PartNone;
    const int s = segmentAt(point);
    if (isMagnifier() && s != magnifyStep) {
        if (isEnvelopeCell(s)) moveMagnifierTo(s);
        return false;
    }
    if (!isEnvelopeCell(s)) return false;
    // Has to be set before the menu opens, because openShapeMenu and performMenuCommand both read
    // it.
    pressedSegment = s;
    dragPart = hitTest(point, s);
    // With Control held, dragging the ratchet takes precedence over the menu and applies wherever
    // in the segment the press lands. The curve drag on the body is for presses without Control.
    if ((modifiers & QV_Keys::kControl) != 0) {
        if (contextDragsRatchet) {
            dragPart = PartRatchetTool;
        } else if (contextShapeMenu) {
            return openShapeMenu(point);
        }
    } else if (dragPart == PartNone && bodyDragsCurve) {
        dragPart = PartCurveTool;
    }
    dragPaints = false;
    const float h = bounds_.h;
    switch (dragPart) {
        case PartNone:
            // A press on the bare body starts a drag only when a magnifier is linked; it then
            // selects at once through mouseDrag and follows the pointer from segment to segment.
            if (!magnifier) return false;
            dragPart = PartSelect;
            dragPaints = true;
            mouseDrag(point, modifiers);
            return true;
        case PartMaxHandle:
            // Start values are held in pixels, the value times the control's height, so that
            // applyDrag can add the pointer's travel directly. Level 0.5 at a height of 200 starts
            // at 100.
            dragStartValue = h * Envelope->maxLevel[s];
            dragPaints = handleDragPaints;
            break;
        case PartMinHandle:
            dragStartValue = h * Envelope->minLevel[s];
            dragPaints = handleDragPaints;
            break;
        case PartShapeTool:
            // Each shape covers 20 pixels and the drag starts in the middle of its band. Shape 1
            // starts at 30, so 10 pixels up reach shape 2 and more than 10 down reach shape 0.
            dragStartValue = float(Envelope->shape[s]) * 20.0f + 10.0f;
            dragPaints = toolDragPaints;
            break;
        case PartCurveTool:
            dragStartValue = h * Envelope->curve[s];
            // Noted once at the press, so the direction of the bend cannot flip during the drag.
            curveInverted = Envelope->minLevel[s] > Envelope->maxLevel[s];
            dragPaints = toolDragPaints;
            break;
        case PartRatchetTool:
            // One full height of travel changes the ratchet by 1.
            dragStartValue = h * Envelope->ratchet[s];
            dragPaints = toolDragPaints;
            break;
        default:
            break;
    }
    hoveredSegment = -1;
    redraw();
    if (magnifySource) magnifySource->redraw();
    return true;
}

bool QV_View_SegmentEnvelope::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    applyDrag(point);
    return true;
}

void QV_View_SegmentEnvelope::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // The release is applied like a drag, so the final position counts even if no drag event
    // reported it.
    applyDrag(point);
}

// The value is computed from the press each time rather than from the previous drag, so rounding
// does not add up. At a height of 200, a level of 0.5 dragged up by 30 pixels gives 130 / 200 =
// 0.65.
void QV_View_SegmentEnvelope::applyDrag(vecT<float> point) {
    const float h = bounds_.h;
    const float v = dragStartValue + (dragStartPoint.y - point.y);
    // A painting drag writes to the segment now under the pointer, carrying the same value across;
    // otherwise the pressed segment keeps receiving it.
    const int t = dragPaints ? segmentAtX(point.x) : pressedSegment;
    if (!isEnvelopeCell(t) || !activeSegment(t) || dragPart == PartNone) return;
    // Taller controls get a finer grid: steps of 0.01 below 200 pixels, 0.005 below 400 and 0.0025
    // from there on.
    const float steps = h < 200.0f ? 100.0f : h < 400.0f ? 200.0f : 400.0f;
    auto quantised = [&](float value) { return h > 0.0f ? std::floor(value / h * steps + 0.5f) / steps : 0.0f; };
    const float n = quantised(v);
    switch (dragPart) {
        case PartMaxHandle:
            Envelope->maxLevel[t] = std::clamp(n, 0.0f, 1.0f);
            showSegmentValue("Max", Envelope->maxLevel[t] * 100.0f);
            break;
        case PartMinHandle:
            Envelope->minLevel[t] = std::clamp(n, 0.0f, 1.0f);
            showSegmentValue("Min", Envelope->minLevel[t] * 100.0f);
            break;
        case PartShapeTool: {
            // 20 pixels per shape, so that the drag starts at the current shape and moving up raises it.
            const float sigma = std::clamp(v / 20.0f, 0.0f, 2.999f);
            // The upper limit of 2.999 makes the truncation end at shape 2.
            Envelope->shape[t] = int(sigma);
            reflectShapeListeners();
            showSegmentValue("Shape", sigma);
            break;
        }
        case PartCurveTool: {
            // With the minimum above the maximum, the travel is mirrored around the start value:
            // from 0, 20 pixels up at a height of 200 give -0.1 instead of 0.1.
            const float bent = curveInverted ? quantised(dragStartValue - (dragStartPoint.y - point.y)) : n;
            Envelope->curve[t] = std::clamp(bent, -1.0f, 1.0f);
            showSegmentValue("Curve", Envelope->curve[t] * 100.0f);
            break;
        }
        case PartRatchetTool:
            Envelope->ratchet[t] = std::clamp(n, 1.0f, 4.0f);
            showSegmentValue("Ratchet", Envelope->ratchet[t]);
            break;
        case PartSelect:
            // Selecting leaves the record alone, so this case returns before sendRecord.
            if (!magnifier) return;
            hoveredSegment = -1;
            selectForMagnifier(t);
            reflectShapeListeners();
            redraw();
            return;
        default:
            return;
    }
    sendRecord();
    redrawLinked();
}

bool QV_View_SegmentEnvelope::openShapeMenu(vecT<float> point) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus || !isEnvelopeCell(pressedSegment)) return false;
    static const char* const kNames[3] = {"Saw", "Square", "Triangle"};
    menus->beginMenu(this, point.x, point.y, 0);
    for (int k = 0; k < 3; ++k) {
        const int flags =
            QV_IMenuBuilder::kCheckable | (Envelope->shape[pressedSegment] == k ? QV_IMenuBuilder::kChecked : 0);
        // The id carries the shape plus one in its upper half and the command in its lower 16
        // bits; Square is (2 << 16) | 5. performMenuCommand takes it apart the same way.
        menus->addMenuItem(0, ((k + 1) << 16) | kShapeMenuCommand, kNames[k], 0, flags, nullptr);
    }
    return menus->showMenu();
}

bool QV_View_SegmentEnvelope::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    const int code = item ? int(uint32_t(item->id) & 0xFFFFu) : -1;
    if (kind == kEditMenuKind && chosen && code == kMagnifiedViewCommand) {
        // The item's data must point to a control of this class, as the cast does not check it.
        magnifier = static_cast<QV_View_SegmentEnvelope*>(item->data);
        return true;
    }
    // A dismissed menu counts as handled. Past that point the command code has matched, so item is
    // not null.
    if (kind == 0 && (!chosen || code == kShapeMenuCommand)) {
        if (!chosen) return true;
        const int k = int(uint32_t(item->id) >> 16) - 1;
        // The segment is tested again because the record may have changed while the menu was open.
        if (k >= 0 && k <= 2 && isEnvelopeCell(pressedSegment) && activeSegment(pressedSegment)) {
            Envelope->shape[pressedSegment] = k;
            reflectShapeListeners();
            sendRecord();
            redrawLinked();
        }
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_View_SegmentEnvelope::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)phase;
    if (!wheelShape && !wheelRatchet) return true;
    // The position comes from the host, not from the point passed in.
    const int s = segmentAt(controlHost().getMousePosition());
    // A wheel step beside every cell touches no record.
    if (!isEnvelopeCell(s)) return true;
    // The open flag lets a run of wheel steps share one undo step.
    if (getParamInfo(0) && !controlHost().undoSteps().isWheelUndoOpen()) {
        pushParameterUndo(0);
        controlHost().undoSteps().setWheelUndoOpen(true);
    }
    const int d = dy > 0.0f ? 1 : -1;
    if (wheelShape) {
        int shape = Envelope->shape[s];
        // A shape outside 0 to 2 counts as 0 before it is stepped.
        shape = shape < 0 || shape > 2 ? 0 : shape;
        // Adding 3 keeps the remainder from going negative, so stepping down from 0 gives 2 and
        // stepping up from 2 gives 0.
        Envelope->shape[s] = (shape + d + 3) % 3;
        sendRecord();
        redrawLinked();
        showSegmentValue("Shape", float(Envelope->shape[s]));
        reflectShapeListeners();
    }
    if (wheelRatchet) {
        const float step = (modifiers & QV_Keys::kShift) != 0 ? 0.01f : 0.1f;
        Envelope->ratchet[s] = std::clamp(Envelope->ratchet[s] + float(d) * step, 1.0f, 4.0f);
        sendRecord();
        redrawLinked();
        showSegmentValue("Ratchet", Envelope->ratchet[s]);
    }
    return true;
}

bool QV_View_SegmentEnvelope::mouseEnter(vecT<float> point, uint32_t modifiers) {
    // The hover test reads showHandles and showTools, so the flags have to be current first.
    applyUsageProfile();
    mouseHover(point, modifiers);
    return true;
}

void QV_View_SegmentEnvelope::mouseHover(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    const int previous = hoveredSegment;
    hoveredSegment = segmentAt(point);
    if (showHandles || showTools) {
        const int part = hitTest(point, hoveredSegment);
        // A changed part redraws and returns, so one move causes at most one redraw.
        if (part != hoveredPart) {
            hoveredPart = part;
            redraw();
            return;
        }
    }
    if (hoveredSegment != previous) redraw();
}

void QV_View_SegmentEnvelope::mouseLeave() {
    hoveredSegment = -1;
    redraw();
}

bool QV_View_SegmentEnvelope::handleKeyEvent(int character, uint32_t modifiers) {
    if (character == kEditBackspace || character == kEditReturn || character == '+' || character == '-') {
        // Repeated keys share the step that is already open instead of pushing another.
        if (!controlHost().undoSteps().isUndoStepOpen()) {
            pushParameterUndo(0);
            controlHost().undoSteps().setUndoStepOpen(true);
        }
        if (character == '+' || character == '-') redraw();
        return true;
    }
    if ((character == kEditLeftArrow || character == kEditRightArrow) && (modifiers & QV_Keys::kOption) != 0) {
        int target = -1;
        if (character == kEditLeftArrow) {
            // Searches down from the selection for the nearest active segment. With segments at 0,
            // 4 and 6 and 4 selected, left finds 0 and right finds 6. Without a selection the left
            // search does not run.
            for (int i = std::min(selectedSegment, kEditedCells) - 1; i >= 0 && selectedSegment >= 0; --i)
                if (activeSegment(i)) {
                    target = i;
                    break;
                }
        } else {
            // Without a selection the search starts at cell 0, so the right arrow picks the first
            // segment.
            for (int i = selectedSegment + 1; i < kEditedCells; ++i)
                if (activeSegment(i)) {
                    target = i;
                    break;
                }
        }
        // At either end the key is consumed and the selection stays.
        if (target < 0) return true;
        if (isMagnifier()) {
            moveMagnifierTo(target);
        } else if (magnifier) {
            // Moving the selection from the main envelope also updates the shape buttons and the
            // picture of both controls.
            selectForMagnifier(target);
            reflectShapeListeners();
            magnifier->reflectShapeListeners();
            redraw();
            magnifier->redraw();
        }
        return true;
    }
    return QV_ViewControl::handleKeyEvent(character, modifiers);
}
