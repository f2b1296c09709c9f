// Where times, levels, points and segments of the multi-stage editor lie, and how the control draws.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_View/Controls/Envelopes/QV_EnvelopeDots.h"
#include "QV_View/Controls/Envelopes/QV_MultiStageCurve.h"
#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace {

// Slots of the colour table.
enum : int {
    // The position of each name is the index handed to getColour, so reordering or inserting a
    // slot changes which colour every later name fetches.
    kStageBackground,
    kStageBorder,
    kStageDot,
    kStageLine,
    kStageText,
    kStageSelectDot,
    kStageGrid,
    kStageSelectLoop,
    kStageLoopRegion,
    kStageShadeEnv,
    kStageLoopPoint,
    kStagePhaseLine,
    kStageOffLine,
    kStageFill
};
// Equal to the top inset in updateGraphRect, which is why graphRect.y minus this height in
// paintGrid gives the top edge of the control.
constexpr float kStageHeaderHeight = 12.0f;

// A straight piece from a to b, its control points at a third and two thirds.
SplineSegment stageStraightPiece(vecT<float> a, vecT<float> b) {
    return {a,
            {a.x + (b.x - a.x) / 3.0f, a.y + (b.y - a.y) / 3.0f},
            {a.x + (b.x - a.x) * 2.0f / 3.0f, a.y + (b.y - a.y) * 2.0f / 3.0f},
            b};
}

}  // namespace

void QV_View_MultiStage::updateGraphRect() {
    // The insets are 5 on the left and right, 12 above for the header and 16 below for the icon
    // row. Bounds of 500 by 200 therefore give a graph of 490 by 172. Small bounds can make the
    // width or height zero or negative, because nothing is clamped here.
    graphRect = {bounds_.x + 5.0f, bounds_.y + 12.0f, bounds_.w - 10.0f, bounds_.h - 28.0f};
}

// Turns the requested span (targetUnits, targetOffset) into the one the geometry uses
// (visibleUnits, unitOffset), so that one unit covers a whole number of pixels. Scrolling and
// zooming change only the targets and then call this, so the rounding never feeds back into the
// request.
void QV_View_MultiStage::deriveSpan() {
    updateGraphRect();
    // Written as negated comparisons so that a NaN also takes this branch. Without it the division
    // below would run on an empty graph or an empty span.
    if (!(graphRect.w > 0.0f) || !(targetUnits > 0.0f)) {
        visibleUnits = targetUnits;
        unitOffset = targetOffset;
        return;
    }
    // With a graph 490 wide and 16 target units, p is 30.625 and whole becomes 31, so visibleUnits
    // ends up as 490 / 31, about 15.81 instead of 16.
    const float p = graphRect.w / targetUnits;
    // Less than half a pixel per unit would round to none: one pixel per unit is the least a graph shows.
    const float whole = std::max(std::trunc(p + 0.5f), 1.0f);
    visibleUnits = targetUnits * p / whole;
    unitOffset = targetOffset + (std::trunc(graphRect.x) - graphRect.x) / graphRect.w * visibleUnits;
}

// Linear and not clamped: times before unitOffset land left of the graph and later ones may land
// right of it, so callers clip or test the result. It divides by visibleUnits, which must not be
// zero.
float QV_View_MultiStage::xOfTime(float t) const { return graphRect.x + (t - unitOffset) / visibleUnits * graphRect.w; }

// Screen y grows downwards while levels grow upwards, so level 0 is the bottom edge of the graph
// and level 1 the top.
float QV_View_MultiStage::yOfLevel(float v) const { return graphRect.y + graphRect.h - v * graphRect.h; }

float QV_View_MultiStage::timeAtX(float x) const { return (x - graphRect.x) / graphRect.w * visibleUnits + unitOffset; }

// The inverse of yOfLevel. Outside the graph it returns values below 0 or above 1, which the move
// and paint drags clamp themselves.
float QV_View_MultiStage::levelAtY(float y) const { return (graphRect.h - (y - graphRect.y)) / graphRect.h; }

// The shape of a segment is stored in its starting point, so the last point's sCurve and bend draw
// nothing. Point s + 1 is read as well, so s must be below the number of segments.
SplineSegment QV_View_MultiStage::screenSegment(const QV_MultiStageEnvelope& envelope, int s) const {
    const QV_MultiStagePoint& from = envelope.points[s];
    return QV_MultiStageCurve::segmentPiece(screenPoint(from), screenPoint(envelope.points[s + 1]), from.sCurve,
                                            from.bend);
}

