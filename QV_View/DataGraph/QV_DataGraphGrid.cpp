// The data graph's grid layer: spectrum frequency labels and decibel grid, value grids per graph, the vertical x
// grid and the title. Thin lines are snapped to device pixel centres so that they stay sharp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using GridPoint = vecT<float>;

// Both tables give the number of grid lines for one unit of value, from dense to sparse.
// drawValueGrid takes the first entry that leaves enough space, so the order must stay descending,
// and its loop expects 15 entries in each.
constexpr float kFrequencySteps[] = {48.0f, 42.0f, 36.0f, 24.0f, 18.0f, 12.0f, 6.0f,          3.0f,
                                     2.0f,  1.0f,  0.5f,  1.0f / 3, 1.0f / 6, 1.0f / 12, 1.0f / 18};
constexpr float kPlainSteps[] = {100.0f, 50.0f, 40.0f, 20.0f, 10.0f, 8.0f,   5.0f,  4.0f,
                                 2.0f,   1.0f,  0.5f,  0.25f, 0.2f,  0.125f, 0.1f};
// The candidates run 10 to 100, 200 to 1000 and 2000 to 10000, which is 28 steps, then go on by
// 10000. The fiftieth is 230000, and the loop ends there even if the axis goes higher.
constexpr int kMaxLogCandidates = 50;
// Enough for any control; a degenerate step never loops for long.
constexpr int kMaxLinearLines = 4096;
// The length left out of a value line to make room for its number.
constexpr float kLabelGap = 40.0f;
constexpr float kMinGridSpacing = 20.0f;

int nearest(float v) { return int(std::round(v)); }

// The snapping works in device pixels: at a scale of 2, 10.3 becomes 20.6, goes to pixel 21 with
// its centre at 21.5, and comes back as 10.75.
float snapToPixelCentre(float v, float scale) { return (std::floor(v * scale + 0.5f) + 0.5f) / scale; }

void strokeLine(QV_Context* context, GridPoint a, GridPoint b, float width) {
    GridPoint line[2] = {a, b};
    context->strokePath(line, 2, false, width);
}

// The crossing of segment p0-p1 with segment q0-q1; false when they do not cross. Parallel segments that lie on
// each other meet at the middle of the edge.
bool crossing(GridPoint p0, GridPoint p1, GridPoint q0, GridPoint q1, GridPoint& at) {
    const float rx = p1.x - p0.x, ry = p1.y - p0.y;
    const float sx = q1.x - q0.x, sy = q1.y - q0.y;
    const float denominator = rx * sy - ry * sx;
    const float qpx = q0.x - p0.x, qpy = q0.y - p0.y;
    // A denominator near zero means parallel segments. If the offset between them is not parallel
    // too, they run side by side and do not meet.
    if (std::fabs(denominator) < 0.00001f) {
        if (std::fabs(qpx * ry - qpy * rx) >= 0.00001f) return false;
        at = {(q0.x + q1.x) * 0.5f, (q0.y + q1.y) * 0.5f};
        return true;
    }
    // t is the position along the first segment and u along the second; both must lie between 0
    // and 1, ends included, for the crossing to be on both.
    const float t = (qpx * sy - qpy * sx) / denominator;
    const float u = (qpx * ry - qpy * rx) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    at = {p0.x + t * rx, p0.y + t * ry};
    return true;
}

}  // namespace

// Writes the frequency as whole hertz below 1000 and with one decimal and a k from there on. Zero,
// negative values and 20000 or more leave an empty text, which drawGrid takes as a sign to skip
// the marker.
void QV_View_DataGraph::formatFrequencyLabel(char* out, size_t capacity, float hz) {
    if (capacity == 0) return;
    out[0] = 0;
    if (hz > 0.0f && hz < 1000.0f) {
        QV_STD::snprintf(out, capacity, "%d", int(hz));
    } else if (hz >= 1000.0f && hz < 20000.0f) {
        const int k = int(hz / 1000.0f);
        // For 1500 k is 1, and 15000 - 10000 = 5000 divided by 1000 gives the digit 5, so the
        // label reads 1.5k. Further digits are cut off, not rounded.
        QV_STD::snprintf(out, capacity, "%d.%dk", k, int(hz * 10.0f - float(k) * 10000.0f) / 1000);
    }
}

