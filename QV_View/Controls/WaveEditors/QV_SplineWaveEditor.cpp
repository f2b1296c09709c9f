/*
 * Turns pointer input into edits of one curve, worked out in the curve's own units. A press runs
 * the hit test, which leaves an array index in dragSegment, then updates the selection and stores
 * the whole container in dragStartCopy. Dragged points are computed from that copy rather than
 * from the previous step, while handles follow the pointer directly. The mappings between screen
 * and curve units both rest on plotArea and the curve's length. Deletion starts from the context
 * menu and works through the selected points.
 */
#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"

#include <algorithm>
#include <cmath>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace SplineWaveTables {

const int32_t kSplineStyles[] = {4};
const int32_t kZoomStyles[] = {0};
// Declared for scripts; the control reads neither.
const QV_PortDescriptor kSplineWavePorts[] = {{0, "Spline", 1, kSplineStyles}, {0, "ZoomX", 1, kZoomStyles}};
// Drawing looks colours up by number, such as 4 for the line and 5 and 7 for the discs, so the
// order of these names matters.
const QV_ViewControl::SlotName kSplineWaveColours[] = {"Background", "Border",     "Grid",      "Loop",
                                                      "Line",       "Dot",        "LineSelect", "DotSelect"};
const QV_ViewControl::SlotName kSplineWaveGraphics[] = {"GSwitchBackground"};

float distance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace SplineWaveTables


QV_SplineWaveEditor::QV_SplineWaveEditor(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    // With control x values 0, 0, 0 and 1, x is t cubed, and y is 3t(1 - t): a hump that rises
    // from 0 to 0.75 at t 0.5 and falls back to 0.
    templateSegment.x0 = 0.0f;
    templateSegment.y0 = 0.0f;
    templateSegment.x1 = 0.0f;
    templateSegment.y1 = 1.0f;
    templateSegment.x2 = 0.0f;
    templateSegment.y2 = 1.0f;
    templateSegment.x3 = 1.0f;
    templateSegment.y3 = 0.0f;
    templateSegment.flags = SplineSegment::kFree;
    using namespace SplineWaveTables;
    // The counts 2, 8 and 1 are the lengths of the tables that follow them and have to change with
    // them.
    initControl(0, 2, kSplineWavePorts, 0, nullptr, 8, kSplineWaveColours, 1, kSplineWaveGraphics, false);
    setNumberedName("SplineWave");
    logSolveSelfTest();
    curves.insertCurve(0, &templateSegment, 1);
    // The first pass appends and moves the end-of-curve bit; the other two insert in the middle.
    // Chained end to end, the four records give a curve of length 4.
    for (int i = 0; i < 3; ++i) curves.insertSegments(0, 1, &templateSegment, 1);
}

QV_ViewControl* QV_SplineWaveEditor::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_SplineWaveEditor(host, bounds);
}

void QV_SplineWaveEditor::logSolveSelfTest() const {
    const SplineSegment& s = templateSegment;
    for (float x : {0.0f, 0.1f, 0.5f, 0.7f, 0.999f}) {
        // The -1 makes solveT begin at its linear guess. At x 0 it returns early, so the count
        // logged there is left over from an earlier solve.
        const float t = s.solveT(x, -1.0f);
        QV_STD::printMessage("testT %f in %d", double(s.xAt(t)), SplineSegment::lastEvaluations());
    }
    float previous = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const float x = float(i) / 99.0f;
        // Starts from the solution of the neighbouring sample. The second sample still begins at
        // the linear guess, because the first answers 0 and solveT takes only a start above 0.
        const float t = s.solveT(x, previous);
        QV_STD::printMessage("X %f -> %f in %d, from %f", double(x), double(s.xAt(t)), SplineSegment::lastEvaluations(),
                             double(previous));
        previous = t;
    }
}

// Bounds of 300 by 200 at the origin with a bottom margin of 20 give a plot at (10, 10) of 280 by
// 160.
QV_Rect QV_SplineWaveEditor::plotArea() const {
    return {bounds_.x + 10.0f, bounds_.y + 10.0f, bounds_.w - 20.0f, bounds_.h - 20.0f - bottomMargin};
}

// With length 4, the view 0..1 and a plot 280 wide from x 10, x 2 lands at 0.5 * 280 + 10 = 150.
// Height is flipped because screen y grows downwards. Neither the curve's length nor the view's
// range may be 0.
vecT<float> QV_SplineWaveEditor::toScreen(float x, float y) const {
    const QV_Rect plot = plotArea();
    const float length = curves.getCurveLength(currentCurve);
    return {(x / length - viewStart) * plot.w / (viewEnd - viewStart) + plot.x, (1.0f - y) * plot.h + plot.y};
}