int QV_View_MultiStage::pointAt(vecT<float> point, vecT<float>* offset) const {
    const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    int found = -1;
    // A squared distance in pixels, so the reach is a radius of about 7.7. The comparison is
    // strict, so of two points at the same distance the lower index wins.
    float best = 59.0f;
    for (int k = 0; k <= envelope.segmentCount(); ++k) {
        const vecT<float> p = screenPoint(envelope.points[k]);
        const float d2 = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (d2 < best) {
            best = d2;
            found = k;
            // The vector from the press to the point's centre. The move drag adds it to the
            // pointer position, so a point grabbed off centre does not jump. It stays untouched
            // when no point is in reach.
            if (offset) *offset = {p.x - point.x, p.y - point.y};
        }
    }
    return found;
}

int QV_View_MultiStage::segmentAt(vecT<float> point) const {
    const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    const int n = envelope.segmentCount();
    const float t = timeAtX(point.x);
    if (t < envelope.points[0].time) return -1;
    int s = -1;
    // Takes the first segment that ends after t. Segments of zero length are passed over, and a
    // time at or beyond the last point finds none.
    for (int i = 0; i < n && s < 0; ++i)
        if (envelope.points[i + 1].time > t) s = i;
    if (s < 0) return -1;
    const SplineSegment piece = screenSegment(envelope, s);
    auto boxHit = [&](float u0, float u1) {
        const vecT<float> a = QV_MultiStageCurve::pointAt(piece, u0);
        const vecT<float> b = QV_MultiStageCurve::pointAt(piece, u1);
        float top = std::min(a.y, b.y), height = std::fabs(b.y - a.y);
        // A nearly level piece would give a box too thin to hit, so it gets 2.5 pixels more on
        // both sides. A flat curve at y = 100 is hit from 97.5 to 102.5.
        if (height < 5.0f) {
            top -= 2.5f;
            height += 5.0f;
        }
        return point.x >= a.x && point.x <= b.x && point.y >= top && point.y <= top + height;
    };
    // Coarse boxes first; the boxes between their middles catch a steep curve that slips between them.
    for (int i = 0; i < 5; ++i)
        if (boxHit(float(i) * 0.2f, float(i + 1) * 0.2f)) return s;
    for (int i = 0; i < 4; ++i)
        if (boxHit(0.1f + float(i) * 0.2f, 0.3f + float(i) * 0.2f)) return s;
    return -1;
}

void QV_View_MultiStage::paintIcon(QV_Context* context, int mode, float opacity) {
    // Graphic 0 is the control's background, so the icon for mode m is graphic m + 1.
    QV_Graphic* icon = getGraphic(mode + 1);
    if (!icon) return;
    const float w = icon->getWidth(), h = icon->getHeight();
    QV_Rect r{bounds_.x + 10.0f + float(mode) * w, bounds_.y + bounds_.h - h - 3.0f, w, h};
    // The inactive icons show their second frame, the active one its first.
    icon->paint(context, &r, 0, 0, mode == editMode ? 0.0f : 1.0f, 0.0f, opacity);
    // mouseDown tests presses against these rectangles, so an icon can be clicked where it was
    // last drawn. Without a graphic the method returns earlier and the rectangle keeps its
    // previous value.
    iconRects[mode] = r;
}

void QV_View_MultiStage::paintHeader(QV_Context* context) {
    QV_Colour* background = getColour(kStageBackground);
    if (!background) return;
    const QV_Rect& b = bounds_;
    const float right = b.x + b.w;
    if (QV_Colour* region = getColour(kStageLoopRegion)) {
        QV_Colour* band = region;
        if (dragMode == DragLoopStart || dragMode == DragLoopEnd)
            if (QV_Colour* selected = getColour(kStageSelectLoop)) band = selected;
        // The positions come from the clamped loop indices, which keeps the reads inside the point
        // array, while the choice between triangle and band compares the stored indices.
        const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
        const int ls = envelope.clampedLoopStart(), le = envelope.clampedLoopEnd();
        const float x1 = xOfTime(envelope.points[ls].time), x2 = xOfTime(envelope.points[le].time);
        if (envelope.loopStart == envelope.loopEnd) {
            context->setColour(background);
            context->fillRect({b.x, b.y, b.w, kStageHeaderHeight});
            // The triangle reaches 8 pixels to either side of x1, so it is drawn as long as part
            // of it can still fall within the control.
            if (b.x - 8.0f < x1 && x1 < right + 8.0f) {
                context->setColour(band);
                const vecT<float> triangle[3] = {{x1 - 8.0f, b.y + 2.0f}, {x1, b.y + 11.0f}, {x1 + 8.0f, b.y + 2.0f}};
                context->fillPath(triangle, 3);
            }
        } else {
            // The header is tiled from up to three strips: background before the loop, the band,
            // background after it. For a control from 0 to 500 with the loop from 100 to 300 these
            // are 0 to 100, 100 to 300 and 300 to 500. A loop that is partly scrolled out is cut
            // at the edges.
            if (x1 > b.x) {
                context->setColour(background);
                context->fillRect({b.x, b.y, (x1 < right ? x1 : right) - b.x, kStageHeaderHeight});
            }
            if (x2 > b.x && x1 < right) {
                const float left = std::max(b.x, x1);
                // Two loop points that share a time would give a band of no width, so at least 2
                // pixels are shown.
                const float width = std::max(std::min(right, x2) - left, 2.0f);
                context->setColour(band);
                context->fillRect({left, b.y, width, kStageHeaderHeight});
            }
            if (x2 < right) {
                const float left = std::max(b.x, x2);
                context->setColour(background);
                context->fillRect({left, b.y, right - left, kStageHeaderHeight});
            }
        }
    } else {
        context->setColour(background);
        context->fillRect(b);
    }
    QV_Colour* grid = getColour(kStageGrid);
    if (grid) {
        context->setColour(grid);
        context->drawLine({b.x + 1.5f, b.y + 11.5f}, {right - 0.5f, b.y + 11.5f}, 0.5f);
    }
    context->setColour(background);
    context->fillRect({b.x, b.y + kStageHeaderHeight, b.w, b.h - kStageHeaderHeight});
    if (grid) {
        context->setColour(grid);
        context->drawLine({b.x + 1.5f, b.y + b.h - 15.5f}, {right - 0.5f, b.y + b.h - 15.5f}, 0.5f);
    }
}

