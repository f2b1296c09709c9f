/*
 * Draws a curve layer in pieces, namely grid, loop region, path, and points with handles, and
 * collects the cursor and help hint for a hovered region. The drawing routines map curve positions
 * to the screen through the layer's frame and the curve's x extent, and skip what is not finite or
 * lies outside the bounds. Path and points walk a copy sorted by x but read flags and positions
 * from the layer's own points, through the index each copied point remembers. That copy and the
 * path's segment buffer are per-thread scratch, reused by the next draw on the same thread.
 */
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using CurveDrawVec = vecT<float>;

constexpr double kCurveDrawSplitTolerance = 1e-10;
constexpr float kCurveDrawDenseSpacing = 5.0f;   // lines closer than this hide the minor lines
constexpr float kCurveDrawLabelClearance = 30.0f;    // a waiting label is drawn once a line lies this far right of it
constexpr float kCurveDrawLabelWidth = 50.0f;
constexpr float kCurveDrawLabelHeight = 12.0f;
constexpr float kCurveDrawLoopPointScale = 1.4f;

CurveDrawVec curveDrawLerp(CurveDrawVec a, CurveDrawVec b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// De Casteljau: the part of the segment before t (keepLeft) or after it.
SplineSegment curveDrawSplit(const SplineSegment& s, float t, bool keepLeft) {
    const CurveDrawVec ab = curveDrawLerp(s.start, s.c1, t), bc = curveDrawLerp(s.c1, s.c2, t),
                  cd = curveDrawLerp(s.c2, s.end, t);
    const CurveDrawVec abc = curveDrawLerp(ab, bc, t), bcd = curveDrawLerp(bc, cd, t);
    // The curve's own point at t. It ends the left part and starts the right one, so a clipped
    // segment keeps its exact shape up to the cut.
    const CurveDrawVec at = curveDrawLerp(abc, bcd, t);
    if (keepLeft) return {s.start, ab, abc, at};
    return {at, bcd, cd, s.end};
}

// Finds the parameter at which the segment crosses a view x. The solver starts from the share of
// the width that x has covered, for example 0.25 for x = 25 on a segment from 0 to 100; a segment
// without width starts from 0.5, as there is nothing to divide by. The final clamp keeps the split
// from extrapolating beyond the segment.
float curveDrawSplitT(const SplineSegment& s, float x) {
    const UnoSpline::BezierSegment b{s.start, s.c1, s.c2, s.end};
    const double startT = s.end.x != s.start.x ? (double(x) - s.start.x) / (double(s.end.x) - s.start.x) : 0.5;
    const double t = UnoSpline::solveBezierT(b, nullptr, nullptr, double(x), std::clamp(startT, 0.0, 1.0),
                                             kCurveDrawSplitTolerance);
    return float(std::clamp(t, 0.0, 1.0));
}

// The scratch the path routine collects its runs in; kept per thread so that a warm draw allocates nothing.
std::vector<SplineSegment>& curveDrawScratch() {
    static thread_local std::vector<SplineSegment> scratch = [] {
        std::vector<SplineSegment> made;
        made.reserve(UnoSpline::kMaxPoints * 2);
        return made;
    }();
    // Callers on a thread share this one vector and find the previous contents in it, so it has to
    // be cleared before use.
    return scratch;
}

// The sorted copy the path and point routines walk; unsorted indexes name the layer's own points.
UnoSpline::Array& curveDrawSortedCopy(const UnoSpline::Array& curve) {
    // The returned reference points here, so the next call on the same thread overwrites what an
    // earlier caller still holds.
    static thread_local UnoSpline::Array copy;
    copy = curve;
    copy.count = curve.validCount();
    // Has to come before the sort: afterwards the original positions could no longer be told from
    // the order.
    UnoSpline::renumberUnsorted(copy);
    UnoSpline::sortPoints(copy, 2);
    return copy;
}

// Both edges count as inside, so a line or point exactly on the border is drawn.
bool curveDrawInside(const CurveFrame& layer, float viewX) {
    return viewX >= layer.bounds.x && viewX <= layer.bounds.x + layer.bounds.w;
}

// Strokes in the colour the context holds at the moment, so a caller must flush the run before it
// sets the next colour. The run is empty afterwards.
void curveDrawStroke(QV_Context* context, std::vector<SplineSegment>& run, float width) {
    if (!run.empty()) context->strokeSplines(run, false, width);
    run.clear();
}

}  // namespace

