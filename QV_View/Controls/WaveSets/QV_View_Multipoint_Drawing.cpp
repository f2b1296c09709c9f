/*
 * Paints the editor from its current state in layers, later ones covering earlier ones:
 * background, wave label, curves or values, and the rubber band on top. A running drag is brought
 * up to date first, so the frame shows the data after the move. The morph curve follows
 * wavePosition, while the bars, fill, outline and dots follow selectedWave. Curve geometry comes
 * from pointAt, segmentValue and buildSegmentPath, so the picture uses the same cubics as the
 * rendered samples.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace {

// The fill's and the strokes' fixed buffers: nothing is allocated while drawing.
constexpr int kMultipointFillPoints = 1000;
// buildSegmentPath takes 32 samples per segment, so one segment fits here without its fallback to
// a single point.
constexpr int kMultipointStrokePoints = 100;

}  // namespace

// Draws the blended segment as ten straight pieces between eleven evenly spaced samples. The first
// pass only sets the starting point.
void QV_View_Multipoint::drawMorphSegment(QV_Context* context, int i, int wave, float t, const QV_Rect& plot) {
    const PointRef p0 = pointAt(wave, i, t), p1 = pointAt(wave, i + 1, t);
    vecT<float> previous{0.0f, 0.0f};
    for (int k = 0; k <= 10; ++k) {
        const float s = float(k) / 10.0f;
        const float x = p0.x + s * (p1.x - p0.x);
        const vecT<float> at{plot.x + 0.5f + x * plot.w,
                             plot.y + (segmentValue(i, wave, t, s) + 1.0f) * plot.h / 2.0f};
        if (k > 0) context->drawLine(previous, at, 1.0f);
        previous = at;
    }
}

void QV_View_Multipoint::draw(QV_Context* context) {
    if (dragging && !rubberBand) {
        // The drag follows the pointer even between mouse events.
        const vecT<float> mouse = controlHost().getMousePosition();
        // Only the movement since the press is added, so the two positions may have different
        // origins: a press at (40, 30) with the mouse at (140, 230), now at (150, 225), gives (50,
        // 25). Passing false updates the drag without asking for a send.
        dragTo({downPoint.x + mouse.x - downMouse.x, downPoint.y + mouse.y - downMouse.y}, false);
    }
    context->saveState();
    context->setClipRect(bounds_);
    const QV_Rect plot = plotRect();
    // A background graphic replaces both the fill and the border; the two colours matter only
    // without one.
    if (QV_Graphic* background = getGraphic(0)) {
        background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    } else {
        if (QV_Colour* colour = getColour(0)) {
            context->setColour(colour);
            context->fillRect(bounds_);
        }
        if (QV_Colour* colour = getColour(1)) {
            context->setColour(colour);
            // The half-pixel inset keeps the 0.8 wide stroke inside the clip rectangle.
            context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 0.8f);
        }
    }
    if (QV_Colour* colour = getColour(4)) {
        char text[32];
        std::snprintf(text, sizeof text, "Wave %d", selectedWave + 1);
        context->setColour(colour);
        context->setFontSize(32.0f);
        context->drawText(text, &plot, 1, 2);
    }
    if (mode == kValues)
        drawValues(context, plot);
    else
        drawPoints(context, plot);
    if (rubberBand) {
        if (QV_Colour* colour = getColour(5)) context->setColour(colour);
        context->strokeRect(dragRect, 1.0f);
    }
    context->restoreState();
}

void QV_View_Multipoint::drawValues(QV_Context* context, const QV_Rect& plot) {
    const float position = std::clamp(wavePosition, 0.0f, float(kWaves - 1));
    // At position 15 both indices are 15 and t is 0, so no entry past the last wave is read.
    // Position 2.25 blends waves 2 and 3 with t = 0.25.
    const int w = int(std::floor(position)), next = std::min(w + 1, kWaves - 1);
    const float t = position - float(w);
    constexpr int n = QV_WaveValueBlock::kValues;
    vecT<float> line[n];
    for (int k = 0; k < n; ++k) {
        const float a = waveValues.values[w][k], b = waveValues.values[next][k];
        // Values point upwards while screen y grows downwards, hence the subtraction. The 128
        // values span 127 gaps, which puts the last one at the right edge.
        line[k] = {plot.x + 0.5f + float(k) * plot.w / 127.0f, plot.y + plot.h / 2.0f + 0.5f - (a + t * (b - a)) * plot.h / 2.0f};
    }
    if (QV_Colour* colour = getColour(6)) context->setColour(colour);
    context->strokePath(line, n, false, 1.0f);
    if (QV_Colour* colour = getColour(3)) context->setColour(colour);
    const float centre = plot.y + plot.h / 2.0f;
    for (int k = 0; k < n; ++k) {
        const float x = plot.x + 0.5f + float(k) * plot.w / 127.0f;
        context->drawLine({x, centre}, {x, centre - waveValues.values[selectedWave][k] * plot.h / 2.0f}, 1.0f);
    }
}

void QV_View_Multipoint::drawPoints(QV_Context* context, const QV_Rect& plot) {
    const int n = points();
    const float centre = plot.y + plot.h / 2.0f;
    if (QV_Colour* fill = getColour(7)) {
        // The two extra entries are for the corners that close the shape, which are added after
        // the limit has been reached at worst.
        vecT<float> path[kMultipointFillPoints + 2];
        int count = 0;
        // The room left shrinks with each segment. One that no longer fits adds just its end
        // point, so count cannot pass the limit.
        for (int i = 0; i < n && count < kMultipointFillPoints; ++i)
            count += buildSegmentPath(path + count, i, selectedWave, kMultipointFillPoints - count, 0.0f);
        if (count > 0) {
            // Closing along the centre line makes the fill cover the area between the curve and
            // zero.
            path[count] = {path[count - 1].x, centre};
            path[count + 1] = {path[0].x, centre};
            context->setColour(fill);
            context->fillPath(path, count + 2);
        }
    }
    const float position = std::clamp(wavePosition, 0.0f, float(kWaves - 1));
    const int w = int(std::floor(position));
    if (QV_Colour* colour = getColour(6)) context->setColour(colour);
    // The position is limited to 15, where t is 0, so pointAt's wrap from the last wave to the
    // first does not show.
    for (int i = 0; i < n; ++i) drawMorphSegment(context, i, w, position - float(w), plot);
    if (QV_Colour* colour = getColour(3)) context->setColour(colour);
    vecT<float> stroke[kMultipointStrokePoints];
    for (int i = 0; i < n; ++i) {
        int count = buildSegmentPath(stroke, i, selectedWave, kMultipointStrokePoints, 0.0f);
        count = QV_Geometry::optimizePath(stroke, count, 0.5f, 0.2f);
        // Segments too short to draw return 0 points and are left out here, since a stroke needs
        // two.
        if (count >= 2) context->strokePath(stroke, count, false, lineWidth);
    }
    // Running to n includes the end point, which has no entry of its own in the wave; with no
    // points it is the one dot drawn.
    for (int i = 0; i <= n; ++i) {
        const PointRef p = pointAt(selectedWave, i, 0.0f);
        const vecT<float> at{plot.x + p.x * plot.w, plot.y + (p.y + 1.0f) * plot.h / 2.0f};
        QV_Colour* colour = getColour(selected[i == n ? 0 : i] ? 5 : 2);
        if (colour) context->setColour(colour);
        if (dotShape == 1)
            context->fillCircle(at, dotSize / 2.0f);
        else
            context->fillRect({at.x - dotSize / 2.0f, at.y - dotSize / 2.0f, dotSize, dotSize});
    }
}
