#pragma once
// The drawing routines every curve controller of the spline editor draws its layers with: the loop region of an
// open curve, the grid, the curve path and the points with their handles; and the routine that collects the cursor
// and help text of the tool under the mouse. Each routine draws one frame (its bounds, view range and curve) in
// one style; none keeps state between calls, and a draw allocates nothing once the context is warm.

#include <vector>

#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Style.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Controller.h"

class Abstract_UNO_Edit;
class Abstract_UNO_Grid;
class QV_Context;
class QV_Graphic;

namespace UNO_CurveLayer {

// Hover kinds the point routine highlights.
inline constexpr int kHoverPoint = 1;
inline constexpr int kHoverInHandle = 2;
inline constexpr int kHoverOutHandle = 3;

// The band between loop start and loop end above the area and the two loop markers; open curves only.
void drawLoopRegion(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer);

// One loop marker at curve x `loopX`: its vertical line and its box, shifted sideways by `shift`.
void drawLoopMarker(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer, float loopX,
                    float shift, QV_Colour* boxColour, QV_Graphic* boxImage);

// The grid's bands, vertical lines with their labels and horizontal lines. The grid is already set up for the
// layer's width; without a grid colour this logs "no Grid Colour set" and draws nothing.
void drawGrid(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer,
              const Abstract_UNO_Grid& grid);

// The curve as cubic segments; the segment between the two point indexes (-1 for none) is drawn as hovered.
void drawCurvePath(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer, int hoverFirst,
                   int hoverSecond);

// The points (loop points as arrowheads or a diamond) and the handles of the selected points; `hoverIndex` is an
// index of the layer's own array and `hoverKind` one of the kinds above.
void drawPointsAndHandles(const CurveDrawStyle& style, QV_Context* context, const CurveFrame& layer,
                          int hoverIndex, int hoverKind);

}  // namespace UNO_CurveLayer

// Asks the tool for its cursor and help text on the hit region; when it names a help text, appends
// {help text, value, cursor name} (a help text without cursor name gets "System.Arrow"). True when appended.
bool addHoverHint(std::vector<UNO_CursorEntry>& hints, const Abstract_UNO_Edit* tool, int regionCode, int value);
