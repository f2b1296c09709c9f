#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"

#include <array>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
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
    Body(curve);
}

void addOne(Array& curve, UNO_CurveOpContext&) { addLength(curve, 1.0f); }
void addFour(Array& curve, UNO_CurveOpContext&) { addLength(curve, 4.0f); }
void loopStartOnHit(Array& curve, UNO_CurveOpContext& context) { setLoopStart(curve, context); }
void loopEndOnHit(Array& curve, UNO_CurveOpContext& context) { setLoopEnd(curve, context); }

constexpr int kKeyL = 'l';
constexpr int kKeyX = 'x';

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

}  // namespace

std::span<const CurveOperation> curveOperations() { return kCurveOperations; }

const CurveOperation* findOperation(int code) {
    for (const CurveOperation& operation : kCurveOperations)
        if (operation.code == code) return &operation;
    return nullptr;
}

const CurveOperation* findKeyOperation(int character, uint32_t modifiers) {
    if (character == 0) return nullptr;
    const CurveOperation* found = nullptr;
    for (const CurveOperation& operation : kCurveOperations) {
        if (operation.keyChar != character || operation.keyModifiers != modifiers) continue;
        if (!found || operation.code < found->code) found = &operation;
    }
    return found;
}

bool runKeyOperation(Array& curve, int character, uint32_t modifiers, UNO_CurveOpContext& context) {
    const CurveOperation* operation = findKeyOperation(character, modifiers);
    if (!operation) return false;
    UnoSpline::sortPoints(curve, 1);
    operation->body(curve, context);
    UnoSpline::sortPoints(curve, 1);
    UnoSpline::removeBadPoints(curve);
    return true;
}

}  // namespace UNO_CurveOps
