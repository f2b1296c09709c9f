/*
 * Looks up curve operations by tool code or by key in one constant table and runs their bodies in
 * place on a curve. Menu and palette runs follow the operation's apply mode, which may select a
 * point or narrow the point range for the body and undoes that afterwards; key runs call the body
 * directly. Both paths sort the curve after the body, so point indexes held from before a run may
 * be stale. Within a run, points are followed by their unsorted index instead.
 */
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"

#include <array>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_GuideOps.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_SinOMatic.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"

namespace UNO_CurveOps {

using UnoSpline::Array;

namespace {

// Bodies that read nothing of the controller.
template <void (*Body)(Array&)>
void curveOnly(Array& curve, UNO_CurveOpContext&) {
    // Body is a template argument, so each use yields a plain function whose address fits
    // OperationBody.
    Body(curve);
}

// The table's bodies take no amount, so each fixed length needs a function of its own.
void addOne(Array& curve, UNO_CurveOpContext&) { addLength(curve, 1.0f); }
void addFour(Array& curve, UNO_CurveOpContext&) { addLength(curve, 4.0f); }
// The loop setters take a const context, which makes their type differ from OperationBody, hence
// the wrappers. They read context.hitPointIndex, not the pointIndex given to runOperation, so a
// caller has to fill in both.
void loopStartOnHit(Array& curve, UNO_CurveOpContext& context) { setLoopStart(curve, context); }
void loopEndOnHit(Array& curve, UNO_CurveOpContext& context) { setLoopEnd(curve, context); }

constexpr int kKeyL = 'l';
constexpr int kKeyX = 'x';

// The size must match the number of rows: a missing row would leave a default entry whose null
// body is called unchecked. Left and Right appear twice each and are told apart by Shift or Option
// alone.
const std::array<CurveOperation, 29> kCurveOperations{{
    {ToolCode::SelectAll, ApplyOnce, QV_Keys::kEscape, QV_Keys::kShift, curveOnly<selectAll>},
    {ToolCode::InvertSelection, ApplyOnce, 0, 0, curveOnly<invertSelection>},
    {ToolCode::Delete, ApplyOnHitPoint, QV_Keys::kDelete, 0, curveOnly<deleteSelected>},
    {ToolCode::SelectSimilar, ApplyOnce, 0, 0, curveOnly<selectSimilar>},
    {ToolCode::ExpandSelectionL, ApplyOnce, QV_Keys::kLeft, QV_Keys::kShift, curveOnly<expandSelectionLeft>},
    {ToolCode::ExpandSelectionR, ApplyOnce, QV_Keys::kRight, QV_Keys::kShift, curveOnly<expandSelectionRight>},
    {ToolCode::MoveSelectionL, ApplyOnce, QV_Keys::kLeft, QV_Keys::kOption, moveSelectionLeft},
    {ToolCode::MoveSelectionR, ApplyOnce, QV_Keys::kRight, QV_Keys::kOption, moveSelectionRight},
    {ToolCode::SinOMatic, ApplyOnce, 0, 0, curveOnly<sinOMatic>},
    {ToolCode::Beautify, ApplyOnce, 0, 0, curveOnly<beautify>},
    {ToolCode::Add1, ApplyOnce, 0, 0, addOne},
    {ToolCode::Add4, ApplyOnce, 0, 0, addFour},
    {ToolCode::Double, ApplyOnce, 0, 0, curveOnly<doubleLength>},
    {ToolCode::Half, ApplyOnce, 0, 0, curveOnly<halveLength>},
    {ToolCode::SetLoopStart, ApplyOnce, 0, 0, loopStartOnHit},
    {ToolCode::SetLoopEnd, ApplyOnce, 0, 0, loopEndOnHit},
    {ToolCode::SetLoopToSelection, ApplyPerSelectedRun, 0, 0, curveOnly<setLoopToSelection>},
    {ToolCode::CleanUp, ApplyOnce, 0, 0, curveOnly<cleanUp>},
    {ToolCode::LineUp, ApplyOnce, kKeyL, 0, curveOnly<lineUp>},
    {ToolCode::DistributeX, ApplyOnce, kKeyX, 0, curveOnly<distributeX>},
    {ToolCode::Simplify, ApplyOnce, 0, 0, curveOnly<simplify>},
    {ToolCode::MaxTo, ApplyOnce, 0, 0, UNO_GuideOps::maxTo},
    {ToolCode::MinTo, ApplyOnce, 0, 0, UNO_GuideOps::minTo},
    {ToolCode::ScaleBelow, ApplyOnce, 0, 0, UNO_GuideOps::scaleBelow},
    {ToolCode::ScaleAbove, ApplyOnce, 0, 0, UNO_GuideOps::scaleAbove},
    {ToolCode::PrintTo, ApplyOnce, 0, 0, UNO_GuideOps::printTo},
    {ToolCode::CutAbove, ApplyOnce, 0, 0, UNO_GuideOps::cutAbove},
    {ToolCode::CutBelow, ApplyOnce, 0, 0, UNO_GuideOps::cutBelow},
    {ToolCode::AddFitting, ApplyOnce, 0, 0, UNO_GuideOps::addFitting},
}};

bool hasJoinedEnds(const Array& curve) {
    return (curve.curveFlags & (UnoSpline::CurveFlag::wrapAtStart | UnoSpline::CurveFlag::wrapAtEnd)) != 0;
}

// Linear search for the point's present position, -1 when no point carries the index any more.
int findByUnsortedIndex(const Array& curve, int unsortedIndex) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].indexUnsorted == unsortedIndex) return i;
    return -1;
}

