// What the user does with the strip: hit tests, picking and sweeping over previews, dragging a curve along the
// axis, hovering, the double click and Return that jump the curve morph, the keys and the context menu.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Turns mouse, key and menu input into changes of selection, position and morph. A press stores
// all positions and decides, by where it landed, whether the drag that follows sweeps over
// previews or moves the selected curve. Moving starts from the stored positions each time, and the
// release sends the result. The front and enlargement state set here steers which preview is
// painted on top and how large. Keys the strip does not use go to a related control.
constexpr int kSplineSelectBackspace = 8;
constexpr int kSplineSelectReturn = 13;
constexpr int kSplineSelectLeft = 28;
constexpr int kSplineSelectRight = 29;
constexpr int kSplineSelectPlus = 43;
constexpr int kSplineSelectMinus = 45;
// Distances from this far on never hit.
constexpr float kSplineSelectFar = 1000.0f;

vecT<float> splineSelectCentre(const QV_Rect& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

bool splineSelectContains(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

float splineSelectDistance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The nearest slot by `distance`; a press inside a preview widens the reach to that preview's distance.
template <typename Distance>
int splineSelectNearest(const QV_View_UnoSplineSelect& strip, vecT<float> p, float reach, Distance distance) {
    // Ties go to the lower slot, as only a smaller distance replaces the best. Inside a preview
    // the limit becomes that preview's distance plus 1: a press 30 from the centre with a reach of
    // 8 raises it to 31, so the press still hits, though a closer curve may win.
    int best = -1;
    float bestDistance = kSplineSelectFar;
    float threshold = reach;
    for (int i = 0; i < strip.numCurves; ++i) {
        if (!strip.isCurveActive(i)) continue;
        const float d = distance(i);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        if (splineSelectContains(strip.previewRects[i], p)) threshold = d + 1.0f;
    }
    return best >= 0 && bestDistance < threshold ? best : -1;
}

void splineSelectShowMorph(QV_ViewControl& control, float position) {
    QV_InfoDisplayRecord* record = control.controlHost().getInfoDisplayRecord(0);
    if (!record) return;
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(position));
    record->setLabel("CurveMorph");
    record->setValueText(text);
    control.controlHost().postInfoDisplayRecord(0, true);
}

}  // namespace

int QV_View_UnoSplineSelect::hitPreview(vecT<float> point) const {
    return splineSelectNearest(*this, point, 2.0f * curvePointRadius, [&](int i) {
        return splineSelectDistance(point, splineSelectCentre(previewRects[i]));
    });
}

// Measures to the segment from a curve's dot to its preview centre, so a press on the dot counts
// too. mouseDown asks this only after hitPreview found nothing.
int QV_View_UnoSplineSelect::hitConnector(vecT<float> point) const {
    return splineSelectNearest(*this, point, 2.0f * curvePointRadius, [&](int i) {
        return QV_Geometry::distanceToSegment(point, dots[i], splineSelectCentre(previewRects[i]));
    });
}

// Points beyond the ends clamp to 0 or 100, and a line of no length gives 0. The result is cut,
// not rounded: on a line from 100 to 300, x = 199 is 49.5 and gives 49.
int QV_View_UnoSplineSelect::positionAtX(float x) const {
    const float length = lineEnd.x - lineStart.x;
    const float f = length != 0.0f ? std::clamp((x - lineStart.x) / length, 0.0f, 1.0f) : 0.0f;
    return int(f * 100.0f);
}

// --- Mouse.

bool QV_View_UnoSplineSelect::mouseDown(vecT<float> point, uint32_t modifiers) {
    for (int i = 0; i < numCurves; ++i) savedPositions[i] = entries[i].position;
    int hit = hitPreview(point);
    pressedOnPreview = enlargeFront = hit >= 0;
    if (hit < 0) hit = hitConnector(point);
    // Comes before the selection is touched, so the menu can act on the curve under the pointer
    // while another stays selected.
    if (modifiers & QV_Keys::kControl) return performContextMenu(point, modifiers, hit);
    if (hit >= 0) {
        selectCurve(hit);
        sendPositions();
        frontCurve = hit;
        showPosition(hit);
    }
    downPoint = point;
    return true;
}

