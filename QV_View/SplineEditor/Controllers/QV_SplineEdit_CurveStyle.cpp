/*
 * Builds the drawing style of an edited curve from two sources. Colours come from the editor's
 * slot list, with a named colour of the host as fallback, while sizes, label placement and loop
 * images are copied from the metrics. Both functions tolerate a missing host or slot list, so a
 * colour in the finished style can be null.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveStyle.h"

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Style.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"

// The slot is used as an index without a range check, so a non-null list must reach at least to
// that slot. An empty slot counts as unset: with no entry at kLine the curve colour is looked up
// as "green".
QV_Colour* curveSlotColour(QV_ControlHost* host, QV_Colour* const* colours, int slot, const char* fallback) {
    if (colours && colours[slot]) return colours[slot];
    return host && fallback ? host->drawingResources().findColour(fallback) : nullptr;
}

void fillCurveStyle(CurveDrawStyle& s, const UNO_CurveMetrics& metrics, QV_ControlHost* host,
                    QV_Colour* const* colours) {
    using namespace UNO_CurveSlot;
    // Binds host and slot list, leaving slot and fallback name per line.
    const auto colour = [&](int slot, const char* fallback) {
        return curveSlotColour(host, colours, slot, fallback);
    };
    s.curveColour = colour(kLine, "green");
    s.selectedColour = colour(kLineSelect, "orange");
    s.hoverColour = colour(kLineHilite, "white");
    s.backgroundColour = colour(kBackground, "grey60");
    s.lineWidth = metrics.lineWidth;
    s.pointColour = colour(kDot, "green");
    s.selectedPointColour = colour(kDotSelect, "orange");
    s.handleColour = colour(kKnots, "trans white");
    s.dotRadius = metrics.dotRadius;
    s.gridColour = colour(kGrid, "grey");
    s.gridMajorColour = colour(kGridThick, "grey20");
    s.bandColour = colour(kGridBand, "black");
    s.labelColour = colour(kGridLabel, "grey20");
    s.labelSize = metrics.gridXLabelSize;
    s.labelX = metrics.gridXLabelX;
    s.labelY = metrics.gridXLabelY;
    s.labelAlignment = metrics.gridXLabelAlignment;
    s.lineOverflow = metrics.gridXLineOverflow;
    s.bandTop = metrics.gridBandTop;
    s.bandBottom = metrics.gridBandBottom;
    s.regionColour = colour(kRegionBack, "grey");
    s.regionHotColour = colour(kRegionSelect, "grey20");
    s.loopLineColour = colour(kRegionLine, "black");
    s.regionSize = metrics.regionSize;
    s.regionOffset = metrics.regionOffset;
    s.regionHandleWidth = metrics.regionHandleWidth;
    s.regionHandleSpread = metrics.regionHandleSpread;
    s.loopStartImage = metrics.loopHandleLeft;
    s.loopEndImage = metrics.loopHandleRight;
}