// The inverse of toScreen, without clamping: a pointer outside the plot gives values outside the
// curve, so mouseDrag limits handles and the first point itself.
vecT<float> QV_SplineWaveEditor::toCurve(vecT<float> point) const {
    const QV_Rect plot = plotArea();
    const float length = curves.getCurveLength(currentCurve);
    return {((point.x - plot.x) / plot.w * (viewEnd - viewStart) + viewStart) * length,
            1.0f - (point.y - plot.y) / plot.h};
}

// Flags and selection are copied along, so they can be asked of the screen record. The mapping is
// linear on each axis, so solveT and pointAt also work in screen units; normalize must not be used
// on the result, as it would clamp the heights to 0..1.
QV_SplineWaveEditor::SplineSegment QV_SplineWaveEditor::toScreen(const SplineSegment& record) const {
    SplineSegment screen = record;
    const vecT<float> p0 = toScreen(record.x0, record.y0), p1 = toScreen(record.x1, record.y1);
    const vecT<float> p2 = toScreen(record.x2, record.y2), p3 = toScreen(record.x3, record.y3);
    screen.x0 = p0.x, screen.y0 = p0.y, screen.x1 = p1.x, screen.y1 = p1.y;
    screen.x2 = p2.x, screen.y2 = p2.y, screen.x3 = p3.x, screen.y3 = p3.y;
    return screen;
}

int QV_SplineWaveEditor::getNextDraggingMode(vecT<float> point) {
    const float bx = bounds_.x, by = bounds_.y, bw = bounds_.w, bh = bounds_.h;
    // The plot area grown by 5 on each side, so a disc on its edge can also be grabbed from just
    // outside.
    const bool inside = point.x >= bx + 5.0f && point.x <= bx + bw - 5.0f && point.y >= by + 5.0f &&
                        point.y <= by + bh - 5.0f - bottomMargin;
    if (!inside) return kNoDrag;
    QV_STD::printMessage("rectWithPoints.pointInside(inPoint)");
    const int first = curves.getCurve(currentCurve);
    const int count = first < 0 ? 0 : curves.getNumSegments(currentCurve);
    float best = 10.0f;
    int mode = kNoDrag;
    // Points win only when nearer than the best so far, which starts at 10; handles also win ties.
    // A handle lying on its point can therefore be pulled off it, and of two handles in one place
    // the second is taken.
    auto take = [&](float d, bool orEqual, int candidate, int record) {
        if (d < best || (orEqual && d == best)) {
            mode = candidate;
            dragSegment = record;
            best = d;
        }
    };
    for (int i = first; i < first + count; ++i) {
        const SplineSegment s = toScreen(curves.segments[i]);
        take(SplineWaveTables::distance(point, {s.x0, s.y0}), false, kFirstPoint, i);
        take(SplineWaveTables::distance(point, {s.x3, s.y3}), false, kEndPoint, i);
        if (s.type() == SplineSegment::kFree) {
            take(SplineWaveTables::distance(point, {s.x1, s.y1}), true, kFirstHandle, i);
            take(SplineWaveTables::distance(point, {s.x2, s.y2}), true, kSecondHandle, i);
        }
    }
    // An interior point is addressed as the end of its left record.
    if (mode == kFirstPoint && dragSegment != first) {
        mode = kEndPoint;
        --dragSegment;
    }
    if (dragSegment != -1) QV_STD::printMessage("nextDraggingMode %d", mode);
    return mode;
}

// Needs a hit test that found something, because dragSegment is used as an array index.
void QV_SplineWaveEditor::selectOnPress(uint32_t modifiers) {
    const bool shift = (modifiers & QV_Keys::kShift) != 0;
    const int first = curves.getCurve(currentCurve);
    const int last = first + curves.getNumSegments(currentCurve) - 1;
    auto clearAll = [this] {
        for (SplineSegment& s : curves.segments) s.selection = 0;
    };
    SplineSegment& record = curves.segments[dragSegment];
    switch (dragMode) {
        case kFirstPoint:
            if (record.selection & SplineSegment::kStartSelected) {
                if (shift) record.selection &= uint8_t(~SplineSegment::kStartSelected);
            } else {
                if (!shift) clearAll();
                record.selection |= SplineSegment::kStartSelected;
            }
            break;
        case kEndPoint: {
            SplineSegment* next = dragSegment < last ? &curves.segments[dragSegment + 1] : nullptr;
            // Pressing a selected point without shift keeps the selection, so a drag can move all
            // of it. The two bits of a shared point change together; at the curve's end next is
            // null, which leaves the following curve alone.
            if (record.selection & SplineSegment::kEndSelected) {
                if (!shift) break;
                record.selection &= uint8_t(~SplineSegment::kEndSelected);
                if (next) next->selection &= uint8_t(~SplineSegment::kStartSelected);
            } else {
                if (!shift) clearAll();
                record.selection |= SplineSegment::kEndSelected;
                if (next) next->selection |= SplineSegment::kStartSelected;
            }
            break;
        }
        // Handles have no selection bit: pressing one clears the selected points unless shift is
        // held.
        default:
            if (!shift) clearAll();
            break;
    }
}