bool QV_View_UnoSplineSelect::mouseDrag(vecT<float> point, uint32_t) {
    if (pressedOnPreview) {
        const int over = hitPreview(point);
        if (over >= 0) {
            enlargeFront = true;
            selectCurve(over);
            showPosition(over);
        }
        // This is -1 while the pointer is off the previews: none is in front then, but the last
        // one swept over stays selected.
        frontCurve = over;
        redraw();
        return true;
    }
    enlargeFront = false;
    if (selectedCurve < 0) return true;
    // Each move starts again from the positions at the press, so pushes do not add up and a curve
    // pushed aside returns once the dragged one has moved on.
    for (int i = 0; i < numCurves; ++i) entries[i].position = savedPositions[i];
    if (point.x != downPoint.x) {
        const int v = positionAtX(point.x);
        entries[selectedCurve].position = float(v);
        // A curve that the dragged one reaches jumps to the side the dragged one came from.
        const float step = point.x < downPoint.x ? 1.0f : -1.0f;
        for (int i = 0; i < numCurves; ++i) {
            if (i == selectedCurve || !(entries[i].flags & kActive)) continue;
            // With a curve dragged from 20 to 50, another at 50.4 is less than 1 away and is
            // handed on with 49 and a step of -1.
            if (std::fabs(entries[i].position - float(v)) < 1.0f) pushOnDrag(i, float(v) + step, step);
        }
        showPosition(selectedCurve);
    }
    redraw();
    return true;
}

void QV_View_UnoSplineSelect::mouseUp(vecT<float>, uint32_t) {
    frontCurve = selectedCurve;
    enlargeFront = false;
    sendPositions();
    redraw();
}

void QV_View_UnoSplineSelect::mouseHover(vecT<float> point, uint32_t) {
    const int over = hitPreview(point);
    if (over >= 0) {
        frontCurve = over;
        enlargeFront = true;
        redraw();
        showPosition(over);
        return;
    }
    mouseLeave();
}

void QV_View_UnoSplineSelect::mouseLeave() {
    // Hovering off the previews also ends here, so this saves a redraw on each such move when
    // nothing would change.
    if (frontCurve == selectedCurve && !enlargeFront) return;
    frontCurve = selectedCurve;
    enlargeFront = false;
    redraw();
}

void QV_View_UnoSplineSelect::doubleClick(vecT<float> point, uint32_t) {
    for (int i = 0; i < numCurves; ++i) savedPositions[i] = entries[i].position;
    const int hit = hitPreview(point);
    if (hit < 0) return;
    float position = savedPositions[hit];
    QV_STD::printMessage("Now set CurveMorph Parameter to %f", double(position));
    ParameterValueSet(kCurveMorphPort, &position);
    splineSelectShowMorph(*this, savedPositions[hit]);
}

// --- Keys.

void QV_View_UnoSplineSelect::recordKeyUndo() {
    if (controlHost().undoSteps().isUndoStepOpen()) return;
    // What the keys change: the curve positions, and the morph position that Return sets.
    pushParameterUndo(kPositionsPort);
    pushParameterUndo(kCurveMorphPort);
    controlHost().undoSteps().setUndoStepOpen(true);
}

