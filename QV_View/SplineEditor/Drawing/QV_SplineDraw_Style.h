#pragma once
// How one curve layer of the spline editor looks: the colours, images and metrics the drawing routines read. A
// controller fills one record for the curve it edits and a dimmed one for a curve it only shows. A null colour or
// image skips what it would draw (a null grid colour skips the whole grid).

#include <cstdint>

class QV_Colour;
class QV_Graphic;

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
};
