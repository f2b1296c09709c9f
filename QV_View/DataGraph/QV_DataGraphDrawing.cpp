// The data graph's draw operation: background, border, reference path, grid, the graphs (straight into the
// editor in "eco" and "fast", else the graph image), the overlay of names, meter line, reference points and hover
// bubble, and the edit aids.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_GeometryClip.h"

namespace {

constexpr uint32_t kReferencePathColour = 0xffffff40u;
constexpr uint32_t kEditAidColour = 0xcc00ccaau;
// A graph name that would cover an earlier one moves down by this much. Labels are 12 high, so two
// names on the same zero line end up 8 apart.
constexpr float kLabelStep = 20.0f;
constexpr float kBubbleLine = 12.0f;

// Graph 0 to 3 draw in "Value", "Value2", "Value3", "Value4".
int graphColourSlot(int graph) {
    // The colour slots form two runs, so graph 1 gives kColourValue + 1 while graph 2 starts again
    // at kColourValue3 and graph 3 gives kColourValue3 + 1.
    return graph < 2 ? QV_View_DataGraph::kColourValue + graph : QV_View_DataGraph::kColourValue3 + (graph - 2);
}

// Edges that just touch count as an overlap, because the comparisons include equality.
bool overlaps(const QV_Rect& a, const QV_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Both coordinates must equal the marker exactly; a point that shares just one of them is an
// ordinary point of the outline.
bool isSeparator(const vecT<float>& p) {
    return p.x == QV_View_DataGraph::kSeparator && p.y == QV_View_DataGraph::kSeparator;
}

}  // namespace

// Returns false and leaves the context's current colour alone when the slot has no colour. Callers
// use the result to skip a part or set a fallback, or ignore it and go on with whatever colour was
// set last.
bool QV_View_DataGraph::useColour(QV_Context* context, int slot) {
    QV_Colour* colour = getColour(slot);
    if (colour) context->setColour(colour);
    return colour != nullptr;
}

// Gives the shape that filled graphs are cut to: the hexagon when hexagonClip is above zero, else
// the plain rectangle. The old content of out is dropped first, so a vector can be reused.
void QV_View_DataGraph::buildClipOutline(std::vector<vecT<float>>& out, const QV_Rect& rect) const {
    out.clear();
    if (hexagonClip > 0.0f) QV_ShapeHexaRect::buildOutline(out, rect, hexagonClip);
    else QV_ShapeHexaRect::buildRectOutline(out, rect);
}

// Paints from back to front, so the order of the steps is the stacking order. The graphs go
// straight into the context when the mode is below kModeGlow and a value is bound; otherwise the
// finished graphImage is composited, and without an image the graph layer stays empty.
void QV_View_DataGraph::draw(QV_Context* context) {
    const QV_Rect& rect = bounds_;
    const bool valueBound = getParamInfo(kPortValue) != nullptr;
    const int32_t mode = graphMode();
    // Only a draw of the whole control leaves every pixel of it made from one set of inputs.
    const QV_Rect* area = context->getClipRect();
    // Without a clip rectangle the draw counts as partial. The test must come before setClipRect
    // below, which replaces the area the caller asked for.
    const bool whole = area && area->x <= rect.x && area->y <= rect.y && area->x + area->w >= rect.x + rect.w &&
                       area->y + area->h >= rect.y + rect.h;
    context->saveState();
    context->setClipRect(rect);
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    if (useColour(context, kColourBackground)) context->fillRect(rect);
    if (QV_Graphic* background = getGraphic(0)) background->paintInRect(context, &rect, 1.0f);

    // In the effect modes the border belongs to the image, so that it takes the trail too.
    QV_Context* borderTarget = context;
    QV_Rect borderRect = rect;
    // The image has its own origin, so the border moves to 0, 0 there while it keeps the control's
    // size. Without a bound value the border also goes to the image, whatever the mode.
    if (graphImage && (mode > kModeFast || !valueBound)) {
        borderTarget = graphImage;
        borderRect.x = borderRect.y = 0.0f;
    }
    // The rectangle is inset by half a unit because a stroke is centred on its line: a width of 1
    // then covers exactly the outermost unit, and the clip cuts none of it off.
    if (useColour(borderTarget, kColourBorder))
        borderTarget->strokeRect({borderRect.x + 0.5f, borderRect.y + 0.5f, borderRect.w - 1.0f, borderRect.h - 1.0f},
                                 1.0f);

    // This comes before drawGrid, the graph drawing and the overlay, which all read the point
    // counts of the graphs.
    if (valueBound && mode < kModeGlow) calculatePath();
    // The record of drawn inputs is kept only after a whole, direct draw of the horizontal path
    // type. Any other draw marks it invalid, so that it can't describe pixels made from other
    // inputs.
    if (whole && drawsDirectly() && graphType == GraphType_HorizontalPath) rememberDrawnInputs();
    else drawn_.valid = false;
    if (!referencePath.empty()) {
        QV_STD::printMessage("referencePath %d", int(referencePath.size()));
        context->setColour(kReferencePathColour);
        context->strokePath(referencePath.data(), int(referencePath.size()), false, 1.0f);
    }
    drawGrid(context);
    if (mode < kModeGlow && valueBound) {
        // The inner save and restore keep the colours and other state set by the graph drawing
        // away from the overlay that follows.
        context->saveState();
        context->setClipRect(rect);
        if (pathKind == kPathPolylines) drawPolylines(context);
        else if (pathKind == kPathPolygons) drawFilledPaths(context);
        context->restoreState();
    } else if (graphImage) {
        // Placed in the editor's device pixels, so that an image made at the GUI scale covers the control.
        QV_PaneOffscreen::composite(graphImage, context, rect, 0);
    }
    drawGraphOverlay(context);

    // The hexagon outline is an aid for the editor: it appears while the control is editable and
    // the clip is in use, and it lies over the graphs and the overlay.
    if ((getEditModeWord() & kEditable) != 0 && hexagonClip > 0.0f) {
        QV_STD::printMessage("if ( editMode & QV_EditMode_enabled && hexagonClip > 0.f )");
        std::vector<vecT<float>> outline;
        QV_ShapeHexaRect::buildOutline(outline, rect, hexagonClip);
        if (!outline.empty()) {
            context->setColour(kEditAidColour);
            context->strokePath(outline.data(), int(outline.size()), true, 2.0f);
        }
        QV_STD::printMessage("numPoints %d", int(outline.size()));
    }
    if (!spectrumName.empty()) {
        context->setColour(kEditAidColour);
        context->setFontSize(20.0f);
        context->drawText(spectrumName.c_str(), &rect, 1, 1);
    }
    context->restoreState();
}

// Strokes graph 0 in three parts so that the stretch between the two meter samples stands out.
// With 100 points, off at 20 and on at 60, points 0 to 20 are thin, 20 to 59 use the graph's line
// width, and 59 to 99 are thin again. Neighbouring parts share a point, so the line has no gaps.
void QV_View_DataGraph::drawMeterSplit(QV_Context* context) {
    const vecT<float>* p = points.data() + pathStart[0];
    const int n = numPoints[0];
    int a = std::max(meterOffSample, 0);
    int b = std::max(meterOnSample, 0);
    // These limits put both samples inside the path. An off sample at or beyond the on sample sets
    // both to 0, which means no highlighted part. With no points at all b first becomes -1 and is
    // then set to 0 as well, and none of the strokes below runs.
    if (a > b) a = b;
    if (b >= n) b = n - 1;
    if (a >= b) a = b = 0;
    if (a > 0) {
        useColour(context, kColourValue2);
        a = std::min(a, n);
        context->strokePath(p, a + 1, false, 1.0f);
    }
    const int highlighted = std::min(b, n) - a;
    if (highlighted > 0) {
        useColour(context, kColourValue);
        context->strokePath(p + a, highlighted, false, lineWidthGraph);
    }
    // The tail starts one point before b to join the highlighted part. When b is 0 there is no
    // split, and the whole path is drawn once in the second colour at the graph's full line width.
    if (b < n - 2) {
        useColour(context, kColourValue2);
        if (b > 0) context->strokePath(p + (b - 1), n - b + 1, false, 1.0f);
        else context->strokePath(p, n, false, lineWidthGraph);
    }
}

void QV_View_DataGraph::drawPolylines(QV_Context* context) {
    // The split drawing needs both the second value colour and the meter port; if either is
    // missing, the graphs are drawn as plain polylines.
    if (getColour(kColourValue2) && getParamInfo(kPortMeterOn)) {
        drawMeterSplit(context);
        return;
    }
    noData = 1;
    // Counting down draws graph 0 last, so it lies on top of the others. numGraphs is capped
    // because the arrays hold kMaxGraphs entries.
    for (int g = std::min(numGraphs, int32_t(kMaxGraphs)) - 1; g >= 0; --g) {
        useColour(context, graphColourSlot(g));
        // One point makes no line, and noData is cleared only once some graph has at least two
        // points.
        if (numPoints[g] <= 1) continue;
        noData = 0;
        context->strokePath(points.data() + pathStart[g], numPoints[g], false, lineWidthGraph);
    }
}

// Shades the area between the curve and its base line in the graph's own colour with reduced
// alpha. It is drawn before the graph's outline, so the outline stays on top.
void QV_View_DataGraph::drawAreaFill(QV_Context* context, int g) {
    useColour(context, graphColourSlot(g));
    QV_Colour* current = context->getCurrentColour();
    if (!current) return;
    const std::array<float, 4> rgba = current->getRGBA();
    // blurAmount acts as a percentage here: 50 halves the colour's alpha. Without the blur port
    // the fill has a quarter of it.
    const float factor = getParamInfo(kPortBlur) ? blurAmount * 0.01f : 0.25f;
    context->setColour(rgba[0], rgba[1], rgba[2], rgba[3] * factor);
    const float bottom = bounds_.y + bounds_.h;
    // On a logarithmic grid the fill goes down to 5 below the control, out of sight. Otherwise it
    // stops at the zero line: with a height of 200 and zeroLine 0.5 the base is 100 above the
    // bottom.
    const float base = logFrequencyGrid ? bottom + 5.0f : bottom - bounds_.h * zeroLine[g];
    fillWork_.assign(pathVectors[g].begin(), pathVectors[g].end());
    // The right corner is added before the left one, so a curve that runs from left to right
    // closes into a simple shape.
    fillWork_.push_back({bounds_.x + bounds_.w, base});
    fillWork_.push_back({bounds_.x, base});
    context->fillPath(fillWork_.data(), int(fillWork_.size()));
}

// Fills one closed graph. For the image the stored points go through optimizePath and are filled
// as they are; in direct drawing a copy is simplified and cut to the control's outline, because
// the context's clip is a rectangle and would let the fill run over the hexagon's corners.
void QV_View_DataGraph::fillGraphOutline(QV_Context* context, int g, bool direct) {
    vecT<float>* first = points.data() + pathStart[g];
    if (!direct) {
        const int count = QV_Geometry::optimizePath(first, numPoints[g], 0.3f, 0.005f);
        context->fillPath(first, count);
        return;
    }
    fillWork_.clear();
    // Only the points up to the first separator are taken, and the copy leaves the shared points
    // array as it is.
    for (int k = 0; k < numPoints[g] && !isSeparator(first[k]); ++k) fillWork_.push_back(first[k]);
    if (fillWork_.empty()) return;
    fillWork_.push_back(fillWork_.front());
    // Eco passes a larger value than fast, 0.5 against 0.2, for a rougher outline with less to
    // fill.
    const int kept = QV_Geometry::simplifyPath(fillWork_, 0, graphMode() == kModeEco ? 0.5f : 0.2f);
    // The limit at zero matters because a negative count turned into size_t would ask for an
    // enormous vector.
    fillWork_.resize(size_t(std::max(kept, 0)));
    std::vector<vecT<float>> outline;
    buildClipOutline(outline, bounds_);
    clipWork_.clear();
    if (QV_Geometry::clipPolygon(fillWork_, outline, clipWork_)) context->fillPath(clipWork_.data(), int(clipWork_.size()));
}

void QV_View_DataGraph::drawFilledPaths(QV_Context* context) {
    noData = 1;
    // The blend mode is changed for the fills and dots and set to 1 at the end, in both cases only
    // while screen is set.
    if (screen != 0) context->setBlendMode(3);
    const bool direct = graphMode() < kModeGlow && getParamInfo(kPortValue) != nullptr;
    for (int g = std::min(numGraphs, int32_t(kMaxGraphs)) - 1; g >= 0; --g) {
        if (direct && pathVectors[g].size() > 2) drawAreaFill(context, g);
        useColour(context, graphColourSlot(g));
        if (numPoints[g] > 1) {
            noData = 0;
            fillGraphOutline(context, g, direct);
        }
        const size_t dots = pathVectors[g].size();
        // Dots appear when the points lie far enough apart. With a width of 600 and 100 points the
        // spacing is 6, so pointThreshold must be below 6. The test for dots above zero keeps the
        // division valid.
        if (dots > 0 && bounds_.w / float(dots) > pointThreshold)
            for (const vecT<float>& p : pathVectors[g]) context->fillCircle(p, pointRadius);
    }
    if (screen != 0) context->setBlendMode(1);
}

// Turns a stored reference point, frequency in x and value in y, into editor coordinates.
// drawGraphOverlay uses it to draw the points and deleteReferencePointsNear to find them under the
// mouse, so both agree on the place.
bool QV_View_DataGraph::referencePosition(int graph, vecT<float> point, vecT<float>* out) const {
    const float low = axisParameters[1];
    const float high = axisParameters[0];
    // The range test is written so that NaN fails it too. Deleted points, stored as -1, -1, fall
    // below any valid low end. Equal ends are refused because the logarithm of their ratio is 0
    // and would be divided by.
    if (!(point.x >= low && point.x <= high) || !(low > 0.0f) || high == low) return false;
    const QV_Rect& r = bounds_;
    // With an axis from 20 to 20000, a frequency of 200 lies at log(10) / log(1000), a third of
    // the width.
    out->x = r.x + r.w * std::log(point.x / low) / std::log(high / low);
    out->y = r.y + (1.0f - zeroLine[graph]) * r.h - point.y * yScale[graph] * r.h;
    return true;
}

void QV_View_DataGraph::drawGraphOverlay(QV_Context* context) {
    const QV_Rect& r = bounds_;
    const bool valueBound = getParamInfo(kPortValue) != nullptr;
    if (valueBound) {
        QV_Rect placed[kMaxGraphs] = {};
        bool isPlaced[kMaxGraphs] = {};
        for (int i = 0; i < kMaxGraphs; ++i) {
            useColour(context, graphColourSlot(i));
            if (numPoints[i] <= 1 || graphName[i][0] == 0) continue;
            // The name ends 4 above the graph's zero line, as it starts 16 above it and is 12
            // high.
            QV_Rect label{r.x + 20.0f, r.y + (1.0f - zeroLine[i]) * r.h - 16.0f, r.w - 40.0f, 12.0f};
            // Earlier labels are tried in order, so shifts add up. With three equal zero lines the
            // third name first moves 20 to avoid the first, then another 20 to avoid the second.
            for (int k = 0; k < i; ++k)
                if (isPlaced[k] && overlaps(label, placed[k])) label.y += kLabelStep;
            placed[i] = label;
            isPlaced[i] = true;
            context->setFontSize(getFontSize());
            char name[32];
            std::memcpy(name, graphName[i], sizeof name);
            // A name that fills all 32 bytes has no terminator, so the copy gets one.
            name[31] = 0;
            context->drawText(name, &label, labelPosition, 0);
        }
    }
    if (getParamInfo(kPortMeterOn)) {
        const float x = r.x + r.w * meterOn;
        if (!useColour(context, kColourMarks)) context->setColour(1.0f, 1.0f, 1.0f, 0.3f);
        context->drawLine({x, r.y}, {x, r.y + r.h}, 1.0f);
    }
    for (int g = 0; g < kMaxGraphs; ++g) {
        if (referencePoints[g].empty()) continue;
        context->setColour(1.0f, 0.0f, 1.0f, 0.3f);
        // Reference points hold frequencies, so they have a place only on a logarithmic x axis
        // with a bound value.
        if (!valueBound || !logX) continue;
        for (const vecT<float>& point : referencePoints[g]) {
            vecT<float> at;
            if (referencePosition(g, point, &at)) context->strokeCircle(at, 5.0f, 2.0f);
        }
    }
    // updateHover and mouseLeave store -1, -1 for no hover, so the sign test decides whether the
    // bubble is shown.
    if (hoverPosition.x >= 0.0f && hoverPosition.y >= 0.0f) {
        hoverInfo.point = hoverPosition;
        drawHoverBubble(hoverInfo, context, r);
    }
}

// Sizes a box for the lines that have text, moves it from the hover point towards the control's
// centre, and ties it to the point with a short line. The box is left in info.box.
void QV_View_DataGraph::drawHoverBubble(HoverInfo& info, QV_Context* context, const QV_Rect& rect) {
    context->setFontSize(10.0f);
    if (info.point.x < 0.0f || info.point.y < 0.0f) return;
    float widest = 0.0f;
    int lines = 0;
    for (auto& line : info.lines) {
        line[31] = 0;
        if (line[0] == 0) continue;
        widest = std::max(widest, context->getTextWidth(line));
        ++lines;
    }
    if (lines == 0) return;
    const float cx = rect.x + rect.w * 0.5f;
    const float cy = rect.y + rect.h * 0.5f;
    // The box is first centred on the control with a margin of 10 on each side. Two lines with a
    // widest text of 80 give a box of 100 by 44.
    QV_Rect box{std::floor(cx - widest / 2.0f - 10.0f), std::floor(cy - 6.0f * float(lines) - 10.0f),
                std::ceil(widest + 20.0f), std::ceil(12.0f * float(lines) + 20.0f)};
    // The distance is half the box's diagonal plus 20, so the box stays clear of the point in
    // whatever direction it is moved.
    const float d = std::hypot(cx - box.x, cy - box.y) + 20.0f;
    // When the point lies exactly on the control's centre there is no direction to normalise, so
    // this diagonal is used and the division is skipped.
    vecT<float> u{1.0f, 1.0f};
    const float dx = cx - info.point.x;
    const float dy = cy - info.point.y;
    const float length = std::hypot(dx, dy);
    if (length > 0.0f) u = {dx / length, dy / length};
    box.x = std::floor(info.point.x + u.x * d - cx) + box.x;
    box.y = std::floor(info.point.y + u.y * d - cy) + box.y;
    info.box = box;

    context->setColour(0.0f, 0.0f, 0.0f, 0.5f);
    context->fillRect(box);
    context->setColour(1.0f, 1.0f, 1.0f, 0.5f);
    context->strokeRect(box, 1.0f);
    const float right = box.x + box.w;
    const float bottom = box.y + box.h;
    const float midX = box.x + box.w * 0.5f;
    const float midY = box.y + box.h * 0.5f;
    // The connecting line starts at the closest of the four corners and four edge middles; on a
    // tie the earlier entry wins.
    const vecT<float> anchors[8] = {{box.x, box.y}, {right, box.y}, {box.x, bottom}, {right, bottom},
                                    {midX, box.y},  {box.x, midY},  {midX, bottom},  {right, midY}};
    int nearest = 0;
    float best = std::hypot(anchors[0].x - info.point.x, anchors[0].y - info.point.y);
    for (int k = 1; k < 8; ++k) {
        const float distance = std::hypot(anchors[k].x - info.point.x, anchors[k].y - info.point.y);
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    context->drawLine(anchors[nearest], info.point, 1.0f);
    QV_Rect line{box.x + 10.0f, box.y + 10.0f, box.w - 20.0f, kBubbleLine};
    for (const auto& text : info.lines) {
        // Empty lines were not counted for the box height, so they must not take up a row here
        // either.
        if (text[0] == 0) continue;
        context->drawText(text, &line, 0, 0);
        line.y += kBubbleLine;
    }
}