void resetRange(Array& curve) {
    curve.pointRangeFirst = 0;
    curve.pointRangeLast = -1;
}

// The operation on one unselected point: selected for the run with the range narrowed to it, deselected afterwards
// wherever the run left it. On a curve whose ends are joined the two ends count as one point.
void runOnUnselectedPoint(Array& curve, const CurveOperation& operation, int index, UNO_CurveOpContext& context) {
    const int n = curve.validCount();
    int twin = -1;
    // With 5 points, index 0 gives twin 4, index 4 gives 0 and index 2 gives -1. The n > 1 test
    // keeps a lone point from becoming its own twin.
    if (hasJoinedEnds(curve) && n > 1) twin = index == 0 ? n - 1 : index == n - 1 ? 0 : -1;
    // Both identities are taken before the body runs, because it may move or remove points and so
    // shift their positions.
    const int pointTag = curve.Points[index].indexUnsorted;
    const int twinTag = twin >= 0 ? curve.Points[twin].indexUnsorted : -1;
    curve.Points[index].setFlag(UnoSpline::PointFlag::selected, true);
    if (twin >= 0) curve.Points[twin].setFlag(UnoSpline::PointFlag::selected, true);
    // The twin is selected too but stays outside the range, so a body that walks the range meets
    // the hit point alone.
    curve.pointRangeFirst = index;
    curve.pointRangeLast = index;
    operation.body(curve, context);
    // The segment flag is cleared along with the selection because the body may have set it. A
    // point the body removed is not found and is skipped.
    for (int tag : {pointTag, twinTag}) {
        if (tag < 0) continue;
        const int found = findByUnsortedIndex(curve, tag);
        if (found >= 0)
            curve.Points[found].setFlag(UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment, false);
    }
    resetRange(curve);
}

void runPerSelectedRun(Array& curve, const CurveOperation& operation, UNO_CurveOpContext& context) {
    std::vector<int32_t> spans;
    // On a true result the body runs once with the point range as it stands, and the spans are not
    // used.
    if (UnoSpline::findSelectedSegments(curve, spans)) {
        operation.body(curve, context);
        return;
    }
    // The spans hold pairs of unsorted indexes, first and last point of a run: four entries mean
    // two runs. Positions are looked up afresh for each run, since the body of an earlier one may
    // have shifted them.
    for (size_t k = 0; k + 1 < spans.size(); k += 2) {
        const int first = findByUnsortedIndex(curve, spans[k]);
        const int last = findByUnsortedIndex(curve, spans[k + 1]);
        if (first < 0 || last < 0) continue;  // the run's end went away with an earlier run
        curve.pointRangeFirst = first;
        curve.pointRangeLast = last;
        operation.body(curve, context);
    }
    // Without this, later operations would still see the range of the last run.
    resetRange(curve);
}

}  // namespace

// The span and the pointers returned by the find functions refer to this static table, so callers
// may keep them.
std::span<const CurveOperation> curveOperations() { return kCurveOperations; }

const CurveOperation* findOperation(int code) {
    for (const CurveOperation& operation : kCurveOperations)
        if (operation.code == code) return &operation;
    return nullptr;
}

const CurveOperation* findKeyOperation(int character, uint32_t modifiers) {
    // Rows without a key hold character 0 and modifiers 0, and would otherwise match here.
    if (character == 0) return nullptr;
    const CurveOperation* found = nullptr;
    for (const CurveOperation& operation : kCurveOperations) {
        if (operation.keyChar != character || operation.keyModifiers != modifiers) continue;
        // The lowest code wins, whatever the order of the rows: if rows with codes 9 and 4 shared
        // a key, 4 would be returned.
        if (!found || operation.code < found->code) found = &operation;
    }
    return found;
}

void runOperation(Array& curve, const CurveOperation& operation, int pointIndex, UNO_CurveOpContext& context) {
    switch (operation.applyMode) {
        case ApplyOnHitPoint:
            // This test must come before the point is read. A negative index passes it and then
            // runs the body on the existing selection.
            if (pointIndex >= curve.validCount()) return;
            if (pointIndex < 0 || curve.Points[pointIndex].has(UnoSpline::PointFlag::selected))
                operation.body(curve, context);
            else
                runOnUnselectedPoint(curve, operation, pointIndex, context);
            break;
        case ApplyPerSelectedRun: runPerSelectedRun(curve, operation, context); break;
        default: operation.body(curve, context); break;
    }
    // Reached in every mode once the body has run; only the stale hit index above returns without
    // sorting.
    UnoSpline::sortPoints(curve, 1);
}

// The apply mode is not consulted. Among the operations with a key only Delete has a mode other
// than ApplyOnce, and by key it acts on the selection, never on a point under the mouse.
bool runKeyOperation(Array& curve, int character, uint32_t modifiers, UNO_CurveOpContext& context) {
    const CurveOperation* operation = findKeyOperation(character, modifiers);
    if (!operation) return false;
    // Puts the points in order and renumbers them before the body, which may rely on neighbours
    // being adjacent in the array.
    UnoSpline::sortPoints(curve, 1);
    operation->body(curve, context);
    UnoSpline::sortPoints(curve, 1);
    UnoSpline::removeBadPoints(curve);
    return true;
}

}  // namespace UNO_CurveOps
