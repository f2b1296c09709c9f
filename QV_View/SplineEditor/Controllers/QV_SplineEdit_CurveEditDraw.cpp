// The curve edit controller's drawing and keys.
#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Input/QV_KeyCodes.h"

namespace {

constexpr float kCurveEditGridSpacing = 8.0f;  // screen pixels the closest grid lines may come together
// Change in y for one press of + or -, before the grid's rows and the shift key make it smaller.
constexpr float kCurveEditKeyStep = 0.1f;
constexpr float kCurveEditFineFactor = 0.1f;
constexpr int kCurveEditEscape = 27;

}  // namespace

// Paints from back to front, so later layers cover earlier ones: background, loop region, passive
// curve, grid, edited curve, points and handles, and last the tool's feedback rectangle.
void UNO_Curve_EditController::draw(QV_Context* context) {
    if (!context) return;
    CurveFrame& frame = activeCurveFrame();
    if (curveStyle.backgroundColour) {
        context->setColour(curveStyle.backgroundColour);
        context->fillRect(frame.bounds);
    }
    UNO_CurveLayer::drawLoopRegion(curveStyle, context, frame);
    if (guideShown) {
        const CurveFrame& passive = editGuide ? curveFrame : guideFrame;
        UNO_CurveLayer::drawCurvePath(shadowStyle, context, passive, -1, -1);
    }
    if (grid) {
        const float width = frame.curve ? UnoSpline::xExtent(*frame.curve) : 0.0f;
        // Share of the view range per pixel; times the curve's width it becomes curve units per
        // pixel. A view of 0 to 1 over 400 pixels and a width of 2 pass on 8 * 0.0025 * 2 = 0.04.
        // A frame without width gives 0 instead of a division by zero.
        const float span = frame.bounds.w > 0.0f ? (frame.viewEnd - frame.viewStart) / frame.bounds.w : 0.0f;
        grid->updateXLines(kCurveEditGridSpacing * span * width, width);
        UNO_CurveLayer::drawGrid(curveStyle, context, frame, *grid);
    }
    int first = -1, second = -1;
    // A running drag takes precedence over the hover, so the dragged segment stays marked wherever
    // the mouse is.
    if (segmentDrag) {
        first = mouseParameters.segmentFirst;
        second = mouseParameters.segmentSecond;
    } else if (hoverKind == UNO_HoverKind::segment) {
        first = hoverSegmentFirst;
        second = hoverSegmentSecond;
    }
    UNO_CurveLayer::drawCurvePath(curveStyle, context, frame, first, second);
    UNO_CurveLayer::drawPointsAndHandles(curveStyle, context, frame, hoverIndex, hoverKind);
    QV_Rect feedback;
    if (currentTool && frame.curve && currentTool->getFeedbackRect(feedback)) {
        const vecT<float> a = toScreen(frame, {feedback.x, feedback.y});
        const vecT<float> b = toScreen(frame, {feedback.x + feedback.w, feedback.y + feedback.h});
        context->setColour(kSelectionRectColour);
        // The converted corners can come out in either order, so minimum and absolute difference
        // keep the size from going negative.
        context->fillRect({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    }
}

void UNO_Curve_EditController::moveSelection(float step) {
    UnoSpline::Array* curve = getActiveCurve();
    if (!curve) return;
    UnoSpline::moveSelectedPoints(*curve, UnoSpline::MoveInsideGaps, 0.0f, step);
    updateSelectionInfo();
}

bool UNO_Curve_EditController::handleKey(int character, uint32_t modifiers) {
    // Function tools see the key first, so their shortcuts win over the fixed keys below.
    if (runFunctionShortcut(character, modifiers)) return true;
    const bool shift = (modifiers & QV_Keys::kShift) != 0;
    if (character == kCurveEditEscape) {
        if (UnoSpline::Array* curve = getActiveCurve()) {
            for (int i = 0; i < curve->validCount(); ++i)
                curve->Points[i].setFlag(UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment, false);
            UnoSpline::removeBadPoints(*curve);
        }
        return true;
    }
    if (character == '+' || character == '-') {
        float step = character == '+' ? kCurveEditKeyStep : -kCurveEditKeyStep;
        // With 11 row lines the step is 0.1 / 10 = 0.01, and 0.001 with shift. Fewer than two
        // lines leave it undivided, which also keeps the divisor above zero.
        if (grid && grid->getNumYLines() >= 2) step /= float(grid->getNumYLines() - 1);
        if (shift) step *= kCurveEditFineFactor;
        moveSelection(step);
        return true;
    }
    const bool plainG = character == 'g' && !shift;
    const bool editG = character == 'G' || (character == 'g' && shift);
    if (!plainG && !editG) return false;
    // While no guide is shown, both keys only bring up slot 0; the key counts as handled even if
    // that slot is empty.
    if (!guideShown) {
        if (hasGuide(0)) showGuide(0, true);
        applyGuideColour();
        return true;
    }
    // Plain g steps through the guide slots while the guide is edited, going back to 0 after the
    // last; an empty slot leaves guide and index unchanged. While the curve is edited it hides the
    // guide.
    if (plainG && editGuide) {
        const int next = guideIndex >= kMaxGuides - 1 ? 0 : guideIndex + 1;
        QV_STD::printMessage("Setting Guide %d %d", next, editGuide ? 1 : 0);
        if (hasGuide(next)) {
            guideFrame.curve = guides[next];
            guideIndex = next;
        }
    } else if (plainG) {
        hideGuide();
    } else if (guideIndex < 0) {
        hideGuide();
    } else if (hasGuide(guideIndex)) {
        // Shift and g swaps which of the two curves is edited, keeping the same slot.
        editGuide = !editGuide;
        guideFrame.curve = guides[guideIndex];
    }
    applyGuideColour();
    return true;
}
