#pragma once
// How one curve layer of the spline editor looks: the colours, images and metrics the drawing routines read. A
// controller fills one record for the curve it edits and a dimmed one for a curve it only shows. A null colour or
// image skips what it would draw (a null grid colour skips the whole grid).

#include <cstdint>

class QV_Colour;
class QV_Graphic;

// The editor's drawing metrics that its controllers copy before every draw, in the editor's attribute order, and
// its two loop-handle graphics.
struct CurveDrawMetrics {
    float curveSeparation = 10.0f;
    float lineWidth = 2.0f;
    float dotRadius = 3.0f;
    float gridXLabelSize = 8.0f;
    float gridXLabelX = 4.0f;
    float gridXLabelY = 90.0f;
    int32_t gridXLabelAlignment = 0;
    float gridXLineOverflow = 0.0f;
    float gridBandTop = 0.0f;
    float gridBandBottom = 0.0f;
    float regionSize = 12.0f;
    float regionOffset = 0.0f;
    float regionHandleWidth = 12.0f;
    float regionHandleSpread = 6.0f;
    QV_Graphic* loopStartImage = nullptr;
    QV_Graphic* loopEndImage = nullptr;
};

struct CurveDrawStyle {
    QV_Colour* curveColour = nullptr;     // unselected segments
    QV_Colour* selectedColour = nullptr;  // segments with both ends selected
    QV_Colour* hoverColour = nullptr;     // the hovered segment
    QV_Colour* backgroundColour = nullptr;
    float lineWidth = 2.0f;
    QV_Colour* pointColour = nullptr;
    QV_Colour* selectedPointColour = nullptr;
    QV_Colour* handleColour = nullptr;  // handle lines and dots; null hides the handles
    QV_Colour* gridColour = nullptr;
    QV_Colour* gridMajorColour = nullptr;
    QV_Colour* bandColour = nullptr;
    QV_Colour* labelColour = nullptr;
    QV_Colour* regionColour = nullptr;
    QV_Colour* regionHotColour = nullptr;
    QV_Colour* loopLineColour = nullptr;
    QV_Graphic* loopStartImage = nullptr;
    QV_Graphic* loopEndImage = nullptr;
    float dotRadius = 3.0f;
    bool showPoints = true;
    bool highlightSelection = true;
    bool showHandles = false;
    float labelSize = 8.0f;
    float labelX = 4.0f;
    float labelY = 90.0f;
    int32_t labelAlignment = 0;
    float lineOverflow = 0.0f;  // negative: the vertical grid lines reach above the area, positive: below
    float bandTop = 0.0f;
    float bandBottom = 0.0f;
    float regionSize = 12.0f;
    float regionOffset = 0.0f;
    float regionHandleWidth = 12.0f;
    float regionHandleSpread = 6.0f;

    // Takes line width, dot radius, label, band and region values and the loop images from the metrics.
    void takeMetrics(const CurveDrawMetrics& m) {
        lineWidth = m.lineWidth;
        dotRadius = m.dotRadius;
        labelSize = m.gridXLabelSize;
        labelX = m.gridXLabelX;
        labelY = m.gridXLabelY;
        labelAlignment = m.gridXLabelAlignment;
        lineOverflow = m.gridXLineOverflow;
        bandTop = m.gridBandTop;
        bandBottom = m.gridBandBottom;
        regionSize = m.regionSize;
        regionOffset = m.regionOffset;
        regionHandleWidth = m.regionHandleWidth;
        regionHandleSpread = m.regionHandleSpread;
        loopStartImage = m.loopStartImage;
        loopEndImage = m.loopEndImage;
    }
};