void QV_View_MultiStage::paintGrid(QV_Context* context) {
    context->setFontSize(9.0f);
    const int first = int(std::trunc(unitOffset));
    const int last = int(std::trunc(unitOffset + visibleUnits));
    int n = last - first, step = 1;
    // Halves the count until at most 24 labelled lines remain. For 100 units n goes 100, 50, 25,
    // 12 and step ends at 8. Doubling keeps step a power of two, which the bit mask below relies
    // on.
    while (n > 24) {
        n /= 2;
        step *= 2;
    }
    QV_Colour* grid = getColour(kStageGrid);
    QV_Colour* text = getColour(kStageText);
    const float bottom = graphRect.y + graphRect.h;
    for (int u = first; u <= last; ++u) {
        const float x = xOfTime(float(u));
        const bool major = (u & (step - 1)) == 0;
        // Set again for every line because the number drawn in the previous pass may have left the
        // text colour active.
        if (grid) context->setColour(grid);
        const float top = major ? graphRect.y - kStageHeaderHeight : graphRect.y;
        context->drawLine({x + 0.5f, bottom + 0.5f}, {x + 0.5f, top + 0.5f}, 0.5f);
        // Only major lines get a number, and none is drawn in the last 16 pixels of the graph,
        // where it would run over the edge. Numbers count from one, so unit 0 is labelled 1.
        if (!major || x > graphRect.x + graphRect.w - 16.0f) continue;
        if (text) context->setColour(text);
        char number[16];
        std::snprintf(number, sizeof number, "%d", u + 1);
        const QV_Rect r{x + 3.5f, graphRect.y - kStageHeaderHeight, 32.0f, kStageHeaderHeight};
        context->drawText(number, &r, 0, 1);
    }
}

void QV_View_MultiStage::paintFill(QV_Context* context) {
    const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    const int n = envelope.segmentCount();
    if (envelope.numSegments <= 0) return;
    // Without any width there is no area to fill. This also stops a count of zero, where the point
    // is compared with itself, so path_ is not empty when back() and front() are read.
    if (!(envelope.points[n].time > envelope.points[0].time)) return;
    path_.clear();
    for (int s = 0; s < n; ++s) path_.push_back(screenSegment(envelope, s));
    const float bottom = graphRect.y + graphRect.h;
    const vecT<float> end = path_.back().end, start = path_.front().start;
    const vecT<float> endFoot{end.x, bottom}, startFoot{start.x, bottom};
    // Closes the outline in one direction: down from the last point, back along the bottom, up to
    // the first point. The vertical pieces are left out where the curve already sits on the
    // bottom, since they would have no length.
    if (end.y != bottom) path_.push_back(stageStraightPiece(end, endFoot));
    path_.push_back(stageStraightPiece(endFoot, startFoot));
    if (start.y != bottom) path_.push_back(stageStraightPiece(startFoot, start));
    context->fillSplines(path_);
}

// The caller sets the line colour beforehand. The line argument serves only to restore it after
// the selected segment; shadows pass null because they have no selection.
void QV_View_MultiStage::paintEnvelope(QV_Context* context, const QV_MultiStageEnvelope& envelope, int count,
                                       int selected, QV_Colour* line) {
    // Runs of segments go as one stroke; the selected segment is a run of its own in its colour.
    QV_Colour* select = selected >= 0 && selected < count ? getColour(kStageSelectDot) : nullptr;
    auto strokeRun = [&](int from, int to) {
        path_.clear();
        for (int s = from; s < to; ++s) path_.push_back(screenSegment(envelope, s));
        if (!path_.empty()) context->strokeSplines(path_, false, lineWidth);
    };
    if (!select) {
        strokeRun(0, count);
        return;
    }
    // With five segments and segment 2 selected the runs are 0 to 1, 2 alone, and 3 to 4.
    // Selecting the first or last segment leaves one run empty, and strokeRun skips it.
    strokeRun(0, selected);
    context->setColour(select);
    strokeRun(selected, selected + 1);
    if (line) context->setColour(line);
    strokeRun(selected + 1, count);
}