// Centres a label on x and draws the grid line in two pieces, above and below the text, so that
// the line does not run through it. x and labelY count from the control's corner.
void QV_View_DataGraph::drawFrequencyMarker(QV_Context* context, const char* text, const QV_Rect& rect,
                                            QV_Colour* marks, QV_Colour* grid, float fontSize, float x,
                                            float labelY) {
    const float w = context->getTextWidth(text);
    if (marks) context->setColour(marks);
    const QV_Rect box{rect.x + x - w / 2.0f, rect.y + labelY - fontSize + 2.0f, w, fontSize};
    context->drawText(text, &box, 0, 0);
    if (grid) context->setColour(grid);
    // The half unit puts the thin line on a pixel centre when the scale is 1.
    const float X = std::floor(x + rect.x + 0.5f) + 0.5f;
    // Each piece is drawn only if there is room for it; otherwise a label close to an edge would
    // get a line running backwards.
    if (labelY > fontSize) strokeLine(context, {X, rect.y}, {X, rect.y + labelY - fontSize}, 1.0f);
    if (rect.h > labelY + fontSize)
        strokeLine(context, {X, rect.y + rect.h}, {X, rect.y + labelY + fontSize}, 1.0f);
}

// Draws up to four independent layers: the spectrum's frequency and decibel marks, one value grid
// for each graph that qualifies, the vertical x grid, and the title. It changes the context's
// colour and font size and does not restore them, so what follows must set its own.
void QV_View_DataGraph::drawGrid(QV_Context* context) {
    if (!context) return;
    const QV_Rect rect = bounds_;
    const float right = rect.x + rect.w;
    const float bottom = rect.y + rect.h;
    const float f = getFontSize();
    QV_Colour* marks = getColour(kColourMarks);
    QV_Colour* grid = getColour(kColourGrid);
    char text[32];

    if (marks && getParamInfo(kPortSpectrum)) {
        context->setFontSize(f);
        for (int i = 0; i < numFrequencyLabels && i < kMaxFrequencyLabels; ++i) {
            context->setColour(marks);
            formatFrequencyLabel(text, sizeof text, frequencyLabelHz[i]);
            if (!text[0]) continue;
            // The label sits half a font size above the bottom. At size 10 labelY is the height
            // minus 5, which leaves no room for the lower line piece, so only the upper one is
            // drawn.
            drawFrequencyMarker(context, text, rect, marks, grid, f, float(frequencyLabelX[i]),
                                rect.h - float(int(f / 2.0f)));
        }
        // Eight steps give nine values placed evenly around zero. A range of 96 makes the step 12
        // and the values run from +48 down to -48.
        const float step = rangeDB / 8.0f;
        char labels[9][16];
        float values[9];
        float labelWidth = 1.0f;
        for (int i = 0; i < 9; ++i) {
            values[i] = rangeDB / 2.0f - float(i) * step;
            QV_STD::snprintf(labels[i], sizeof labels[i], values[i] > 0.0f ? "+%d" : "%d", int(values[i]));
            // The widest label sets one common column width, which must be known before the first
            // label is placed at the right edge.
            labelWidth = std::max(labelWidth, context->getTextWidth(labels[i]));
        }
        const float labelX = float(int(right)) - labelWidth - 2.0f;
        // Units of height for one decibel, with 9 kept free. A height of 201 and a range of 96
        // give 2, so +48 lies at the top of the control and 0 lies 96 below it.
        const float s = (rect.h - 9.0f) / rangeDB;
        float previousBottom = 0.0f;
        for (int i = 0; i < 9; ++i) {
            if (grid) context->setColour(grid);
            const float y = float(nearest(float(nearest(rangeDB / 2.0f * s)) - s * values[i] + rect.y));
            // The lowest value counts in the label width but gets neither a line nor a label.
            const bool last = i == 8;
            if (!last) strokeLine(context, {rect.x + 2.0f, y}, {right - 2.0f, y}, 1.0f);
            context->setColour(marks);
            if (!last && y > previousBottom) {
                const QV_Rect box{labelX, y, labelWidth, f};
                context->drawText(labels[i], &box, 2, 0);
                previousBottom = float(int(y + f));
            }
        }
    }

    if (getParamInfo(kPortValue)) {
        for (int c = std::min(numGraphs, kMaxGraphs) - 1; c >= 0; --c) {
            if (QV_Colour* colour = getColour(c < 2 ? kColourValue + c : kColourValue3 + (c - 2)))
                context->setColour(colour);
            if (numPoints[c] <= 1) continue;
            // Each graph may use the height between the midpoints to its neighbours' zero lines.
            // With zero lines at 0.25 and 0.75 the border is 0.5, so one grid fills the lower half
            // and the other the upper half.
            float lower = 0.0f, upper = 1.0f;
            bool keeps = true;
            for (int k = 0; k < std::min(numGraphs, kMaxGraphs); ++k) {
                if (k == c || numPoints[k] <= 1) continue;
                if (zeroLine[k] != zeroLine[c]) {
                    const float m = (zeroLine[k] + zeroLine[c]) * 0.5f;
                    if (zeroLine[c] < zeroLine[k]) upper = std::min(upper, m);
                    else lower = std::max(lower, m);
                } else if (k < c) {
                    // Of graphs that share a zero line, the one with the lowest index keeps its
                    // grid, since several scales in one place could not be read.
                    keeps = false;
                }
            }
            if (keeps && graphName[c][0]) drawValueGrid(context, c, false, upper, lower);
        }
    }

    // The first axis parameter has two meanings: the highest frequency on a logarithmic grid, and
    // the line spacing as a fraction of the width on a linear one. Zero or less draws no x grid,
    // which also keeps the logarithm and the step valid.
    if (axisParameters[0] > 0.0f) {
        if (marks) context->setColour(marks);
        else context->setColour(1.0f, 1.0f, 1.0f, 0.25f);
        if (logFrequencyGrid) {
            const float lo = axisParameters[1], hi = axisParameters[0];
            const float span = std::log2(hi) - std::log2(lo);
            float e = 0.0f;
            for (int taken = 0; taken < kMaxLogCandidates; ++taken) {
                // The stride grows with the value reached, which gives the usual decade pattern:
                // 90, 100, 200, then 900, 1000, 2000.
                e += e < 100.0f ? 10.0f : e < 1000.0f ? 100.0f : e < 10000.0f ? 1000.0f : 10000.0f;
                if (e > hi) break;
                if (e < lo) continue;
                // Equal ratios take equal widths: with an axis from 20 to 20000, 200 lands a third
                // of the way across.
                const float X = rect.x + (std::log2(e) - std::log2(lo)) * rect.w / span;
                // Lines and labels have different limits. A line needs 50 free at the left, while
                // a label needs the 100 of its own box at the right, so a candidate can get one
                // without the other.
                if (X >= rect.x + 50.0f && X < right) context->drawLine({X, rect.y}, {X, bottom}, 1.0f);
                if (X >= rect.x && X < right - 100.0f) {
                    const int whole = int(e);
                    if (whole > 999) QV_STD::snprintf(text, sizeof text, "%dk", whole / 1000);
                    else QV_STD::snprintf(text, sizeof text, "%d", whole);
                    const QV_Rect box{X + 5.0f, bottom - 20.0f, 100.0f, 20.0f};
                    context->drawText(text, &box, 0, 1);
                }
            }
        } else {
            const float step = axisParameters[0] * rect.w;
            const float S = context->getScale();
            // Starting two steps early lets a phase of up to two steps still reach the left edge.
            // With a width of 400, a spacing of 0.25 and a phase of 0.5, the lines start at -150
            // from the left edge and go on to -50, 50 and 150.
            float p = axisParameters[1] * step + rect.x - 2.0f * step;
            // A phase far to the left starts at the first step before the control.
            if (p < rect.x - step) p += std::floor((rect.x - step - p) / step) * step;
            for (int lines = 0; p <= right && lines < kMaxLinearLines; ++lines, p += step) {
                const float X = snapToPixelCentre(p, S);
                // Lines before the control are stepped over here, after the snapping, so the test
                // applies to the place where the line would be drawn.
                if (X >= rect.x) context->drawLine({X, rect.y}, {X, bottom}, 1.0f);
            }
        }
    }

    if (graphTitle[0]) {
        context->setFontSize(12.0f);
        context->drawText(graphTitle, &rect, 0, 2);
    }
}

