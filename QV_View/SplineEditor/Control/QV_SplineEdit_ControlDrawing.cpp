/*
 * Publishes the editor's adjustable measures and paints the control. Painting goes from the
 * background through the clipped curves to the help box, so the help text lies on top. The active
 * controller draws the curves, and it is handed colours, metrics, curves and view range anew on
 * each draw, so a changed property shows at the next redraw. The first draw also sets drawnOnce,
 * which the hover code waits for.
 */
#include <algorithm>
#include <iterator>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"

namespace {

constexpr int kSplineBorderSlot = 1;
constexpr int kSplineKnotsSlot = 11;
constexpr int kSplineMorphVectorsSlot = 12;
constexpr int kSplineLoopStartGraphic = 3;
constexpr int kSplineLoopEndGraphic = 4;
constexpr float kSplineClipInset = 2.0f;
constexpr float kSplineHelpLineHeight = 20.0f;
constexpr float kSplineHelpFontSize = 12.0f;
// Fallback colours of the help box, used when the control has no colour in slot 12 for the fill or
// slot 11 for the text.
constexpr uint32_t kSplineHelpFill = 0x00000040u;
constexpr uint32_t kSplineHelpText = 0xffffffffu;
constexpr int kSplineColourSlots = 26;

}  // namespace

// Fills out with 19 entries and returns that number; the caller must provide the room. The entries
// get the addresses of the live members, not copies of their values.
int QV_UnorderedSplineEditor::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    UNO_CurveMetrics& m = metrics;
    int n = 0;
    out[n++] = P::floatValue("Left Inset", &insets[0], 0, 50, 10, 1);
    out[n++] = P::floatValue("Top Inset", &insets[1], 0, 50, 10, 1);
    out[n++] = P::floatValue("Right Inset", &insets[2], 0, 50, 10, 1);
    out[n++] = P::floatValue("Bottom Inset", &insets[3], 0, 50, 10, 1);
    out[n++] = P::floatValue("Curve Separation", &m.curveSeparation, 0, 50, 10, 1);
    out[n++] = P::floatValue("Line Width", &m.lineWidth, 1, 5, 2, 0.1f);
    out[n++] = P::floatValue("Dot Radius", &m.dotRadius, 2, 6, 3, 0.1f);
    out[n++] = P::floatValue("Grid X Label Size", &m.gridXLabelSize, 6, 12, 8, 1);
    out[n++] = P::floatValue("Grid X Label X", &m.gridXLabelX, -50, 50, 4, 1);
    out[n++] = P::floatValue("Grid X Label Y", &m.gridXLabelY, -25, 1000, 90, 1);
    out[n++] = P::integer("Grid X Label Alignment", &m.gridXLabelAlignment, 0, 1, 0);
    out[n++] = P::floatValue("Grid X Line Overflow", &m.gridXLineOverflow, -25, 25, 0, 1);
    out[n++] = P::floatValue("Grid Band Top", &m.gridBandTop, 0, 25, 0, 0.1f);
    out[n++] = P::floatValue("Grid Band Bottom", &m.gridBandBottom, 0, 25, 0, 0.1f);
    // The band starts 12 high; its declared default is the same, so a stored script writes no line for it.
    out[n++] = P::floatValue("Region Size", &m.regionSize, 0, 25, 12, 0.1f);
    out[n++] = P::floatValue("Region Offset", &m.regionOffset, 0, 5, 0, 0.1f);
    out[n++] = P::floatValue("Region Handle Width", &m.regionHandleWidth, 0, 24, 12, 0.1f);
    out[n++] = P::floatValue("Region Handle Spread", &m.regionHandleSpread, 0, 12, 6, 0.1f);
    // The drag distance that counts as a change of 1.0: at 200, moving 50 to the right gives 0.25.
    out[n++] = P::floatValue("Mouse Travel", &mouseTravel, 50, 500, 200, 10);
    return n;
}

void QV_UnorderedSplineEditor::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect b = getBounds();
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &b, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* border = getColour(kSplineBorderSlot)) {
        context->setColour(border);
        context->fillRect(b);
    }
    if (activeController) {
        // Starts out all null, so slots beyond the colours the control has reach the controller as
        // null pointers.
        QV_Colour* slots[kSplineColourSlots] = {};
        for (int i = 0; i < std::min(kSplineColourSlots, getNumColours()); ++i) slots[i] = getColour(i);
        activeController->setStyle(getHost(), slots);
        // Both graphics must be in metrics before handDrawStateTo copies it, or the controller
        // would draw with the previous ones.
        metrics.loopHandleLeft = getGraphic(kSplineLoopStartGraphic);
        metrics.loopHandleRight = getGraphic(kSplineLoopEndGraphic);
        handDrawStateTo(*activeController);
        // The controller receives pointers to the editor's own curves, so its edits land directly
        // in editCurve and morphTarget, from where commitCurves sends them.
        activeController->setFrame(curveArea(), &editCurve, &morphTarget, viewStart, viewEnd);
        // Saving and restoring the state confines the clip to the curves; the help box drawn
        // afterwards may use the full bounds.
        context->saveState();
        context->setClipRect({b.x + kSplineClipInset, b.y + kSplineClipInset, b.w - 2.0f * kSplineClipInset,
                              b.h - 2.0f * kSplineClipInset});
        activeController->draw(context);
        context->restoreState();
    }
    drawHelpBox(context);
    drawnOnce = true;
}

void QV_UnorderedSplineEditor::drawHelpBox(QV_Context* context) {
    const int lines = std::clamp(helpLineCount, 0, kMaxHelpLines);
    if (!showHelp || lines == 0) return;
    const QV_Rect b = getBounds();
    const float height = kSplineHelpLineHeight * float(lines);
    // The box takes the half away from the mouse. With bounds 300 high from 0 and three lines it
    // is 60 high: a hover at y 200 puts it at 0, one at y 100 puts it at 240.
    const bool atTop = hoverPoint.y > b.y + b.h / 2.0f;
    const QV_Rect box{b.x, atTop ? b.y : b.y + b.h - height, b.w, height};
    if (QV_Colour* fill = getColour(kSplineMorphVectorsSlot)) context->setColour(fill);
    else context->setColour(kSplineHelpFill);
    context->fillRect(box);
    if (QV_Colour* text = getColour(kSplineKnotsSlot)) context->setColour(text);
    else context->setColour(kSplineHelpText);
    context->setFontSize(kSplineHelpFontSize);
    for (int i = 0; i < lines; ++i) {
        const QV_Rect row{box.x, box.y + kSplineHelpLineHeight * float(i), box.w, kSplineHelpLineHeight};
        context->drawText(helpLines[i], &row, 1, 1);
    }
}

// Metrics are copied by value, and controllers not derived from UNO_Curve_BaseController are
// passed over. The guides go to editController even when another controller is being drawn; the
// cast gives null for a null pointer, so a missing one is skipped.
void QV_UnorderedSplineEditor::handDrawStateTo(Abstract_UNO_EditController& controller) {
    if (auto* base = dynamic_cast<UNO_Curve_BaseController*>(&controller)) base->metrics = metrics;
    if (auto* edit = dynamic_cast<UNO_Curve_EditController*>(editController)) edit->setGuides(guideList, 3);
}