void QV_View_MultiStage::paintPoints(QV_Context* context, int count) {
    const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    QV_Colour* dot = getColour(kStageDot);
    QV_Colour* select = getColour(kStageSelectDot);
    QV_Colour* loop = getColour(kStageLoopPoint);
    for (int k = 0; k <= count; ++k) {
        QV_Colour* colour = dot;
        // The lit point takes precedence over the loop colour, even when no select colour exists;
        // it then keeps the plain dot colour.
        if (k == hoverPoint) {
            if (select) colour = select;
        } else if ((k == envelope.loopStart || k == envelope.loopEnd) && loop) {
            colour = loop;
        }
        if (colour) context->setColour(colour);
        const vecT<float> p = screenPoint(envelope.points[k]);
        if (QV_EnvelopeDots::dotMeets(p, dotSize, graphRect))
            QV_EnvelopeDots::fillDot(context, p, dotSize, dotShape, 0.0f);
    }
}

void QV_View_MultiStage::draw(QV_Context* context) {
    if (!context) return;
    if (dragMode != DragNone) {
        const vecT<float> location = mouseLocation();
        // Adds the pointer's travel since the press to the press point, so only differences of
        // mouseLocation matter, not its origin. A press at (100, 50) whose location went from 400
        // to 410 in x gives (110, 50). Passing false keeps drawing from sending to the engine or
        // asking for another redraw; mouseUp sends the final state.
        applyDrag({pressPoint.x + location.x - pressScreenPoint.x, pressPoint.y + location.y - pressScreenPoint.y},
                  false);
    }
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    updateGraphRect();
    for (int m = 0; m < 3; ++m)
        if (m != editMode) paintIcon(context, m, alphaIconOff / 100.0f);
    paintHeader(context);
    if (pointerMode != 0 && lastPhase >= 0.0f)
        if (QV_Colour* phase = getColour(kStagePhaseLine)) {
            context->setColour(phase);
            // Centres the one-pixel line on a pixel column, so 123.7 becomes 123.5 and the line
            // stays sharp.
            const float x = std::trunc(xOfTime(lastPhase)) + 0.5f;
            context->drawLine({x, graphRect.y + 1.5f}, {x, graphRect.y + graphRect.h - 3.0f}, 1.0f);
        }
    if (QV_Colour* border = getColour(kStageBorder)) {
        context->setColour(border);
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 0.8f);
    }
    if (editMode >= 0 && editMode <= 2) paintIcon(context, editMode, 1.0f);
    if (QV_Colour* fill = getColour(kStageFill)) {
        context->setColour(fill);
        paintFill(context);
    }
    paintGrid(context);

    if (QV_Colour* shade = getColour(kStageShadeEnv)) context->setColour(shade);
    for (int e = 0; e < kEnvelopes; ++e) {
        // A shadow needs a connected port and a running module. The current envelope is left out
        // here and drawn last, on top of the shadows.
        if (e == currentEnvelope || !isConnected(e) || moduleOn[e] == 0) continue;
        const QV_MultiStageEnvelope& shadow = envelopes[e];
        if (shadow.numSegments > QV_MultiStageEnvelope::kMaxSegments) {
            std::printf("env[ %d ].numSegments %d\n", e, shadow.numSegments);
            continue;
        }
        paintEnvelope(context, shadow, shadow.segmentCount(), -1, nullptr);
    }

    const QV_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    QV_Colour* line = getColour(kStageLine);
    // A stopped module only changes the line colour of the current envelope; it stays visible,
    // unlike a shadow.
    if (moduleOn[currentEnvelope] == 0)
        if (QV_Colour* off = getColour(kStageOffLine)) line = off;
    if (line) context->setColour(line);
    // Uses the stored count, not segmentCount(). A count above the maximum is cut to 4 so the
    // loops stay within the points; zero still draws the single first point, and a negative count
    // draws nothing.
    int count = envelope.numSegments;
    if (count > QV_MultiStageEnvelope::kMaxSegments) {
        std::printf("oh - env[ %d ].numSegments %d\n", currentEnvelope, count);
        count = 4;
    }
    if (count > 0) paintEnvelope(context, envelope, count, selectedSegment, line);
    if (count >= 0) paintPoints(context, count);
    context->restoreState();
}