// Draws the horizontal lines for graph i between the fractions lower and upper of the height,
// counted from the bottom. atOrigin places the grid at 0, 0 instead of the control's position, for
// a target with its own origin.
void QV_View_DataGraph::drawValueGrid(QV_Context* context, int i, bool atOrigin, float upper, float lower) {
    if (!context || i < 0 || i >= kMaxGraphs) return;
    int style = gridYLevel;
    // A logarithmic x axis overrides the chosen level and the band: the full grid is drawn over
    // the whole height.
    if (logX) {
        style = 3;
        lower = 0.0f;
        upper = 1.0f;
    }
    // A level of 0 or a negative zero line means this graph has no value grid.
    if (style == 0 || zeroLine[i] < 0.0f) return;
    ValueGridFrame frame;
    frame.context = context;
    frame.rect = bounds_;
    if (atOrigin) frame.rect.x = frame.rect.y = 0.0f;
    frame.upper = upper;
    frame.lower = lower;
    if (QV_Colour* colour = getColour(i < 2 ? kColourValue + i : kColourValue3 + (i - 2))) context->setColour(colour);
    if (hexagonClip > 0.0f) QV_ShapeHexaRect::buildOutline(frame.outline, frame.rect, hexagonClip);
    else QV_ShapeHexaRect::buildRectOutline(frame.outline, frame.rect);
    frame.scale = context->getScale();
    const float h = frame.rect.h;
    const float y0 = (1.0f - zeroLine[i]) * h;
    // The zero line is drawn at every level that gets this far, and level 1 stops after it.
    drawValueLine(frame, y0, 0.5f, 0.0f);
    if (style == 1) return;
    // The height of one unit of value. Level 2 marks plus and minus one unit with stronger lines
    // and the halves with thinner ones.
    const float u = h * yScale[i];
    if (style == 2) {
        drawValueLine(frame, y0 - u, 0.5f, 1.0f);
        drawValueLine(frame, y0 + u, 0.5f, -1.0f);
        drawValueLine(frame, y0 - u / 2.0f, 0.25f, 0.5f);
        drawValueLine(frame, y0 + u / 2.0f, 0.25f, -0.5f);
        return;
    }
    const float* table = logX ? kFrequencySteps : kPlainSteps;
    float entry = 0.0f;
    for (int k = 0; k < 15; ++k)
        if (u / table[k] >= kMinGridSpacing) {
            entry = table[k];
            break;
        }
    // If even the sparsest entry puts the lines too close, the zero line stays alone; in the plain
    // table this happens when a unit is less than 2 high.
    if (entry == 0.0f) return;
    const float spacing = u / entry;
    // Lines go outwards from zero in both directions until they leave the control. The spacing is
    // at least kMinGridSpacing here, so both loops end.
    for (int k = 1; y0 - float(k) * spacing > 0.0f; ++k)
        drawValueLine(frame, y0 - float(k) * spacing, 0.25f, float(k) / entry);
    for (int k = 1; y0 + float(k) * spacing < h; ++k)
        drawValueLine(frame, y0 + float(k) * spacing, 0.25f, -float(k) / entry);
}

