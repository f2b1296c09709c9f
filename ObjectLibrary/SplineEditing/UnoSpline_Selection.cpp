/*
 * Rewrites the selected flags on a curve's points in response to selection commands, and answers
 * questions about the resulting selection. applySelectionCommand shifts or grows the selection by
 * one point, or hands over to the similarity search, which sorts the selected points into runs and
 * singles and selects whatever has a like shape or like handles. On a curve that wraps, the first
 * and last points stand for one seam, so the shifts treat them together. The commands set no
 * segment flags; findSelectedSegments derives those from the point flags, and the similarity
 * search reads them to tell runs from singles.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

bool isSelected(const Array& curve, int i) { return curve.Points[i].has(PointFlag::selected); }

// Selecting leaves the selected-segment flag alone; unselecting clears it with the selection.
void setSelected(Array& curve, int i, bool on) {
    Point& p = curve.Points[i];
    if (on) p.setFlag(PointFlag::selected, true);
    else p.flags = uint16_t(p.flags & ~(PointFlag::selected | PointFlag::selectedSegment));
}

// Either end's flag is enough to make both ends count as one seam.
bool wraps(const Array& curve) { return (curve.curveFlags & (CurveFlag::wrapAtStart | CurveFlag::wrapAtEnd)) != 0; }

bool anySelected(const Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (isSelected(curve, i)) return true;
    return false;
}

void moveLeft(Array& curve, int n, bool wrap) {
    if (!wrap) {
        // Ascending order reads each point before it is overwritten. What point 0 held drops off,
        // and applySelectionCommand deals with a selection emptied that way.
        for (int i = 1; i < n; ++i) setSelected(curve, i - 1, isSelected(curve, i));
        setSelected(curve, n - 1, false);
        return;
    }
    if (n < 2) return;
    const bool firstWas = isSelected(curve, 0);
    for (int i = 0; i <= n - 2; ++i) setSelected(curve, i, isSelected(curve, i + 1));
    // Point 0 already holds point 1's old state here, so copying it keeps both ends of the seam
    // equal.
    setSelected(curve, n - 1, isSelected(curve, 0));
    // The seam point's selection moves to the point left of the seam.
    setSelected(curve, n - 2, firstWas);
    // With two points, n - 2 is point 0 itself, so the line above changed one end of the seam and
    // the other has to follow.
    if (n == 2) setSelected(curve, n - 1, firstWas);
}

// Returns false when the command is complete (the seam took the selection).
bool moveRight(Array& curve, int n, bool wrap) {
    // Read before the shift overwrites it. With fewer than three points, n - 2 would be the seam
    // itself rather than its neighbour.
    const bool beforeSeamWas = wrap && n >= 3 && isSelected(curve, n - 2);
    const int begin = curve.rangeBegin();
    const int end = curve.rangeEnd();
    // Descending, so each point takes its left neighbour's old state; ascending would smear one
    // selected point over the whole range.
    for (int i = end - 1; i > begin; --i) setSelected(curve, i, isSelected(curve, i - 1));
    if (begin < end) setSelected(curve, begin, false);
    setSelected(curve, 0, false);
    if (!wrap) return true;
    setSelected(curve, n - 1, false);
    if (!beforeSeamWas) return true;
    setSelected(curve, n - 1, true);
    setSelected(curve, 0, true);
    return false;
}

void extendLeft(Array& curve, int n, bool wrap) {
    if (!wrap) {
        // Point i + 1 is still unchanged when i reads it, so the selection grows by exactly one:
        // with only point 3 selected, point 2 joins and point 1 does not.
        for (int i = 0; i <= n - 2; ++i) setSelected(curve, i, isSelected(curve, i) || isSelected(curve, i + 1));
        return;
    }
    if (n < 2) return;
    // The seam joins if it or point 1 was selected. With n = 5 and only point 1 selected, points 0
    // and 4 join, and then point 3 as the neighbour of point 4.
    const bool seam = isSelected(curve, 0) || isSelected(curve, 1);
    setSelected(curve, 0, seam);
    setSelected(curve, n - 1, seam);
    // Ascending, so the point left of the seam sees the seam as just updated.
    for (int i = 1; i <= n - 2; ++i) setSelected(curve, i, isSelected(curve, i) || isSelected(curve, i + 1));
}

void extendRight(Array& curve) {
    const int begin = curve.rangeBegin();
    // Descending, so growth stops after one point; the first point of the range has no left
    // neighbour here and keeps its state.
    for (int i = curve.rangeEnd() - 1; i > begin; --i)
        setSelected(curve, i, isSelected(curve, i) || isSelected(curve, i - 1));
}

// A run starts at a selected point with the segment flag and takes in the following points up to
// and including the first without it, which is the run's last point. Selected points outside runs
// are gathered and compared by handles once the runs are done. Both lists hold unsorted indices,
// which the searches turn back into positions.
void selectSimilar(Array& curve) {
    std::vector<int> run;
    std::vector<int> singles;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        const Point& p = curve.Points[i];
        const bool segment = p.has(PointFlag::selectedSegment);
        if (run.empty()) {
            if (!isSelected(curve, i)) continue;
            (segment ? run : singles).push_back(p.indexUnsorted);
            continue;
        }
        run.push_back(p.indexUnsorted);
        if (!segment) {
            selectSimilarRuns(curve, run);
            run.clear();
        }
    }
    if (!singles.empty()) selectSimilarHandles(curve, singles);
}

// Linear search for the position of a point by its unsorted index; -1 if none has it.
int findUnsorted(const Array& curve, int unsortedIndex) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].indexUnsorted == unsortedIndex) return i;
    return -1;
}

float selectionDistance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

constexpr float kHandleTolerance = 0.1f;
constexpr float kDirectionTolerance = 0.2f;
constexpr float kShortestDirection = 0.001f;

// Whether the directions from the points to their neighbours (step -1 or +1) agree; neighbours too close to give a
// direction, or missing in a record with inconsistent end flags, do not take part.
bool directionsAgree(const Array& curve, int ref, int j, int step) {
    const int n = curve.validCount();
    const int refNext = ref + step;
    const int jNext = j + step;
    if (refNext < 0 || refNext >= n || jNext < 0 || jNext >= n) return true;
    const vecT<float> u = curve.Points[refNext].XY - curve.Points[ref].XY;
    const vecT<float> v = curve.Points[jNext].XY - curve.Points[j].XY;
    const float lu = std::hypot(u.x, u.y);
    const float lv = std::hypot(v.x, v.y);
    // Written as a negated test so that a NaN length also counts as no direction.
    if (!(lu > kShortestDirection && lv > kShortestDirection)) return true;
    return selectionDistance(u * (1.0f / lu), v * (1.0f / lv)) <= kDirectionTolerance;
}

// A side is compared only when both points have a handle there; a side missing on either point
// never prevents a match.
bool handlesResemble(const Array& curve, int ref, int j) {
    const Point& r = curve.Points[ref];
    const Point& p = curve.Points[j];
    if (!r.has(PointFlag::noInHandle) && !p.has(PointFlag::noInHandle)) {
        if (selectionDistance(r.IV, p.IV) > kHandleTolerance || !directionsAgree(curve, ref, j, -1)) return false;
    }
    if (!r.has(PointFlag::noOutHandle) && !p.has(PointFlag::noOutHandle)) {
        if (selectionDistance(r.OV, p.OV) > kHandleTolerance || !directionsAgree(curve, ref, j, +1)) return false;
    }
    return true;
}

}  // namespace

void applySelectionCommand(Array& curve, int command) {
    const int n = curve.validCount();
    // The range test and the default case below rely on the order of the command values, with
    // MoveSelectionLeft lowest and SelectSimilar highest.
    if (n == 0 || command < MoveSelectionLeft || command > SelectSimilar) return;
    // Returns before the fallback at the end, so a search with nothing selected leaves the
    // selection empty.
    if (command == SelectSimilar) {
        selectSimilar(curve);
        return;
    }
    const bool wrap = wraps(curve);
    switch (command) {
        case MoveSelectionLeft: moveLeft(curve, n, wrap); break;
        case MoveSelectionRight:
            if (!moveRight(curve, n, wrap)) return;
            break;
        case ExtendSelectionLeft: extendLeft(curve, n, wrap); break;
        default: extendRight(curve); break;
    }
    if (anySelected(curve)) return;
    // A selection pushed off an end comes back on the end it left by.
    const bool leftward = command == MoveSelectionLeft || command == ExtendSelectionLeft;
    // Reached also when nothing was selected to begin with. A move left past point 0 selects point
    // n - 1, and a move right past the last point selects point 0; with wrapping the other end of
    // the seam is set too.
    setSelected(curve, leftward ? n - 1 : 0, true);
    if (wrap) setSelected(curve, leftward ? 0 : n - 1, true);
}

void selectSimilarHandles(Array& curve, const std::vector<int>& references) {
    const int n = curve.validCount();
    for (int reference : references) {
        const int ref = findUnsorted(curve, reference);
        if (ref < 0) continue;
        for (int j = 0; j < n; ++j) {
            // Points already selected are left alone, so a later reference cannot undo an earlier
            // one's matches and the result is the union over all references.
            if (isSelected(curve, j)) continue;
            const bool passes = handlesResemble(curve, ref, j);
            if (passes) QV_STD::printMessage("SELECTING %d", j);
            setSelected(curve, j, passes);
        }
    }
}

void selectSimilarRuns(Array& curve, std::vector<int>& run) {
    // Replaces the caller's unsorted indices in place with positions, so the list cannot be passed
    // in again as it was.
    for (int& index : run) index = findUnsorted(curve, index);
    const int n = int(run.size());
    for (int index : run)
        if (index < 0) return;  // a run that names a missing point has no shape to compare

    float tolerance = 0.0f;
    if (n >= 2) {
        float summed = 0.0f;
        for (int k = 1; k < n; ++k) summed += selectionDistance(curve.Points[run[k]].XY, curve.Points[run[k - 1]].XY);
        // One percent of the run's mean point spacing: spacings of 10 and 20 give 0.01 * 30 / 2 =
        // 0.15.
        tolerance = 0.01f * summed / float(n - 1);
    }
    const int count = curve.validCount();
    for (int s = 0; s <= count - n - 1; ++s) {
        bool matches = true;
        if (n >= 2) {
            // Each further point must be displaced from its counterpart by this same offset, so
            // only shifted copies match, not turned or scaled ones.
            const vecT<float> offset = curve.Points[s].XY - curve.Points[run[0]].XY;
            for (int k = 1; k < n && matches; ++k)
                matches = selectionDistance(offset, curve.Points[s + k].XY - curve.Points[run[k]].XY) <= tolerance;
        }
        if (!matches) continue;
        for (int k = 0; k < n; ++k) setSelected(curve, s + k, true);
    }
}

// Refreshes the segment flags and appends start and end pairs to spans without clearing it.
// Returns true when the curve is to be taken whole, which covers no selected segment as well as
// everything selected; false means the spans are separate runs, given in unsorted indices.
bool findSelectedSegments(Array& curve, std::vector<int32_t>& spans) {
    const int n = curve.validCount();
    if (n < 2) return true;
    bool anySegment = false;
    // Starts from the last point because the loop below stops one short of it.
    bool all = isSelected(curve, n - 1);
    for (int i = 0; i <= n - 2; ++i) {
        const bool both = isSelected(curve, i) && isSelected(curve, i + 1);
        curve.Points[i].setFlag(PointFlag::selectedSegment, both);
        anySegment = anySegment || both;
        all = all && isSelected(curve, i);
    }
    if (!anySegment || all) {
        spans.push_back(0);
        spans.push_back(n - 1);
        return true;
    }
    bool inRun = false;
    int start = 0;
    int end = 0;
    auto closeRun = [&] {
        // A lone selected point has equal start and end and yields no span: with 1, 2, 3 and 5
        // selected, only 1 to 3 is added.
        if (inRun && end > start) {
            spans.push_back(start);
            spans.push_back(end);
        }
        inRun = false;
    };
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        const int index = curve.Points[i].indexUnsorted;
        if (!isSelected(curve, i)) {
            closeRun();
        } else if (inRun) {
            end = index;
        } else {
            inRun = true;
            start = end = index;
        }
    }
    // Closes a run that reaches the end of the range.
    closeRun();
    return false;
}

// With nothing selected the answer is true and a value of 0. When it returns false, y is left
// untouched; y may be null if only the answer is wanted.
bool getSelectedValueAt(const Array& curve, float* y, float x) {
    const int n = curve.validCount();
    if (!anySelected(curve)) {
        if (y) *y = 0.0f;
        return true;
    }
    int onPoint = -1;
    // Exact hits are settled first because the interval test below excludes both ends; of several
    // selected points at the same x, the last one wins.
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
        if (isSelected(curve, i) && curve.Points[i].XY.x == x) onPoint = i;
    if (onPoint >= 0) {
        if (y) *y = curve.Points[onPoint].XY.y;
        return true;
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (curve.Points[i].XY.x < x && x < curve.Points[i + 1].XY.x && isSelected(curve, i) && isSelected(curve, i + 1)) {
            if (y) *y = getValueAt(curve, true, x);
            return true;
        }
    }
    return false;
}

}  // namespace UnoSpline
