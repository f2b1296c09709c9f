#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.h"

#include <utility>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"

namespace {

constexpr uint32_t kFunctionToolClosedShape = UnoSpline::CurveFlag::wrapAtStart | UnoSpline::CurveFlag::wrapAtEnd;
constexpr uint16_t kFunctionToolSelection = UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment;

int functionToolFindUnsorted(const UnoSpline::Array& curve, int unsortedIndex) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].indexUnsorted == unsortedIndex) return i;
    return -1;
}

// On a closed shape the first and the last point are one point of the drawn shape: the other end, or -1.
int functionToolTwin(const UnoSpline::Array& curve, int index) {
    const int n = curve.validCount();
    if ((curve.curveFlags & kFunctionToolClosedShape) == 0 || n < 2) return -1;
    if (index == 0) return n - 1;
    if (index == n - 1) return 0;
    return -1;
}

void functionToolWholeRange(UnoSpline::Array& curve) {
    curve.pointRangeFirst = 0;
    curve.pointRangeLast = -1;
}

}  // namespace

UNO_Function_Tool::UNO_Function_Tool(int mode_, Function function_, Condition condition_)
    : mode(mode_), function(std::move(function_)), condition(std::move(condition_)) {}

UNO_Function_Tool::UNO_Function_Tool(int mode_, Function function_, int character, int modifiers)
    : mode(mode_), shortcutCharacter(character), shortcutModifiers(modifiers), function(std::move(function_)) {}

UNO_Function_Tool::UNO_Function_Tool(int mode_, Function function_, Condition condition_, int character, int modifiers)
    : mode(mode_),
      shortcutCharacter(character),
      shortcutModifiers(modifiers),
      function(std::move(function_)),
      condition(std::move(condition_)) {}

void UNO_Function_Tool::callFunction() {
    if (function) function(curve);
}

bool UNO_Function_Tool::callCondition() { return condition ? condition(curve) : true; }

bool UNO_Function_Tool::isApplicable(vecT<float>) { return callCondition(); }

void UNO_Function_Tool::setPointIndex(int index) {
    pointIndex = index;
    secondIndex = -1;
}

void UNO_Function_Tool::setSegment(int first, int second, float) {
    pointIndex = first;
    secondIndex = second;
}

bool UNO_Function_Tool::mouseDown(vecT<float>) {
    switch (mode) {
        case WholeCurve: callFunction(); break;
        case OnPoint: runOnPoint(); break;
        case PerSelectedRun: runPerSelectedRun(); break;
        default: break;
    }
    if (curve) UnoSpline::sortPoints(*curve, 1);
    pointIndex = -1;
    secondIndex = -1;
    return true;
}

// The point under the mouse is selected for the call alone when the user had not selected it; the function may
// move or re-sort points, so the point is found again by its identity to be deselected.
void UNO_Function_Tool::runOnPoint() {
    if (!curve || pointIndex < 0) {
        callFunction();
        return;
    }
    UnoSpline::Array& c = *curve;
    if (pointIndex >= c.validCount()) return;  // a stale index names no point: nothing to run on
    if (c.Points[pointIndex].has(UnoSpline::PointFlag::selected)) {
        callFunction();
        return;
    }
    const int identity = c.Points[pointIndex].indexUnsorted;
    c.Points[pointIndex].setFlag(UnoSpline::PointFlag::selected, true);
    const int twin = functionToolTwin(c, pointIndex);
    if (twin >= 0) c.Points[twin].setFlag(UnoSpline::PointFlag::selected, true);
    c.pointRangeFirst = pointIndex;
    c.pointRangeLast = pointIndex;
    callFunction();
    const int found = functionToolFindUnsorted(c, identity);
    if (found >= 0) {
        c.Points[found].setFlag(kFunctionToolSelection, false);
        const int foundTwin = functionToolTwin(c, found);
        if (foundTwin >= 0) c.Points[foundTwin].setFlag(kFunctionToolSelection, false);
    }
    functionToolWholeRange(c);
}

void UNO_Function_Tool::runPerSelectedRun() {
    if (!curve) {
        callFunction();
        return;
    }
    UnoSpline::Array& c = *curve;
    std::vector<int32_t> runs;
    if (UnoSpline::findSelectedSegments(c, runs)) {
        callFunction();
        return;
    }
    for (size_t k = 0; k + 1 < runs.size(); k += 2) {
        const int first = functionToolFindUnsorted(c, runs[k]);
        const int last = functionToolFindUnsorted(c, runs[k + 1]);
        // An earlier run's function removed an end of this run: there is no range left to give it.
        if (first < 0 || last < 0) continue;
        c.pointRangeFirst = first;
        c.pointRangeLast = last;
        callFunction();
    }
    functionToolWholeRange(c);
}
