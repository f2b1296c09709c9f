// Where the segment envelope's cells, segments, handles and tools lie, and how the control draws.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Envelopes/QV_SegmentCurve.h"
#include "QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.h"
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_GeometryClip.h"

namespace {

// Converts the record's cells, levels and shapes into screen geometry, answers which segment or
// part lies under a point, and paints from that same geometry. Every position starts at
// cellGeometry, so what is drawn and what can be hit agree in both the normal and the magnified
// layout. A paint runs from draw through paintSegment to paintHandlesAndTools, the last only for
// the hovered segment. draw must fill clipOutline_ before it paints the first segment, because
// each curve is clipped against that member, while screenPath_ is scratch storage that each
// segment refills.
constexpr int kDrawnCells = QV_SegmentEnvelopeRecord::kCells;
constexpr uint32_t kEnvelopeEditOutlineColour = 0xCC00CCAA;
// Slots of the colour table.
enum : int {
    // The values count from 0 and are the indices passed to getColour, so a name inserted in the
    // middle would shift the colours of all later slots.
    kEnvelopeBackground,
    kEnvelopeBorder,
    kEnvelopeSeglineLeft,
    kEnvelopeSeglineRight,
    kEnvelopeLine,
    kEnvelopeLineSelected,
    kEnvelopeFill,
    kEnvelopeTool,
    kEnvelopeToolSelected
};

// All four edges count as inside, so a point on a shared border lies in both neighbouring
// rectangles.
bool segmentRectContains(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

}  // namespace

// The magnified layout leaves a margin m on each side and divides the rest among the four cells of
// the group. With a width of 400 and an inset of 40, q is 100, a cell is 80 wide and the group
// runs from 40 to 360. Step 9 belongs to the group starting at cell 8, so the origin is 40 - 8 *
// 80 = -600, which puts cell 8 at 40.
void QV_View_SegmentEnvelope::cellGeometry(float* width, float* origin) const {
    if (magnifyStep < 0) {
        *width = bounds_.w / 32.0f;
        *origin = bounds_.x;
        return;
    }
    const float q = bounds_.w / 4.0f;
    // Capping the margin at a quarter of the width keeps each cell at least half a quarter wide,
    // however large the inset is.
    const float m = std::min(q, magnifyInset);
    *width = q - m / 2.0f;
    *origin = bounds_.x + m - float(magnifyStep / 4 * 4) * *width;
}

void QV_View_SegmentEnvelope::noteInactiveSegment(int segment) {
    if (inactiveLogged_) return;
    inactiveLogged_ = true;
    QV_STD::printMessage("!Envelope->segmentActive( inSegment ) %d", segment);
}

QV_Rect QV_View_SegmentEnvelope::getSegmentRect(int segment, int* span) {
    float c = 0.0f, x0 = 0.0f;
    cellGeometry(&c, &x0);
    if (!activeSegment(segment)) {
        // The record decides which cells start segments: an inactive one is no segment, whatever asked for it.
        if (segment >= 0 && segment < kDrawnCells) noteInactiveSegment(segment);
        if (span) *span = 0;
        // The empty rectangle still has a usable x. The clamp admits 32 as well, which gives the
        // right edge of the last cell.
        return {x0 + float(std::clamp(segment, 0, kDrawnCells)) * c, bounds_.y, 0.0f, 0.0f};
    }
    const int n = Envelope->segmentSpan(segment);
    if (span) *span = n;
    return {x0 + float(segment) * c, bounds_.y, float(n) * c, bounds_.h};
}

// The travel is shortened by the handle's height, so the handle stays inside the segment: level 1
// puts it at the top edge and level 0 rests it on the bottom. With a height of 110 and a handle of
// 10, level 0.25 gives r.y + 75.
float QV_View_SegmentEnvelope::handleTop(const QV_Rect& r, float level) const {
    return r.y + (1.0f - level) * (r.h - handleHeight);
}

// The three tools are centred in a column with four equal gaps above, between and below them. A
// height of 110 with tools of 10 gives gaps of 20 and tops at 20, 50 and 80.
QV_Rect QV_View_SegmentEnvelope::getToolRect(int segment, int part) {
    QV_ASSERT(part >= PartShapeTool && part <= PartRatchetTool, "Tool for what?!?");
    const QV_Rect r = getSegmentRect(segment);
    const float ts = toolSize;
    const float gap = (r.h - 3.0f * ts) / 4.0f;
    const float y = r.y + gap + float(part - PartShapeTool) * (ts + gap);
    return {r.x + (r.w - ts) / 2.0f, y, ts, ts};
}

// The order of the tests settles overlaps in a narrow segment: the maximum handle wins over the
// minimum handle, and both win over the tools. A segment of -1 is accepted and yields PartNone.
int QV_View_SegmentEnvelope::hitTest(vecT<float> point, int segment) {
    if (segment < 0 || segment >= kDrawnCells || !activeSegment(segment)) return PartNone;
    const QV_Rect r = getSegmentRect(segment);
    if (!segmentRectContains(r, point)) return PartNone;
    if (showHandles) {
        // The grab zone reaches 4 pixels beyond the handle above and below, so a handle of 10 can
        // be caught over 18 pixels.
        auto inBand = [&](float level) {
            const float top = handleTop(r, level);
            return point.y >= top - 4.0f && point.y <= top + handleHeight + 4.0f;
        };
        if (point.x <= r.x + handleWidth && inBand(Envelope->maxLevel[segment])) return PartMaxHandle;
        if (point.x >= r.x + r.w - handleWidth && point.x <= r.x + r.w && inBand(Envelope->minLevel[segment]))
            return PartMinHandle;
    }
    if (showTools)
        for (int part = PartShapeTool; part <= PartRatchetTool; ++part)
            if (segmentRectContains(getToolRect(segment, part), point)) return part;
    return PartNone;
}

// Both cell edges are inclusive and the first match wins, so a point exactly on a border belongs
// to the left cell and the far right edge still hits the last one.
int QV_View_SegmentEnvelope::segmentAt(vecT<float> point) {
    float c = 0.0f, x0 = 0.0f;
    cellGeometry(&c, &x0);
    if (point.y < bounds_.y || point.y > bounds_.y + bounds_.h) return -1;
    for (int i = 0; i < kDrawnCells; ++i) {
        const float left = x0 + float(i) * c;
        if (point.x >= left && point.x <= left + c) {
            // A cell inside a longer segment is mapped to the segment that owns it, so callers get
            // an index they can use in the record's arrays.
            const int segment = Envelope->segmentOfCell(i);
            return activeSegment(segment) ? segment : -1;
        }
    }
    return -1;
}

// With no test of y, a drag that strays above or below the control still finds its segment. The
// right edge is exclusive here, so a border point belongs to the right cell, unlike in segmentAt.
int QV_View_SegmentEnvelope::segmentAtX(float x) {
    float c = 0.0f, x0 = 0.0f;
    cellGeometry(&c, &x0);
    for (int i = 0; i < kDrawnCells; ++i) {
        const float left = x0 + float(i) * c;
        if (x >= left && x < left + c) {
            const int segment = Envelope->segmentOfCell(i);
            return activeSegment(segment) ? segment : -1;
        }
    }
    return -1;
}

void QV_View_SegmentEnvelope::buildHexagonFill(std::vector<vecT<float>>& points) {
    points.clear();
    // An empty list tells draw to fill the plain rectangle instead.
    if (!(hexagonClip > 0.0f)) return;
    const float x = bounds_.x, y = bounds_.y, w = bounds_.w, h = bounds_.h;
    const float d = w * hexagonClip / 100.0f;
    // The side cut rises by 1.7320508 * d from each end, so at 0.288675 * h the upper and lower
    // cuts meet at half the height.
    if (d > 0.288675f * h) {
        // The tips would lie segmentRectContains the bounds, where the side cut below would cross itself.
        QV_ShapeHexaRect::buildOutline(points, bounds_, hexagonClip);
        return;
    }
    // The cut corners slope at 60 degrees. A width of 400 with a clip of 5 gives d = 20 and a rise
    // of about 34.6.
    const float rise = 1.7320508f * d;
    points.insert(points.end(), {{x + d, y},
                                 {x + w - d, y},
                                 {x + w, y + rise},
                                 {x + w, y + h - rise},
                                 {x + w - d, y + h},
                                 {x + d, y + h},
                                 {x, y + h - rise},
                                 {x, y + rise}});
}

void QV_View_SegmentEnvelope::draw(QV_Context* context) {
    if (!context) return;
    // A magnifier without a step would be laid out like a main envelope, so segment 0 is selected
    // in both controls before anything is painted.
    if (magnifySource && magnifyStep < 0) {
        QV_STD::printMessage("magnifier opened and drawing without selection");
        QV_View_SegmentEnvelope* source = magnifySource;
        source->selectedSegment = 0;
        setMagnifyStep(source, 0);
        source->redraw();
        source->reflectShapeListeners();
        reflectShapeListeners();
    }
    context->saveState();
    context->setClipRect(bounds_);
    std::vector<vecT<float>> hexagon;
    if (hexagonClip > 0.0f) buildHexagonFill(hexagon);
    // The flags are refreshed ahead of the segments, so a changed usageProfile takes effect in
    // this same paint.
    applyUsageProfile();
    if (QV_Colour* background = getColour(kEnvelopeBackground)) {
        context->setColour(background);
        if (hexagon.size() >= 3)
            context->fillPath(hexagon.data(), int(hexagon.size()));
        else
            context->fillRect(bounds_);
    }
    if (QV_Colour* border = getColour(kEnvelopeBorder)) {
        context->setColour(border);
        // The half pixel inset keeps the one pixel stroke wholly inside the bounds.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);

    clipOutline_.clear();
    QV_ShapeHexaRect::buildOutline(clipOutline_, bounds_, hexagonClip);
    if (magnifyStep < 0) {
        for (int cell = 0; cell < kDrawnCells; ++cell)
            if (Envelope->active[cell] >= 1) paintSegment(context, cell);
    } else {
        // The neighbours beyond the margins are painted only where the record makes them segments.
        const int s = magnifyStep;
        // The limits 4 and 27 keep s - 4 and s + 4 within cells 0 to 31.
        if (s >= 4 && activeSegment(s - 4)) paintSegment(context, s - 4);
        if (activeSegment(s)) paintSegment(context, s);
        if (s <= 27 && activeSegment(s + 4)) paintSegment(context, s + 4);
    }

    if ((editMode_ & kEditable) != 0 && hexagonClip > 0.0f && !clipOutline_.empty()) {
        context->setColour(kEnvelopeEditOutlineColour);
        std::vector<vecT<float>> run;
        // The outline can hold several runs divided by separator points. The loop goes one step
        // past the end so that the last run is stroked too, and the end test comes first so that
        // nothing is read there.
        for (size_t i = 0; i <= clipOutline_.size(); ++i) {
            if (i == clipOutline_.size() || QV_Geometry::isSeparator(clipOutline_[i])) {
                if (run.size() >= 2) context->strokePath(run, true, 2.0f);
                run.clear();
            } else {
                run.push_back(clipOutline_[i]);
            }
        }
    }
    context->restoreState();
}

void QV_View_SegmentEnvelope::paintSegment(QV_Context* context, int segment) {
    if (!activeSegment(segment)) return;
    const QV_Rect r = getSegmentRect(segment);
    const QV_Rect& b = bounds_;
    // Segments wholly outside the bounds are dropped before any curve is built, which matters in
    // the magnifier, where most cells lie outside.
    if (r.x + r.w < b.x || r.x > b.x + b.w || r.y > b.y + b.h || r.y + r.h < b.y) return;
    if (QV_Colour* left = getColour(kEnvelopeSeglineLeft)) {
        context->setColour(left);
        context->drawLine({r.x + 0.5f, r.y}, {r.x + 0.5f, r.y + r.h}, 1.0f);
    }
    if (QV_Colour* right = getColour(kEnvelopeSeglineRight)) {
        context->setColour(right);
        context->drawLine({r.x + r.w - 0.5f, r.y}, {r.x + r.w - 0.5f, r.y + r.h}, 1.0f);
    }
    // Hovering highlights the line only while the pointer is on the segment's body; over a handle
    // or tool, that part takes the selected colour instead.
    const bool highlighted =
        segment == selectedSegment || (segment == hoveredSegment && hoverHighlight && hoveredPart == PartNone);
    if (QV_Colour* line = getColour(kEnvelopeLine)) context->setColour(line);
    if (highlighted)
        if (QV_Colour* selected = getColour(kEnvelopeLineSelected)) context->setColour(selected);

    SplineSegment pieces[QV_SegmentCurve::kMaxPieces];
    const int count = QV_SegmentCurve::buildSegmentCurve(*Envelope, segment, pieces);
    screenPath_.clear();
    // Curve points run from 0 to 1 with y pointing up. The mapping flips y and keeps one pixel
    // free at top and bottom: at a height of 100, y = 0 lands at 99 and y = 1 at 1.
    auto toScreen = [&r](vecT<float> p) { return vecT<float>{r.x + p.x * r.w, r.y + r.h - 1.0f - p.y * (r.h - 2.0f)}; };
    for (int i = 0; i < count; ++i)
        screenPath_.push_back(
            {toScreen(pieces[i].start), toScreen(pieces[i].c1), toScreen(pieces[i].c2), toScreen(pieces[i].end)});
    QV_Geometry::closeHolesInSplineArray(screenPath_);
    if (!clipOutline_.empty()) QV_Geometry::clipSplinesToPolygon(screenPath_, clipOutline_);
    context->strokeSplines(screenPath_, false, 2.0f);
    // A press sets hoveredSegment to -1, so handles and tools vanish while a drag is under way.
    if (segment == hoveredSegment) paintHandlesAndTools(context, segment);
}

void QV_View_SegmentEnvelope::paintHandlesAndTools(QV_Context* context, int segment) {
    if (magnifySource && segment != magnifyStep) return;
    if (!activeSegment(segment)) return;
    const QV_Rect r = getSegmentRect(segment);
    QV_Colour* tool = getColour(kEnvelopeTool);
    QV_Colour* toolSelected = getColour(kEnvelopeToolSelected);
    // Without a selected colour the hovered part falls back to the normal tool colour.
    auto setPartColour = [&](int part) {
        if (toolSelected && hoveredPart == part)
            context->setColour(toolSelected);
        else if (tool)
            context->setColour(tool);
    };
    if (showHandles) {
        const float hw = handleWidth, hh = handleHeight;
        const float hi = Envelope->maxLevel[segment], lo = Envelope->minLevel[segment];
        const float t = handleTop(r, hi);
        // The tip marks the exact level over the full height, while the body follows the shortened
        // travel of handleTop. At a height of 110, a handle of 10 and level 0.5, the tip is at 55
        // and the body spans 50 to 60.
        const vecT<float> maxHandle[5] = {
            {r.x, r.y + (1.0f - hi) * r.h}, {r.x + hh, t + hh}, {r.x + hw, t + hh}, {r.x + hw, t}, {r.x + hh, t}};
        setPartColour(PartMaxHandle);
        context->fillPath(maxHandle, 5);
        const float xr = r.x + r.w;
        const float u = handleTop(r, lo);
        // The same figure mirrored, with its tip on the right edge.
        const vecT<float> minHandle[5] = {
            {xr, r.y + (1.0f - lo) * r.h}, {xr - hh, u + hh}, {xr - hw, u + hh}, {xr - hw, u}, {xr - hh, u}};
        setPartColour(PartMinHandle);
        context->fillPath(minHandle, 5);
    }
    if (showTools)
        for (int part = PartShapeTool; part <= PartRatchetTool; ++part) {
            setPartColour(part);
            context->fillRect(getToolRect(segment, part));
        }
}