// Draws one horizontal line at y below the top of the frame, shortened to the outline and with a
// gap for its number. The value only serves as the label, as the position is already worked out.
void QV_View_DataGraph::drawValueLine(const ValueGridFrame& frame, float y, float width, float value) {
    const QV_Rect& R = frame.rect;
    // A line closer than 4 to either border of the band is dropped, so grids of neighbouring
    // graphs keep apart.
    if ((1.0f - frame.upper) * R.h > y - 4.0f || y + 4.0f > (1.0f - frame.lower) * R.h) return;
    const GridPoint start{R.x, R.y + y}, end{R.x + bounds_.w, R.y + y};
    GridPoint left = start, right = end;
    const size_t n = frame.outline.size();
    for (size_t k = 0; k < n; ++k) {
        GridPoint at;
        // The modulo adds the edge from the last outline point back to the first.
        if (!crossing(start, end, frame.outline[k], frame.outline[(k + 1) % n], at)) continue;
        // A crossing replaces whichever end is nearer. On a hexagon the two slanted sides thus
        // pull in the left and the right end; a line that meets no edge keeps its full width.
        const float toLeft = std::fabs(at.x - left.x), toRight = std::fabs(at.x - right.x);
        if (toLeft <= toRight) left = at;
        else right = at;
    }
    const float Y = snapToPixelCentre(left.y, frame.scale);
    left.y = right.y = Y;
    QV_Context* context = frame.context;
    // The zero line runs through without a gap or a number.
    if (value == 0.0f) {
        strokeLine(context, left, right, width);
        return;
    }
    const float length = right.x - left.x;
    switch (labelPosition) {
        case 0: strokeLine(context, {left.x + kLabelGap, Y}, right, width); break;
        case 2: strokeLine(context, left, {right.x - kLabelGap, Y}, width); break;
        default: {
            // The gap sits in the middle: a line of 240 leaves 100 on each side of the 40 for the
            // label.
            const float piece = (length - kLabelGap) / 2.0f;
            strokeLine(context, left, {left.x + piece, Y}, width);
            strokeLine(context, {right.x - piece, Y}, right, width);
            break;
        }
    }
    const QV_Rect box{left.x + 8.0f, Y - 6.0f, bounds_.w - 16.0f, 12.0f};
    // A label whose top would lie outside the control is left out, though its line has already
    // been drawn.
    if (box.y < R.y || box.y > R.y + R.h) return;
    context->setFontSize(getFontSize());
    char text[48];
    QV_STD::snprintf(text, sizeof text, "%f", double(value));
    context->drawText(text, &box, labelPosition, 0);
}
