/*
 * Edits the morph vector of one curve point directly while the mouse moves. setTarget picks the
 * point and flags it, mouseDown and mouseDrag write the vector's end, and mouseUp or mouseClicked
 * can take the flag off again. Each step looks the point up anew through targetPoint, so a missing
 * curve or an index out of range changes no point.
 */
#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"

const char* UNO_MorphVector_Tool::getCursorAndHelp(int regionCode, const char*& cursorName) const {
    if (regionCode == UNO_Region::morphVector) {
        cursorName = "System.PointingHand";
        return "Click: Move MorphVector.";
    }
    if (regionCode == UNO_Region::point) {
        cursorName = "UnoSplineWave.MorphVector";
        return "Click: Add or delete MorphVector. Right-click & drag: Move point.";
    }
    cursorName = "System.Arrow";
    return nullptr;
}

UnoSpline::Point* UNO_MorphVector_Tool::targetPoint() const {
    if (!curve || targetIndex < 0 || targetIndex >= curve->validCount()) return nullptr;
    return &curve->Points[targetIndex];
}

vecT<float> UNO_MorphVector_Tool::clampToCurve(vecT<float> position) const {
    // A negative extent is raised to 0, because std::clamp needs an upper bound that is not below
    // the lower one.
    const float width = curve ? std::max(UnoSpline::xExtent(*curve), 0.0f) : 0.0f;
    return {std::clamp(position.x, 0.0f, width), std::clamp(position.y, 0.0f, 1.0f)};
}

void UNO_MorphVector_Tool::setTarget(int index, int) {
    targetIndex = index;
    if (UnoSpline::Point* p = targetPoint()) p->setFlag(UnoSpline::PointFlag::hasMorphVector, true);
}

bool UNO_MorphVector_Tool::mouseDown(vecT<float> position) {
    UnoSpline::Point* p = targetPoint();
    if (!p) return false;
    p->setFlag(UnoSpline::PointFlag::hasMorphVector, true);
    p->MV = clampToCurve(position);
    return true;
}

bool UNO_MorphVector_Tool::mouseDrag(vecT<float> position) {
    UnoSpline::Point* p = targetPoint();
    if (!p) return false;
    p->MV = clampToCurve(position);
    return true;
}

bool UNO_MorphVector_Tool::mouseUp(vecT<float>) {
    UnoSpline::Point* p = targetPoint();
    // Compares exactly: the vector goes only if its clamped end has the very coordinates of the
    // point.
    if (!p || p->MV.x != p->XY.x || p->MV.y != p->XY.y) return false;
    p->setFlag(UnoSpline::PointFlag::hasMorphVector, false);
    return true;
}

bool UNO_MorphVector_Tool::mouseClicked() {
    if (UnoSpline::Point* p = targetPoint()) p->setFlag(UnoSpline::PointFlag::hasMorphVector, false);
    return true;
}
