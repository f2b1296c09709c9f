/*
 * Keeps the frame, tool and grid it was last handed and gives them back on request, while its
 * mouse, key and draw methods leave the curve alone. The curve getters read frame.curve, so they
 * answer with whatever the last setFrame stored. prepareCurve is the one method here that changes
 * a curve, and it works on the curve passed in, not on the stored one.
 */
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Controller.h"

void UNO_PassThrough_Controller::setStyle(QV_ControlHost*, QV_Colour* const*) {}

// Keeps the two curve pointers, so both curves must stay alive until the next call replaces them.
// The frame's other fields keep their values.
void UNO_PassThrough_Controller::setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve,
                                          UnoSpline::Array* target, float viewStart, float viewEnd) {
    frame.bounds = bounds;
    frame.curve = editCurve;
    frame.viewStart = viewStart;
    frame.viewEnd = viewEnd;
    morphTarget = target;
}

// Answers with the address of the member, so later setFrame calls show through it; `tools` stays
// as the caller passed it.
CurveFrame* UNO_PassThrough_Controller::getFrameAndTools(vecT<float>, ToolSet&) { return &frame; }

bool UNO_PassThrough_Controller::buildContextMenu(vecT<float>, std::vector<int>&, std::map<int, std::string>&) {
    return false;
}

bool UNO_PassThrough_Controller::mouseDown(vecT<float>, bool, bool, bool) { return false; }
void UNO_PassThrough_Controller::mouseDrag(vecT<float>, float, float) {}
void UNO_PassThrough_Controller::mouseUp(vecT<float>, bool) {}
bool UNO_PassThrough_Controller::wantsDoubleClick(vecT<float>) { return true; }
void UNO_PassThrough_Controller::doubleClick(vecT<float>) {}
// The marker follows the mouse exactly, with no snapping to the grid.
bool UNO_PassThrough_Controller::mouseMoved(vecT<float> point, vecT<float>& marker) {
    marker = point;
    return false;
}
bool UNO_PassThrough_Controller::handleKey(int, uint32_t) { return false; }
void UNO_PassThrough_Controller::draw(QV_Context*) {}
bool UNO_PassThrough_Controller::performToolCode(int code, int) { return code >= 128; }
void UNO_PassThrough_Controller::updatePaletteItems(std::vector<PaletteItem>&) {}
bool UNO_PassThrough_Controller::checkToolCode(int, int) { return true; }
bool UNO_PassThrough_Controller::getInfoText(char*, char*) { return false; }
std::vector<UNO_CursorEntry> UNO_PassThrough_Controller::getCursors(vecT<float>) { return {}; }
UnoSpline::Array* UNO_PassThrough_Controller::getActiveCurve() { return frame.curve; }
UnoSpline::Array* UNO_PassThrough_Controller::getEditCurve() { return frame.curve; }
UnoSpline::Array* UNO_PassThrough_Controller::getCurveAt(vecT<float>) { return frame.curve; }
// -1 lies outside the guides 0 to 2 and so means none.
int UNO_PassThrough_Controller::getGuideIndex() { return -1; }
int UNO_PassThrough_Controller::getToolCode() { return modeCode; }
void UNO_PassThrough_Controller::setCurrentTool(Abstract_UNO_Edit* tool) { currentTool = tool; }
Abstract_UNO_Edit* UNO_PassThrough_Controller::getCurrentTool() { return currentTool; }
void UNO_PassThrough_Controller::setGrid(Abstract_UNO_Grid* newGrid) { grid = newGrid; }

void UNO_PassThrough_Controller::prepareCurve(UnoSpline::Array& curve) {
    using UnoSpline::PointFlag::selected;
    // Sorting must come first: the loop takes Points[i + 1] as the right-hand neighbour.
    UnoSpline::sortPoints(curve, 1);
    const int n = curve.validCount();
    // The flag on point i speaks for the segment from i to i + 1. With points 0 and 1 selected and
    // 2 not, point 0 gets it and point 1 loses it; the last point starts no segment and is not
    // touched.
    for (int i = 0; i + 1 < n; ++i)
        curve.Points[i].setFlag(UnoSpline::PointFlag::selectedSegment,
                                curve.Points[i].has(selected) && curve.Points[i + 1].has(selected));
}

int UNO_PassThrough_Controller::getShapeCount() { return 0; }
UnoSpline::Array* UNO_PassThrough_Controller::getShape(int) { return nullptr; }
bool UNO_PassThrough_Controller::shapesChanged() { return false; }
void UNO_PassThrough_Controller::clearShapesChanged() {}
