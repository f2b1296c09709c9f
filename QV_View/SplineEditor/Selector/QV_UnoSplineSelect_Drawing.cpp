// What the strip draws: the background graphic, the legend of positions, the selection line in one of four styles,
// a dot and a connector per curve, the previews with the front one last and enlarged, and the editing mode's aids.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Paints the strip from back to front and brings its geometry up to date on the way. The line is
// laid out first, because the legend, dots and connectors are placed from it, and the previews are
// laid out before connectors are drawn to them. Colours come from slots, with constants for those
// left unset. Legend and line styles divide the positions 0 to 100 by the same setting, and the
// front curve decides which preview is painted last.
constexpr uint32_t kSplineSelectGrey = 0x888888FFu;
constexpr uint32_t kSplineSelectWhite = 0xFFFFFFFFu;
constexpr uint32_t kSplineSelectAidDots = 0x00FF0088u;
constexpr uint32_t kSplineSelectAidTicks = 0xFFFF0088u;
constexpr uint32_t kSplineSelectAidFrames = 0x00FF0044u;
// The line has a mark at every whole position.
constexpr int kSplineSelectMarks = 100;

}  // namespace

// Makes the slot's colour, or else the fallback, the current one. A fallback of 0 means there is
// none: the result is then false and the context keeps its earlier colour, so a caller passing 0
// must test the result before painting.
bool QV_View_UnoSplineSelect::useColour(QV_Context* context, int slot, uint32_t fallback) {
    if (QV_Colour* colour = getColour(slot)) {
        context->setColour(colour);
        return true;
    }
    if (fallback == 0) return false;
    context->setColour(fallback);
    return true;
}

void QV_View_UnoSplineSelect::draw(QV_Context* context) {
    const QV_Rect b = getBounds();
    if (QV_Graphic* background = getGraphic(kGraphicBackground)) background->paint(context, &b, 0, 0, 1.0f, 0.0f, 1.0f);
    layoutLine();

    const int divisions = std::max(1, int(legendDivisions));
    legendX.clear();
    useColour(context, kColourLegend, kSplineSelectGrey);
    context->setFontSize(legendFontSize);
    // Runs to divisions inclusive, as n divisions have n + 1 labels: 4 gives 0, 25, 50, 75 and
    // 100, printed as integers. With 3 the second value is not whole and is printed as 33.333332.
    for (int i = 0; i <= divisions; ++i) {
        const float v = float(i) * 100.0f / float(divisions);
        const float x = lineBand.x + v * lineBand.w / 100.0f;
        legendX.push_back(x);
        char text[48];
        if (v == std::floor(v + 0.5f))
            std::snprintf(text, sizeof text, "%d", int(std::floor(v + 0.5f)));
        else
            std::snprintf(text, sizeof text, "%f", double(v));
        const QV_Rect cell{x - 50.0f, b.y, 100.0f, legendHeight};
        context->drawText(text, &cell, 1, 0);
    }

    // Sets the places the previews are heading for and wakes the timer; the x and width drawn
    // below may still be on their way there.
    layoutPreviews({b.x, lineBand.y + selectLineY + connectorsHeight, b.w, previewsHeight});

    useColour(context, kColourConnector, kSplineSelectGrey);
    for (int i = 0; i < numCurves; ++i) {
        if (!(entries[i].flags & kActive)) continue;
        const QV_Rect& r = previewRects[i];
        context->drawLine(dots[i], {r.x + r.w / 2.0f, r.y + r.h / 2.0f}, connectorsLineWidth);
    }

    drawLineStyle(context);

    for (int i = 0; i < numCurves; ++i) {
        if (!(entries[i].flags & kActive)) continue;
        if (i == selectedCurve)
            useColour(context, kColourSelectHighlight, kSplineSelectWhite);
        else
            useColour(context, kColourSelectDot, kSplineSelectGrey);
        context->fillCircle(dots[i], curvePointRadius);
    }

    // A front curve that is no longer active gives way to the selected one. -1, meaning no front
    // curve, is left alone.
    if (frontCurve >= 0 && !isCurveActive(frontCurve)) frontCurve = selectedCurve;
    drawPreviews(context);
    if (editMode_ & kEditable) drawEditAids(context);
}

void QV_View_UnoSplineSelect::drawLineStyle(QV_Context* context) {
    useColour(context, kColourSelectLine, kSplineSelectGrey);
    const float rad = selectLineRadius, lw = selectLineWidth, lineY = lineStart.y;
    auto at = [this, lineY](float position) { return vecT<float>{lineBand.x + position * lineBand.w / 100.0f, lineY}; };
    auto dotsAlong = [&]() {
        for (int i = 0; i <= kSplineSelectMarks; ++i) context->fillCircle(at(float(i)), rad);
    };
    const int divisions = std::max(1, int(legendDivisions));
    switch (selectLineStyle) {
        case 1:
            dotsAlong();
            break;
        case 2:
            if (int(legendX.size()) != divisions + 1) QV_STD::printMessage("ALERT! LegendX.size() != LegendDivisions");
            for (int i = 0; i <= divisions; ++i) {
                const float p = float(i) * 100.0f / float(divisions);
                const float x = at(p).x;
                // Ticks start 3 radii from the line, clear of the dots, and reach 8 radii at 0, 50
                // and 100 but 6 elsewhere.
                const float k = (p == 0.0f || p == 50.0f || p == 100.0f) ? 8.0f : 6.0f;
                context->drawLine({x, lineY - k * rad}, {x, lineY - 3.0f * rad}, lw);
                context->drawLine({x, lineY + k * rad}, {x, lineY + 3.0f * rad}, lw);
            }
            dotsAlong();
            break;
        case 3: {
            // The next division to be ringed; it moves on once i has passed it. With 4 divisions
            // it is 0 at i = 0, 25 for i = 1 to 25, then 50 from i = 26. A fractional division is
            // ringed at the whole position below it, 33.3 at 33.
            float mark = 0.0f;
            for (int i = 0; i <= kSplineSelectMarks; ++i) {
                if (mark < float(i)) mark += 100.0f / float(divisions);
                if (i == int(mark))
                    context->strokeCircle(at(float(i)), 1.5f * rad, lw);
                else
                    context->fillCircle(at(float(i)), rad);
            }
            break;
        }
        default:
            context->drawLine(lineStart, lineEnd, lw);
            break;
    }
}