namespace UNO_CurveLayer {

// Draws one loop boundary: a vertical line across the layer and a box above it. The box is centred
// on the line plus shift; with the line at 100, a shift of -4 and a width of 10 it starts at 91.
// The line and the box are independent, so a missing line colour still leaves the box.
void drawLoopMarker(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer, float loopX,
                    float shift, QV_Colour* boxColour, QV_Graphic* boxImage) {
    if (!layer.curve) return;
    const float width = UnoSpline::xExtent(*layer.curve);
    const float m = UNO_FrameMapping::toScreen(layer, width, {loopX, 0.0f}).x;
    if (!std::isfinite(m) || !curveDrawInside(layer, m)) return;
    const QV_Rect& b = layer.bounds;
    if (style.loopLineColour) {
        context->setColour(style.loopLineColour);
        context->drawLine({m, b.y}, {m, b.y + b.h}, 1.0f);
    }
    // A style without a handle width shows the line alone.
    if (style.regionHandleWidth <= 0.0f) return;
    const QV_Rect box{m + shift - style.regionHandleWidth / 2.0f, b.y - style.regionOffset - style.regionSize,
                      style.regionHandleWidth, style.regionSize};
    // The image takes precedence over the colour; with neither there is no box.
    if (boxImage) {
        boxImage->paint(context, &box, 0, 0, 0.0f, 0.0f, 1.0f);
    } else if (boxColour) {
        context->setColour(boxColour);
        context->fillRect(box);
    }
}

void drawLoopRegion(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer) {
    if (!layer.curve || !layer.curve->isOpen()) return;
    const UnoSpline::Array& curve = *layer.curve;
    const bool startHot = (curve.curveFlags & UNO_ToolHelpers::kLoopStartDragging) != 0;
    const bool endHot = (curve.curveFlags & UNO_ToolHelpers::kLoopEndDragging) != 0;
    // The bar between the markers needs both marker images and a loop of non-zero length. It is
    // filled before the markers are drawn, so their boxes lie on top of it.
    if (style.loopStartImage && style.loopEndImage && curve.loopStart != curve.loopEnd) {
        const float width = UnoSpline::xExtent(curve);
        const float xs = UNO_FrameMapping::toScreen(layer, width, {curve.loopStart, 0.0f}).x;
        const float xe = UNO_FrameMapping::toScreen(layer, width, {curve.loopEnd, 0.0f}).x;
        // The bar turns hot while either end is dragged, whereas each marker box below reacts to
        // its own end alone. Without a hot colour the normal one stays.
        QV_Colour* fill = (startHot || endHot) && style.regionHotColour ? style.regionHotColour : style.regionColour;
        if (fill && std::isfinite(xs) && std::isfinite(xe)) {
            context->setColour(fill);
            context->fillRect({xs, layer.bounds.y - style.regionOffset - style.regionSize, xe - xs, style.regionSize});
        }
    }
    QV_Colour* startBox = startHot && style.regionHotColour ? style.regionHotColour : style.regionColour;
    QV_Colour* endBox = endHot && style.regionHotColour ? style.regionHotColour : style.regionColour;
    // The opposite shifts move the start box left and the end box right for a positive spread,
    // which keeps the boxes apart when both ends are close together.
    drawLoopMarker(style, context, layer, curve.loopStart, -style.regionHandleSpread, startBox, style.loopStartImage);
    drawLoopMarker(style, context, layer, curve.loopEnd, style.regionHandleSpread, endBox, style.loopEndImage);
}

// Paints the bands first, then the vertical lines with their labels, then the horizontal lines, so
// that lines cover the bands. The grid colour is the one required colour, since it also stands in
// for a missing major colour; without it nothing is drawn.
void drawGrid(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer,
              const Abstract_UNO_Grid& grid) {
    if (!style.gridColour) {
        QV_STD::printMessage("no Grid Colour set");
        return;
    }
    const QV_Rect& b = layer.bounds;
    const float top = b.y, bottom = b.y + b.h;
    if (style.bandColour) {
        context->setColour(style.bandColour);
        if (style.bandTop > 0.0f) context->fillRect({b.x - 0.5f, top - style.bandTop, b.w + 1.0f, style.bandTop});
        if (style.bandBottom > 0.0f) context->fillRect({b.x - 0.5f, bottom, b.w + 1.0f, style.bandBottom});
    }
    // The sign of lineOverflow picks the side: -6 lets the lines start 6 higher and leaves the
    // bottom alone, +6 extends them 6 below the bottom.
    const float lineTop = top + std::min(style.lineOverflow, 0.0f);
    const float lineBottom = bottom + std::max(style.lineOverflow, 0.0f);
    const float width = layer.curve ? UnoSpline::xExtent(*layer.curve) : 1.0f;
    const int count = grid.getNumXLines(width);
    char label[32] = {};
    bool labelWaiting = false;
    bool dense = false;
    float previous = 0.0f;
    float lastDrawn = 0.0f;
    // Uses the label text and lastDrawn as they stand, so it has to run before the next drawn line
    // replaces them.
    const auto drawWaitingLabel = [&] {
        if (!labelWaiting || !style.labelColour) return;
        const QV_Rect box{lastDrawn + style.labelX, lineTop + style.labelY, kCurveDrawLabelWidth, kCurveDrawLabelHeight};
        context->setColour(style.labelColour);
        context->setFontSize(style.labelSize);
        context->drawText(label, &box, style.labelAlignment, 0);
    };
    for (int i = 0; i < count; ++i) {
        const float v = UNO_FrameMapping::toScreen(layer, width, {grid.getXLine(i), 0.0f}).x;
        if (!std::isfinite(v)) continue;
        if (i > 0) {
            // Once set, dense holds until a major line inside the layer clears it. With major
            // lines at 0 and 12 and minor ones at 3, 6 and 9, the three minor lines are left out.
            if (v - previous < kCurveDrawDenseSpacing) dense = true;
            // Of crowded lines the last one keeps its label. With drawn lines at 100, 120 and 160,
            // the label of 100 is replaced at 120, and that of 120 is drawn at 160, which is more
            // than 30 further right. Lines outside the layer or hidden as dense also count for
            // this distance.
            if (labelWaiting && v > lastDrawn + kCurveDrawLabelClearance) {
                drawWaitingLabel();
                labelWaiting = false;
            }
        }
        // Updated before the inside test, so the spacing is already known when the first visible
        // line is reached.
        previous = v;
        if (!curveDrawInside(layer, v)) continue;
        if (grid.isMajorXLine(i)) {
            dense = false;
            // The colour is set again for each line, because drawing a waiting label leaves the
            // label colour in the context.
            context->setColour(style.gridMajorColour ? style.gridMajorColour : style.gridColour);
        } else if (dense) {
            continue;
        } else {
            context->setColour(style.gridColour);
        }
        context->drawLine({v, lineTop}, {v, lineBottom}, 1.0f);
        grid.getXLabel(i, label, sizeof label);
        labelWaiting = true;
        lastDrawn = v;
    }
    context->setColour(style.gridColour);
    const int rows = grid.getNumYLines();
    for (int k = 0; k < rows; ++k) {
        // Screen y grows downwards, so level 1 lies at the top: level 0.25 in a layer of height
        // 200 starting at 10 gives 0.75 * 200 + 10 = 160.
        const float y = (1.0f - grid.getYLine(k)) * b.h + top;
        if (y < top || y > bottom) continue;
        context->drawLine({b.x, y}, {b.x + b.w, y}, 1.0f);
    }
}

// Clips each segment to the layer, gathers neighbouring segments of the same state into one run
// and strokes the run when the state changes. The hover indexes refer to the layer's own points,
// not to the sorted order.
void drawCurvePath(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer, int hoverFirst,
                   int hoverSecond) {
    if (!layer.curve || layer.curve->validCount() < 2 || !style.curveColour) return;
    const UnoSpline::Array& own = *layer.curve;
    const int n = own.validCount();
    const UnoSpline::Array& sorted = curveDrawSortedCopy(own);
    const float width = UnoSpline::xExtent(own);
    const float left = layer.bounds.x, right = layer.bounds.x + layer.bounds.w;
    enum { kNormal, kSelected, kHover };
    // Indexed by the state, so the order must match the enum above. A missing highlight colour
    // falls back to the curve colour.
    QV_Colour* const colours[3] = {style.curveColour, style.selectedColour ? style.selectedColour : style.curveColour,
                                   style.hoverColour ? style.hoverColour : style.curveColour};
    std::vector<SplineSegment>& run = curveDrawScratch();
    run.clear();
    int runState = kNormal;
    context->setColour(style.curveColour);
    for (int i = 0; i + 1 < n; ++i) {
        const int a = sorted.Points[i].indexUnsorted, c = sorted.Points[i + 1].indexUnsorted;
        if (a < 0 || c < 0 || a >= n || c >= n) continue;
        const UnoSpline::BezierSegment s = segmentControlPoints(layer, a, c, true, width);
        SplineSegment view{s.start, s.c1, s.c2, s.end};
        if (!std::isfinite(view.start.x) || !std::isfinite(view.end.x)) continue;
        if (view.end.x < left || view.start.x > right) continue;
        // The second cut works on the result of the first, so a segment that spans the whole layer
        // is trimmed on both sides: with a view of 0..100, one from -50 to 150 first starts at 0
        // and then ends at 100.
        if (view.start.x < left && view.end.x > left) view = curveDrawSplit(view, curveDrawSplitT(view, left), false);
        if (view.start.x < right && view.end.x > right)
            view = curveDrawSplit(view, curveDrawSplitT(view, right), true);
        int state = kNormal;
        if (style.highlightSelection) {
            // The pair may arrive in either order. Hover wins over selection, and a segment counts
            // as selected when both its points are.
            const bool hovered = (a == hoverFirst && c == hoverSecond) || (a == hoverSecond && c == hoverFirst);
            if (hovered) state = kHover;
            else if (own.Points[a].has(UnoSpline::PointFlag::selected) && own.Points[c].has(UnoSpline::PointFlag::selected))
                state = kSelected;
        }
        if (state != runState) {
            // Flushes under the old colour first; setting the new colour before would recolour
            // segments already collected.
            curveDrawStroke(context, run, style.lineWidth);
            runState = state;
            context->setColour(colours[state]);
        }
        run.push_back(view);
    }
    // The last run has no state change behind it, so it is stroked here.
    curveDrawStroke(context, run, style.lineWidth);
}

// Goes through the points from left to right and draws the handles of selected ones before the
// dot, so the dot covers the inner ends of the handle lines.
void drawPointsAndHandles(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer,
                          int hoverIndex, int hoverKind) {
    using UnoSpline::PointFlag::loopEnd;
    using UnoSpline::PointFlag::loopStart;
    using UnoSpline::PointFlag::selected;
    if (!style.showPoints || !layer.curve) return;
    const UnoSpline::Array& own = *layer.curve;
    const int n = own.validCount();
    if (n == 0) return;
    const UnoSpline::Array& sorted = curveDrawSortedCopy(own);
    const float width = UnoSpline::xExtent(own);
    const float r = style.dotRadius;
    // A hovered handle is filled and one unit larger, the others are outlined.
    const auto handleDot = [&](CurveDrawVec from, CurveDrawVec to, bool hovered) {
        context->drawLine(from, to, style.lineWidth * 0.5f);
        if (hovered) context->fillCircle(to, r + 1.0f);
        else context->strokeCircle(to, r, 1.0f);
    };
    for (int i = 0; i < n; ++i) {
        const int index = sorted.Points[i].indexUnsorted;
        if (index < 0 || index >= n) continue;
        const UnoSpline::Point& point = own.Points[index];
        const CurveDrawVec p = UNO_FrameMapping::toScreen(layer, width, point.XY);
        if (!std::isfinite(p.x) || !curveDrawInside(layer, p.x)) continue;
        if (style.showHandles && style.handleColour && point.has(selected)) {
            context->setColour(style.handleColour);
            if (i > 0) {
                // The neighbour comes from the sorted order, because adjacent indexes in the
                // layer's own array need not be adjacent in x. The in-handle is the second control
                // point of the segment arriving here, the out-handle the first one of the segment
                // leaving.
                const int before = sorted.Points[i - 1].indexUnsorted;
                const CurveDrawVec from = own.Points[before].XY;
                if (from.x != point.XY.x && from.y != point.XY.y) {
                    const UnoSpline::BezierSegment s = segmentControlPoints(layer, before, index, true, width);
                    handleDot(p, s.c2, hoverKind == kHoverInHandle && hoverIndex == index);
                }
            }
            if (i + 1 < n) {
                const int after = sorted.Points[i + 1].indexUnsorted;
                const CurveDrawVec to = own.Points[after].XY;
                if (to.x != point.XY.x || to.y != point.XY.y) {
                    const UnoSpline::BezierSegment s = segmentControlPoints(layer, index, after, true, width);
                    handleDot(p, s.c1, hoverKind == kHoverOutHandle && hoverIndex == index);
                }
            }
        }
        QV_Colour* colour = style.highlightSelection && point.has(selected) && style.selectedPointColour
                                ? style.selectedPointColour
                                : style.pointColour;
        if (colour) {
            context->setColour(colour);
            const float R = kCurveDrawLoopPointScale * r;
            // Loop points become diamonds instead of dots. A start point reaches further right, an
            // end point further left, and one that is both is symmetrical. With a dot radius of 5,
            // R is 7, so a start diamond runs from 3.5 left of the point to 14 right of it.
            const bool isStart = point.has(loopStart), isEnd = point.has(loopEnd);
            if (isStart || isEnd) {
                CurveDrawVec corners[4];
                if (isStart && isEnd) {
                    corners[0] = {p.x - R, p.y};
                    corners[2] = {p.x + R, p.y};
                } else if (isStart) {
                    corners[0] = {p.x - R / 2.0f, p.y};
                    corners[2] = {p.x + 2.0f * R, p.y};
                } else {
                    corners[0] = {p.x - 2.0f * R, p.y};
                    corners[2] = {p.x + R / 2.0f, p.y};
                }
                // Slots 1 and 3 are the bottom and top corners between left and right, so the path
                // goes round the diamond without crossing itself.
                corners[1] = {p.x, p.y + R};
                corners[3] = {p.x, p.y - R};
                context->fillPath(corners, 4);
            } else {
                context->fillCircle(p, r);
            }
        }
        // The ring has twice the dot's radius, which leaves a gap around a plain dot.
        if (hoverKind == kHoverPoint && hoverIndex == index) {
            if (colour) context->setColour(colour);
            context->strokeCircle(p, 2.0f * r, 0.5f * r);
        }
    }
}

}  // namespace UNO_CurveLayer

// Adds one entry when the tool has a help text for the region and reports whether it did. Without
// a tool or a help text the list stays unchanged, even if the tool named a cursor.
bool addHoverHint(std::vector<UNO_CursorEntry>& hints, const Abstract_UNO_Edit* tool, int regionCode, int value) {
    if (!tool) return false;
    const char* cursorName = nullptr;
    const char* help = tool->getCursorAndHelp(regionCode, cursorName);
    if (!help) return false;
    // A null or empty cursor name is replaced by the arrow, so the entry names a cursor in either
    // case.
    hints.push_back({help, value, cursorName && *cursorName ? cursorName : "System.Arrow"});
    return true;
}
