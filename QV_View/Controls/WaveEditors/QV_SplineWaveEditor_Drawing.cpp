/*
 * Paints the control from back to front: background, border, curve, then handles and discs.
 * Records are converted to screen units one at a time, and those outside the plot are skipped. The
 * context's current colour carries over from draw into drawCurve and drawPoints, so it has to be
 * set before each of these calls.
 */
#include <cmath>

#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

void QV_SplineWaveEditor::draw(QV_Context* context) {
    context->saveState();
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    if (QV_Colour* colour = getColour(0)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    if (QV_Colour* colour = getColour(1)) {
        context->setColour(colour);
        // With whole-number bounds, the half-unit inset lets the 1-unit line fill whole pixels
        // inside the edge instead of straddling it.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
    if (QV_Colour* line = getColour(4)) context->setColour(line);
    else context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
    drawCurve(context, currentCurve);
    if (QV_Colour* dot = getColour(5)) context->setColour(dot);
    else context->setColour(0.0f, 1.0f, 0.0f, 1.0f);
    drawPoints(context, currentCurve);
    context->restoreState();
}

// Expects a record already in screen units. One that just touches an edge of the plot still counts
// as visible.
bool QV_SplineWaveEditor::isCulled(const SplineSegment& screen) const {
    const QV_Rect plot = plotArea();
    return screen.x3 < plot.x || screen.x0 > plot.x + plot.w;
}

void QV_SplineWaveEditor::drawCurve(QV_Context* context, int curve) {
    const int first = curves.getCurve(curve);
    if (first < 0) return;
    const int count = curves.getNumSegments(curve);
    const QV_Rect plot = plotArea();
    const float left = plot.x, right = plot.x + plot.w;
    for (int i = first; i < first + count; ++i) {
        const SplineSegment s = toScreen(curves.segments[i]);
        if (isCulled(s)) continue;
        const float width = s.x3 - s.x0;
        // Written as a negation so that a width that is not a number also ends here and does not
        // reach the conversion to int.
        if (!(width >= 2.0f)) {
            const vecT<float> ends[2] = {{s.x0, s.y0}, {s.x3, s.y3}};
            context->strokePath(ends, 2, false, lineWidth);
            continue;
        }
        // One point per pixel column inside the plot: the buffer never holds more than the plot is wide.
        const int columns = int(width);
        polyline_.clear();
        // Clearing keeps the capacity, so records share one buffer. The extra 3 leaves room for
        // both end points and for samples on both edges of the plot.
        polyline_.reserve(size_t(std::max(0.0f, plot.w)) + 3);
        if (s.x0 >= left) polyline_.push_back({s.x0, s.y0});
        for (int k = 1; k < columns; ++k) {
            const float x = s.x0 + float(k);
            if (x < left) continue;
            if (x > right) break;
            // Solving for t at each column spaces the points evenly in x, which equal steps of t
            // would not. A width of 70.4 gives samples at 1 to 69, followed by the end point.
            polyline_.push_back(s.pointAt(s.solveT(x, -1.0f)));
        }
        if (s.x3 <= right) polyline_.push_back({s.x3, s.y3});
        if (polyline_.size() > 1) context->strokePath(polyline_.data(), int(polyline_.size()), false, lineWidth);
    }
}

void QV_SplineWaveEditor::drawPoints(QV_Context* context, int curve) {
    const int first = curves.getCurve(curve);
    if (first < 0) return;
    const int count = curves.getNumSegments(curve);
    QV_Colour* dot = getColour(5);
    if (!dot) dot = controlHost().drawingResources().findColour("green");
    QV_Colour* selected = getColour(7);
    if (!selected) selected = controlHost().drawingResources().findColour("orange");
    for (int i = first; i < first + count; ++i) {
        const SplineSegment s = toScreen(curves.segments[i]);
        if (isCulled(s)) continue;
        if (s.type() == SplineSegment::kFree) {
            // In the colour of the disc drawn last (the dot colour before the first).
            context->drawLine({s.x0, s.y0}, {s.x1, s.y1}, lineWidth / 2.0f);
            context->drawLine({s.x2, s.y2}, {s.x3, s.y3}, lineWidth / 2.0f);
            context->strokeCircle({s.x1, s.y1}, dotRadius, 1.0f);
            context->strokeCircle({s.x2, s.y2}, dotRadius, 1.0f);
        }
        // Drawn after the handle lines so that the disc covers their ends. Records paint their
        // start, and the last one its end too, so a shared point gets one disc, coloured by the
        // right record's start bit.
        context->setColour((s.selection & SplineSegment::kStartSelected) ? selected : dot);
        context->fillCircle({s.x0, s.y0}, dotRadius);
        if (s.isEndOfCurve()) {
            context->setColour((s.selection & SplineSegment::kEndSelected) ? selected : dot);
            context->fillCircle({s.x3, s.y3}, dotRadius);
        }
    }
}