void QV_View_UnoSplineSelect::drawPreviews(QV_Context* context) {
    const std::vector<int> sorted = getSortedActiveCurves();
    const auto front = std::find(sorted.begin(), sorted.end(), frontCurve);
    if (front == sorted.end()) {
        // Without a front curve the leftmost preview ends on top.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) drawPreview(context, *it);
        return;
    }
    // Works inwards from both ends, so each preview covers its outer neighbour and the front one
    // covers both sides. For slots A B C D E with C in front the order is E, D, A, B, C.
    for (auto it = sorted.end(); it != front + 1;) drawPreview(context, *--it);
    for (auto it = sorted.begin(); it != front; ++it) drawPreview(context, *it);
    drawPreview(context, *front);
}

void QV_View_UnoSplineSelect::drawPreview(QV_Context* context, int slot) {
    const QV_Rect b = getBounds();
    // A copy, because the enlargement is for painting only; hit tests keep using previewRects.
    QV_Rect r = previewRects[slot];
    if (slot == frontCurve && enlargeFront) {
        // The growth is added on every side, so the size changes by twice the excess: a scale of
        // 150 gives e = 0.5, and a preview 40 wide becomes 80.
        const float e = frontPreviewScale / 100.0f - 1.0f;
        const float growX = e * r.w, growY = e * r.h;
        r = {r.x - growX, r.y - growY, r.w + 2.0f * growX, r.h + 2.0f * growY};
        // Shifts sideways into the strip without shrinking. The right edge is tested last, so it
        // wins when the enlarged preview is wider than the strip.
        if (r.x < b.x) r.x = b.x;
        if (r.x + r.w > b.x + b.w) r.x = b.x + b.w - r.w;
    }
    const bool selected = slot == selectedCurve;
    if (QV_Graphic* back = getGraphic(kGraphicCurveBack)) {
        QV_Graphic* highlight = getGraphic(kGraphicCurveHighlight);
        if (selected)
            (highlight ? highlight : back)->paint(context, &r, 0, 0, 0.0f, 0.0f, 1.0f);
        else
            back->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    } else {
        // Passing 0 makes the fill optional: without a colour in this slot the inside stays
        // unpainted.
        if (useColour(context, kColourPreviewBack, 0)) context->fillRect(r);
        useColour(context, kColourPreviewLine, kSplineSelectGrey);
        context->strokeRect({r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f}, 1.0f);
    }
    if (selected)
        useColour(context, kColourPreviewHighlight, kSplineSelectWhite);
    else
        useColour(context, kColourPreviewLine, kSplineSelectGrey);
    if (size_t(slot) < previews.size()) {
        const std::vector<vecT<float>>& line = previews[size_t(slot)];
        const float mx = previewMarginX, my = previewMarginY;
        const float innerW = r.w - 2.0f * mx, innerH = r.h - 2.0f * my;
        drawPoints_.clear();
        for (const vecT<float>& p : line)
            drawPoints_.push_back({r.x + mx + p.x * innerW, r.y + my + innerH - p.y * innerH});
        if (drawPoints_.size() >= 2) context->strokePath(drawPoints_.data(), int(drawPoints_.size()), false, 1.0f);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", slot);
        context->setFontSize(12.0f);
        context->drawText(text, &r, 1, 1);
    }
}

void QV_View_UnoSplineSelect::drawEditAids(QV_Context* context) {
    const QV_Rect b = getBounds();
    context->setColour(kSplineSelectAidDots);
    for (int i = 0; i <= kSplineSelectMarks; ++i)
        context->fillCircle({lineBand.x + float(i) * lineBand.w / 100.0f, lineStart.y}, 1.0f);
    context->setColour(kSplineSelectAidTicks);
    context->drawLine(lineStart, {lineStart.x, lineStart.y + 16.0f}, 1.0f);
    context->drawLine(lineEnd, {lineEnd.x, lineEnd.y + 16.0f}, 1.0f);
    char text[160];
    std::snprintf(text, sizeof text, "< %d pixels wide from (%f/%f) to (%f/%f) >", int(lineEnd.x - lineStart.x),
                  double(lineStart.x - b.x), double(lineStart.y - b.y), double(lineEnd.x - b.x),
                  double(lineEnd.y - b.y));
    context->setFontSize(8.0f);
    const QV_Rect label{lineStart.x, lineStart.y, lineEnd.x - lineStart.x, 16.0f};
    context->drawText(text, &label, 1, 1);
    context->setColour(kSplineSelectAidFrames);
    context->strokeRect({b.x, b.y, b.w, legendHeight}, 1.0f);
    // Frames the stored rectangles, so an enlarged front preview reaches beyond its frame.
    for (int i = 0; i < numCurves; ++i)
        if (entries[i].flags & kActive) context->strokeRect(previewRects[i], 1.0f);
}