bool QV_View_UnoSplineSelect::handleKeyEvent(int character, uint32_t modifiers) {
    const bool own = character == kSplineSelectBackspace || character == kSplineSelectReturn ||
                     character == kSplineSelectLeft || character == kSplineSelectRight ||
                     character == kSplineSelectPlus || character == kSplineSelectMinus;
    // Without a valid selection even the strip's own keys are passed on, which keeps selectedCurve
    // a valid index below.
    if (selectedCurve < 0 || selectedCurve >= numCurves || !own) return forwardKey(character, modifiers);
    switch (character) {
        case kSplineSelectBackspace:
            // Deleting needs three active curves so that two remain; with fewer the key is taken
            // but does nothing.
            if (countActive() >= 3) {
                recordKeyUndo();
                deleteCurve(selectedCurve);
                const std::vector<int> sorted = getSortedActiveCurves();
                if (!sorted.empty()) selectCurve(sorted.front());
            }
            return true;
        case kSplineSelectReturn: {
            recordKeyUndo();
            float position = savedPositions[selectedCurve];
            ParameterValueSet(kCurveMorphPort, &position);
            splineSelectShowMorph(*this, entries[selectedCurve].position);
            return true;
        }
        case kSplineSelectLeft:
        case kSplineSelectRight: {
            if (!(modifiers & QV_Keys::kOption)) return QV_ViewControl::handleKeyEvent(character, modifiers);
            const std::vector<int> sorted = getSortedActiveCurves();
            const auto at = std::find(sorted.begin(), sorted.end(), selectedCurve);
            // -2 marks a selected slot missing from the list; it is negative, like a step left
            // from the first curve, and both go to the base class. For sorted slots 2, 0, 5 with 0
            // selected, right gives place 2 and so slot 5; right again gives 3, past the end.
            const long place = at == sorted.end() ? -2 : long(at - sorted.begin()) +
                                                             (character == kSplineSelectLeft ? -1 : 1);
            if (place < 0 || place >= long(sorted.size())) return QV_ViewControl::handleKeyEvent(character, modifiers);
            const int next = sorted[size_t(place)];
            selectCurve(next);
            sendPositions();
            showPosition(next);
            return true;
        }
        default: {
            recordKeyUndo();
            const float step = (modifiers & QV_Keys::kShift) ? 0.01f : 1.0f;
            moveCurveBy(selectedCurve, character == kSplineSelectPlus ? step : -step);
            redraw();
            return true;
        }
    }
}

bool QV_View_UnoSplineSelect::forwardKey(int character, uint32_t modifiers) {
    const QV_ParameterInfo* parameter = getParamInfo(kDescriptorPort);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!parameter || !engine) return false;
    for (const auto& [control, port] : engine->getConnectedControls(parameter->ParamID, false)) {
        (void)port;
        // The first other control on the same parameter and under the same parent gets the key.
        // This control must be left out, or an unused key would come back here without end.
        if (control && control != this && control->getParentControl() == getParentControl())
            return control->handleKeyEvent(character, modifiers);
    }
    return false;
}

// --- The context menu.

bool QV_View_UnoSplineSelect::performContextMenu(vecT<float> point, uint32_t, int hit) {
    QV_Menu::Menu menu(getHost(), 0);
    const bool near = hit >= 0 && splineSelectDistance(point, dots[hit]) <= curvePointRadius;
    // Adding is offered away from the hit curve's dot, while a slot is free, and down to just
    // short of 2 radii below the line. With a radius of 4, a point 7 below the line qualifies and
    // one 8 below does not.
    if (!near && numCurves > 0 && point.y - lineStart.y < 2.0f * curvePointRadius && countActive() < numCurves) {
        const int position = positionAtX(point.x);
        // The actions hold a copy of position, so the new curve belongs where the menu was opened,
        // not where the pointer is when an entry is chosen.
        menu.addAction("Add Empty Curve", [this, position]() { insertCurve(kInsertEmpty, position); });
        menu.addAction("Add Morphed Curve", [this, position]() { insertCurve(kInsertMorphed, position); });
        menu.addAction("Duplicate Selected", [this, position]() { insertCurve(kInsertDuplicate, position); });
        menu.addAction("Paste From Clipboard", [this, position]() { insertCurve(kInsertPasted, position); });
        menu.addSeparator();
    }
    // The same limit as for Backspace: two active curves must remain.
    if (hit >= 0 && countActive() > 2)
        menu.addAction("Delete Curve", [this, hit]() { deleteCurve(hit); })->setEnabled(true);
    menu.addAction("Distribute Evenly", [this]() { distributeEvenly(); });
    menu.addAction("Reverse Order", [this]() { reverseOrder(); });
    controlHost().openMenu(&point, 0, &menu);
    return true;
}