bool QV_SplineWaveEditor::mouseDown(vecT<float> point, uint32_t modifiers) {
    // Leaves before the hit test, so the menu works on the selection as it stands.
    if (modifiers & QV_Keys::kControl) return performContextMenu(point, modifiers);
    dragMode = getNextDraggingMode(point);
    if (dragMode == kNoDrag) return true;
    selectOnPress(modifiers);
    // The selection as it was at the previous press.
    const int first = curves.getCurve(currentCurve);
    const int count = curves.getNumSegments(currentCurve);
    for (int i = first; i < first + count; ++i) {
        const uint8_t selection = dragStartCopy.segments[i].selection;
        if (selection & SplineSegment::kStartSelected) QV_STD::printMessage("Seg %d - start", i - first);
        if (selection & SplineSegment::kEndSelected) QV_STD::printMessage("Seg %d - end", i - first);
    }
    const vecT<float> start = toCurve(point);
    dragStartX = start.x;
    dragStartY = start.y;
    // Taken after selectOnPress, because dragging points restores curves from this copy, selection
    // included.
    dragStartCopy = curves;
    redraw();
    return true;
}

bool QV_SplineWaveEditor::mouseDrag(vecT<float> point, uint32_t) {
    const vecT<float> at = toCurve(point);
    switch (dragMode) {
        case kFirstHandle:
        case kSecondHandle: {
            SplineSegment& s = curves.segments[dragSegment];
            // The same x limits that normalize sets for free records, applied here because the
            // handle is written directly.
            const float x = std::min(std::max(at.x, s.x0), s.x3);
            const float y = std::clamp(at.y, 0.0f, 1.0f);
            if (dragMode == kFirstHandle) s.x1 = x, s.y1 = y;
            else s.x2 = x, s.y2 = y;
            break;
        }
        case kEndPoint: {
            // Every step starts again from the press, so points absorbed at an end come back.
            curves = dragStartCopy;
            const float dx = at.x - dragStartX, dy = at.y - dragStartY;
            // With the pointer back at the press position, the restored copy is already the
            // result.
            if (std::sqrt(dx * dx + dy * dy) != 0.0f) moveSelectedPoints(dx, dy);
            break;
        }
        case kFirstPoint: {
            SplineSegment work = dragStartCopy.segments[dragSegment];
            if (work.x0 != 0.0f) QV_STD::printMessage("dragStartPoint work.x != 0.f");
            QV_STD::printMessage("inCurve.y %f", double(at.y));
            // The start stays at x 0 wherever the pointer goes. Because work comes from the copy,
            // a handle cut off by the clamp returns to its old height when the pointer comes back.
            work.setStartPoint({0.0f, std::clamp(at.y, 0.0f, 1.0f)});
            curves.segments[dragSegment] = work;
            break;
        }
        default: break;
    }
    redraw();
    return false;
}

void QV_SplineWaveEditor::deleteSelectedPoints() {
    // A pass removes one point or steps past one, so the number of points at the start is enough.
    const int passes = curves.getNumSegments(currentCurve) + 1;
    // Points before this position are dealt with. With 1 and 2 selected, removing 1 turns the old
    // 2 into the new 1, and the search goes on from 1; a refused point 0 moves it on to 1.
    int position = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int points = curves.getNumSegments(currentCurve) + 1;
        int found = -1;
        for (int p = position; p < points && found < 0; ++p)
            if (curves.isPointSelected(currentCurve, p)) found = p;
        if (found < 0) break;
        // A refused removal is stepped over; after a removal the next point has moved into its place.
        position = curves.removePoint(currentCurve, found) ? found : found + 1;
    }
    redraw();
}

void QV_SplineWaveEditor::buildContextMenu(QV_Menu::Menu& menu) {
    // The action looks up the selected points when it runs, not when the menu is built.
    if (curves.countSelectedPoints(currentCurve) > 0)
        menu.addAction("delete selected", [this] { deleteSelectedPoints(); });
}

bool QV_SplineWaveEditor::performContextMenu(vecT<float> point, uint32_t) {
    QV_Menu::Menu menu(getHost(), 0);
    buildContextMenu(menu);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}
